#include <gtest/gtest.h>

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/FakeTimeSource.h"
#include "support/ListsOnScreen.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/widgets/UserTypeAhead.h"

namespace failed_load_says_so_test {

using namespace lists_on_screen;
using UserData = myUserListModelClass::UserData;

// A list whose user box the test reaches: the choice, and the type-ahead's text a view would hand over.
class UserBox {
public:
    virtual ~UserBox() = default;
    virtual Observable<UserData>& chosenUser() = 0;
    // The view is built: it hands the type-ahead's text over.
    void handText() { hand(typed); }
    // A view hands `text` over as the type-ahead's.
    virtual void hand(Observable<QString>& text) = 0;
    // A user picked in the type-ahead: the name in its text, the user chosen.
    void pick(const UserData& user) {
        chosenUser().set(user);
        typed.set(*user.userName);
    }

    Observable<QString> typed;
};

// The box first, so its text outlives the list's controller.
template <class L>
class WithUserBox : public UserBox, public L {
public:
    Observable<UserData>& chosenUser() override { return this->c->selectedUser; }
    void hand(Observable<QString>& text) override { this->c->userSearchController = &text; }
};

// The user window's Brk tab, its controller at hand.
class Brokerage : public UserBrokerage {
public:
    const char* path() const override { return c && c->mode == 1 ? "user-wise-brokerage/list" : UserBrokerage::path(); }
    BrkPopUpController& tab() { return *c; }
};

const UserData client1{.userId = Num::integer(11), .userName = QString("client1")};
const UserData client2{.userId = Num::integer(12), .userName = QString("client2")};
const UserData client3{.userId = Num::integer(13), .userName = QString("client3")};

class FailedLoadSaysSoTest : public ListsOnScreen {
protected:
    // The error toasts shown since `from` toasts.
    QStringList errorsSince(std::size_t from) const {
        QStringList out;
        for (std::size_t i = from; i < toasts.shown.size(); ++i)
            if (toasts.shown[i].kind == ToastKind::Error) out << toasts.shown[i].message;
        return out;
    }
    static inline const QStringList failedOnce{QStringLiteral("Something Went Wrong.")};

    // Opens a list with a user box over rows 1 to 3; the view hands the box's text over after that first load.
    UserBox* openWithUserBox(const ListKind& kind) {
        list = kind.make();
        auto* box = dynamic_cast<UserBox*>(list.get());
        if (!box) {
            ADD_FAILURE() << "no user box";
            return nullptr;
        }
        open({1, 2, 3}, 1, 3);
        if (HasFatalFailure()) return nullptr;
        box->handText();
        return box;
    }
    // The same, then client1 picked and applied: its rows 11 and 12 shown.
    UserBox* openOverClient1(const ListKind& kind) {
        UserBox* box = openWithUserBox(kind);
        if (!box) return nullptr;
        box->pick(client1);
        queue(reply({11, 12}, 1, 2));
        view();
        if (HasFatalFailure() || list->ids() != Ids{11, 12}) {
            ADD_FAILURE() << "client1's rows not shown";
            return nullptr;
        }
        return box;
    }
};

// Every new list that fails (a first load, View or Apply, Clear, a next page) is told once, and its
// filter boxes name the query of the rows shown: a filter whose list failed is not left in the boxes
// over the rows of another, nor a Clear whose list failed over filtered rows.
TEST_F(FailedLoadSaysSoTest, AFailedLoadSaysSoOnceAndItsBoxesNameTheRowsShown) {
    signIn("admin1");
    for (const ListKind& kind : losLists()) {
        SCOPED_TRACE(kind.name);
        list = kind.make();
        std::size_t before = toasts.shown.size();
        queueFailure();
        list->open(*core);
        ASSERT_TRUE(settled());
        EXPECT_EQ(errorsSince(before), failedOnce) << "a first load that failed";
        list.reset();

        list = kind.make();
        before = toasts.shown.size();
        open({1, 2, 3}, 3, 9);
        EXPECT_EQ(errorsSince(before), QStringList()) << "a list that came says nothing";

        list->setFilter(true);
        before = toasts.shown.size();
        queueFailure();
        view();
        EXPECT_EQ(list->ids(), (Ids{1, 2, 3}));
        EXPECT_FALSE(list->filterSet()) << "the boxes name the unfiltered rows shown";
        EXPECT_EQ(errorsSince(before), failedOnce) << "a filtered View that failed";

        if (list->pages()) {
            before = toasts.shown.size();
            queueFailure();
            nextPage();
            EXPECT_EQ(list->ids(), (Ids{1, 2, 3}));
            EXPECT_EQ(errorsSince(before), failedOnce) << "a next page that failed";
        }

        list->setFilter(true);
        queue(reply({11, 12}, 1, 2));
        view();
        ASSERT_EQ(list->ids(), (Ids{11, 12}));
        if (list->clearLoads()) {
            before = toasts.shown.size();
            queueFailure();
            list->clear();
            ASSERT_TRUE(settled());
            EXPECT_EQ(list->ids(), (Ids{11, 12}));
            EXPECT_TRUE(list->filterSet()) << "the boxes name the filtered rows shown after a Clear that failed";
            EXPECT_EQ(errorsSince(before), failedOnce) << "a Clear that failed";
        }

        list->setFilter(false);
        before = toasts.shown.size();
        queueFailure();
        view();
        EXPECT_EQ(list->ids(), (Ids{11, 12}));
        EXPECT_TRUE(list->filterSet()) << "the boxes name the filtered rows shown";
        EXPECT_EQ(errorsSince(before), failedOnce) << "an unfiltered View that failed";
        list.reset();
    }
}

// A load the server refused in its envelope says the server's words (its meta's message, as the
// server sends them with a 500); a refusal without words, and a reply not in the envelope, say the
// usual ones. The rows shown stay.
TEST_F(FailedLoadSaysSoTest, ARefusedLoadSaysTheServersWords) {
    signIn("admin1");
    const auto refusal = [](int statusCode, Js meta) {
        return Js{{"meta", std::move(meta)}, {"data", nullptr}, {"statusCode", statusCode}};
    };
    const struct {
        const char* name;
        int status;
        Js body;
        QStringList said;
    } replies[] = {
        {"a 500 in the envelope", 500, refusal(500, {{"message", "Internal server error"}}), {"Internal server error"}},
        {"a refusal in the envelope of a 200",
         200,
         refusal(422, {{"message", "Select an exchange first."}}),
         {"Select an exchange first."}},
        {"a 500 in the envelope without words", 500, refusal(500, Js::object()), failedOnce},
        {"a 500 in the envelope with blank words", 500, refusal(500, {{"message", "  "}}), failedOnce},
        {"a 500 not in the envelope", 500, "down", failedOnce},
    };
    for (const ListKind& kind : losLists()) {
        SCOPED_TRACE(kind.name);
        list = kind.make();
        if (list->takesRefusedRows()) continue;
        open({1, 2, 3}, 3, 9);
        for (const auto& reply : replies) {
            SCOPED_TRACE(reply.name);
            const std::size_t before = toasts.shown.size();
            server().queue({{"method", "POST"},
                            {"path", std::string("/api/v1/") + list->path()},
                            {"status", reply.status},
                            {"body", reply.body}});
            view();
            EXPECT_EQ(list->ids(), (Ids{1, 2, 3}));
            EXPECT_EQ(errorsSince(before), reply.said);
        }
        list.reset();
    }
}

// The lists with a user box.
std::vector<ListKind> userBoxLists() {
    return {
        {"Net Position", [] { return std::make_unique<WithUserBox<NetPosition>>(); }},
        {"Pending Orders", [] { return std::make_unique<WithUserBox<PendingOrders>>(); }},
        {"Trades", [] { return std::make_unique<WithUserBox<Trades>>(); }},
        {"Rejection Log", [] { return std::make_unique<WithUserBox<AuditList<RejectionLogController>>>(); }},
        {"Profit & Loss", [] { return std::make_unique<WithUserBox<ProfitAndLoss>>(); }},
        {"User Wise Profit & Loss", [] { return std::make_unique<WithUserBox<UserWiseProfitAndLoss>>(); }},
    };
}

// The user type-ahead itself over each list: the query asks what the box reads. A pick asks for that
// user; the box emptied asks for no user; a text no user was picked for (typed, or a picked name
// edited) is said and asks nothing, the rows shown staying.
TEST_F(FailedLoadSaysSoTest, TheUserBoxAndItsQueryAgree) {
    signIn("admin1");
    std::vector<ListKind> kinds = userBoxLists();
    kinds.push_back({"Account Report", [] { return std::make_unique<WithUserBox<AccountReport>>(); }});
    const auto lastUser = [&] {
        const Js sent = server().requests(QString("/api/v1/") + list->path());
        if (sent.empty()) return Js();
        const Js body = Js::parse(sent.back()["body"].get<std::string>());
        return body.contains("userId") ? body["userId"] : Js();
    };
    for (const ListKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        list = kind.make();
        auto* box = dynamic_cast<UserBox*>(list.get());
        ASSERT_NE(box, nullptr);
        open({1, 2, 3}, 1, 3);
        QWidget host;
        auto* typeAhead = new UserTypeAhead(
            box->chosenUser(), {.userController = [box](Observable<QString>* text) { box->hand(*text); }}, &host);
        const auto pick = [&](const char* name) {
            typeAhead->text().set(name);
            EXPECT_TRUE(waitUntil([&] {
                for (const UserData& u : typeAhead->options())
                    if (u.userName == QString(name)) return true;
                return false;
            }));
            for (std::size_t i = 0; i < typeAhead->options().size(); ++i)
                if (typeAhead->options()[i].userName == QString(name)) typeAhead->pick(static_cast<int>(i));
        };

        pick("client1");
        ASSERT_TRUE(box->chosenUser()().userId.has_value());
        const std::int64_t picked = box->chosenUser()().userId->toInt();
        queue(reply({11, 12}, 1, 2));
        view();
        EXPECT_EQ(list->ids(), (Ids{11, 12}));
        EXPECT_TRUE(lastUser() == picked || lastUser() == std::to_string(picked)) << lastUser().dump();

        typeAhead->text().set("");
        EXPECT_EQ(box->chosenUser()().userId, std::nullopt) << "emptied text clears the pick";
        queue(reply({1, 2, 3}, 1, 3));
        view();
        EXPECT_EQ(list->ids(), (Ids{1, 2, 3}));
        EXPECT_FALSE(lastUser() == picked || lastUser() == std::to_string(picked)) << lastUser().dump();

        const struct {
            const char* name;
            std::function<void()> make;
            const char* said;
        } unpicked[] = {
            {"a text typed", [&] { typeAhead->text().set("zzq"); },
             "No user picked for \"zzq\": choose one from the list."},
            {"a picked name edited",
             [&] {
                 pick("client2");
                 typeAhead->text().set("client2x");
             },
             "No user picked for \"client2x\": choose one from the list."},
        };
        for (const auto& text : unpicked) {
            SCOPED_TRACE(text.name);
            text.make();
            ASSERT_TRUE(waitForReplies());
            const std::size_t asked = server().requests(QString("/api/v1/") + list->path()).size();
            const std::size_t before = toasts.shown.size();
            view();
            EXPECT_EQ(server().requests(QString("/api/v1/") + list->path()).size(), asked) << "nothing is sent";
            EXPECT_EQ(list->ids(), (Ids{1, 2, 3}));
            ASSERT_EQ(toasts.shown.size(), before + 1);
            EXPECT_EQ(toasts.shown.back().kind, ToastKind::Warning);
            EXPECT_EQ(toasts.shown.back().message, text.said);
        }
        delete typeAhead;
        list.reset();
    }
}

// The trader's case: client1's rows shown, client2 picked in the user box and applied; the Apply
// fails. The box names client1 again, over client1's rows, and the trader is told; so after a Clear
// that failed.
TEST_F(FailedLoadSaysSoTest, AFailedApplyForAnotherUserNamesTheUserOfTheRowsShownAgain) {
    signIn("admin1");
    for (const ListKind& kind : userBoxLists()) {
        SCOPED_TRACE(kind.name);
        UserBox* box = openOverClient1(kind);
        ASSERT_NE(box, nullptr);
        box->pick(client2);
        std::size_t before = toasts.shown.size();
        queueFailure();
        view();
        EXPECT_EQ(list->ids(), (Ids{11, 12}));
        EXPECT_EQ(box->chosenUser()().userId, client1.userId);
        EXPECT_EQ(box->typed(), "client1");
        EXPECT_EQ(errorsSince(before), failedOnce);

        before = toasts.shown.size();
        queueFailure();
        list->clear();
        ASSERT_TRUE(settled());
        EXPECT_EQ(list->ids(), (Ids{11, 12}));
        EXPECT_EQ(box->chosenUser()().userId, client1.userId);
        EXPECT_EQ(box->typed(), "client1");
        EXPECT_EQ(errorsSince(before), failedOnce);
        list.reset();
    }
}

// The rows shown came before the window handed its user box's text (the first load): client2 picked
// and applied, the Apply fails; the box then reads empty, as it did over those rows, and not "client2"
// over every client's rows.
TEST_F(FailedLoadSaysSoTest, AFailedApplyEmptiesATextTheRowsShownWereAskedWithout) {
    signIn("admin1");
    for (const ListKind& kind : userBoxLists()) {
        SCOPED_TRACE(kind.name);
        UserBox* box = openWithUserBox(kind);
        ASSERT_NE(box, nullptr);
        box->pick(client2);
        queueFailure();
        view();
        EXPECT_EQ(list->ids(), (Ids{1, 2, 3}));
        EXPECT_EQ(box->chosenUser()().userId, std::nullopt);
        EXPECT_EQ(box->typed(), "");
        list.reset();
    }
}

// An Apply that fails after the trader went on editing: a box edited since the Apply keeps the edit;
// a box still as the Apply took it names the query of the rows shown again.
TEST_F(FailedLoadSaysSoTest, ABoxEditedDuringAFailingApplyKeepsItsEdit) {
    signIn("admin1");
    struct Edit {
        const char* name;
        std::function<void(UserBox&)> make;
        std::optional<Num> userAfter;
        QString textAfter;
    };
    const Edit edits[] = {
        {"typing in the user box", [](UserBox& box) { box.typed.set("clie"); }, client1.userId, "clie"},
        {"another user picked", [](UserBox& box) { box.pick(client3); }, client3.userId, "client3"},
        {"nothing", [](UserBox&) {}, client1.userId, "client1"},
    };
    for (const ListKind& kind : userBoxLists()) {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(kind.name) + ", " + edit.name);
            UserBox* box = openOverClient1(kind);
            ASSERT_NE(box, nullptr);
            box->pick(client2);
            const QString path = QString("/api/v1/") + list->path();
            const std::size_t asked = server().requests(path).size();
            server().queue(
                {{"method", "POST"}, {"path", path.toStdString()}, {"status", 500}, {"body", "down"}, {"hold", held}});
            list->view();
            ASSERT_TRUE(waitUntil([&] { return server().requests(path).size() == asked + 1; }));
            edit.make(*box);
            server().release(QString::fromLatin1(held));
            ASSERT_TRUE(settled());
            EXPECT_EQ(list->ids(), (Ids{11, 12}));
            EXPECT_EQ(box->chosenUser()().userId, edit.userAfter);
            EXPECT_EQ(box->typed(), edit.textAfter);
            list.reset();
        }
    }
}

// The Brk tab by symbol: a pick of another exchange whose list failed leaves the exchange of the rows
// shown in the box, so an Update acts on the rows the box names; the trader is told.
TEST_F(FailedLoadSaysSoTest, TheBrkTabsExchangeAfterAFailedPickIsTheOneOfTheRowsShown) {
    signIn("admin1");
    auto brokerage = std::make_unique<Brokerage>();
    Brokerage& brk = *brokerage;
    list = std::move(brokerage);
    open({1, 2, 3}, 1, 3);
    BrkPopUpController& tab = brk.tab();
    tab.onMenuClick(1);
    ASSERT_TRUE(settled());
    const exchangeListModelClass::ExchangeData mcx{.exchangeId = Num::integer(2), .name = QString("MCX")};

    tab.selectedExchange.set(losExchange);
    queue(reply({11, 12}, 1, 2));
    view();
    ASSERT_EQ(list->ids(), (Ids{11, 12}));

    tab.selectedExchange.set(mcx);
    const std::size_t before = toasts.shown.size();
    queueFailure();
    view();
    EXPECT_EQ(list->ids(), (Ids{11, 12}));
    EXPECT_EQ(tab.selectedExchange().exchangeId, losExchange.exchangeId);
    EXPECT_EQ(errorsSince(before), failedOnce);

    // A tap on the mode empties the rows: a pick that fails then names no exchange over none.
    tab.onMenuClick(1);
    ASSERT_TRUE(settled());
    ASSERT_EQ(list->ids(), Ids());
    tab.selectedExchange.set(mcx);
    queueFailure();
    view();
    EXPECT_EQ(tab.selectedExchange().exchangeId, std::nullopt);
}

// A watch tab whose load failed is empty (its rows went when it was asked for): the trader is told.
TEST_F(FailedLoadSaysSoTest, AWatchTabWhoseLoadFailedSaysSo) {
    signIn("client1");
    const char* tabSymbols = "/api/v1/user/get-user-tab-wise-symbols-list";
    auto clock = std::make_shared<FakeTimeSource>();
    auto fresh = std::make_unique<MarketWatchController>(clock);
    fresh->screenSize = [] { return QSizeF(1920, 1080); };
    MarketWatchController* watch = core->registry().put(std::move(fresh));
    clock->advance(MarketWatchController::startDelayMs);
    ASSERT_TRUE(waitUntil([&] { return !watch->isTabLoading() && !watch->arrTabSymbol().empty(); }));

    const std::size_t before = toasts.shown.size();
    const std::size_t asked = server().requests(tabSymbols).size();
    server().queue({{"method", "POST"}, {"path", tabSymbols}, {"status", 500}, {"body", "down"}});
    watch->selectTab(1);
    ASSERT_TRUE(waitUntil([&] { return server().requests(tabSymbols).size() > asked && !watch->isTabLoading(); }));
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(watch->rows.isEmpty());
    EXPECT_EQ(errorsSince(before), failedOnce);

    // A refusal in the server's envelope says the server's words.
    const std::size_t refusedFrom = toasts.shown.size();
    const std::size_t askedAgain = server().requests(tabSymbols).size();
    server().queue(
        {{"method", "POST"},
         {"path", tabSymbols},
         {"status", 500},
         {"body", {{"meta", {{"message", "Internal server error"}}}, {"data", nullptr}, {"statusCode", 500}}}});
    watch->selectTab(0);
    ASSERT_TRUE(waitUntil([&] { return server().requests(tabSymbols).size() > askedAgain && !watch->isTabLoading(); }));
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(errorsSince(refusedFrom), QStringList{"Internal server error"});
    core->registry().clear();
}

}  // namespace failed_load_says_so_test
