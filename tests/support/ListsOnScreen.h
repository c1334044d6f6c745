/*
 * Hides the real controller of each list window behind one interface, so a single test body can
 * run over all of them. List says what the window requests, what its rows look like, how its
 * buttons are pressed and when its loading has ended; its defaults suit a paged list and
 * subclasses override where their window differs. losLists gives a factory per window, and the
 * ListsOnScreen fixture queues a reply built from the list's own row(), acts, waits for settled()
 * and then reads ids(). The reply has to be queued before the action that asks for it. The
 * controller lives in the AppCore registry and the list object removes it when destroyed, so a
 * list must go before its core.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/TradeEventTargets.h"
#include "core/WritesInFlight.h"
#include "support/FakeTimeSource.h"
#include "support/LiveEventChannel.h"
#include "support/SessionTest.h"
#include "support/Wait.h"
#include "ui/orders/AuditTradeListController.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/TradeListController.h"
#include "ui/reports/ClientAccountReportController.h"
#include "ui/reports/ProfitAndLossController.h"
#include "ui/reports/SymbolWisePLController.h"
#include "ui/reports/SymbolWisePositionReportController.h"
#include "ui/reports/TradeMarginController.h"
#include "ui/reports/UserWiseProfitAndLossController.h"
#include "ui/userdetails/BrkPopUpController.h"
#include "ui/userdetails/OrderListPopUpController.h"
#include "ui/userdetails/PositionPopUpController.h"
#include "ui/userdetails/RejectionLogPopUpController.h"
#include "ui/userdetails/TradeListPopUpController.h"
#include "ui/users/UserListController.h"

// The list windows of the list tests, each driven through its real controller against the stand-in,
// and the fixture that opens them.
namespace lists_on_screen {

using Js = nlohmann::json;
using Ids = std::vector<std::int64_t>;

// The client whose lists the user window's tabs show.
inline constexpr std::int64_t losClient = 77;
// Id 1 is also the exchangeId that losOrder and losPosition write and that asksFilter looks for,
// so those records match this filter. Change them together.
inline const exchangeListModelClass::ExchangeData losExchange{.exchangeId = Num::integer(1), .name = QString("NSE")};

// Only the id and the status vary. The symbol is the one the pending order actions quote, so a
// quote finds these rows.
inline Js losOrder(std::int64_t id, const char* status) {
    return {{"tradeId", id},        {"symbolName", "BANKNIFTY26DECFUT"},
            {"symbolId", 501},      {"exchangeId", 1},
            {"status", status},     {"tradeType", "buy"},
            {"orderType", "limit"}, {"price", 100},
            {"quantity", 1},        {"lotSize", 35}};
}

// The name is built from the id: losPosition(12) is "SYM12", so rows of different ids never share
// a symbol name.
inline Js losPosition(std::int64_t symbolId) {
    return {{"symbolId", symbolId},
            {"symbolName", "SYM" + std::to_string(symbolId)},
            {"exchangeId", 1},
            {"totalQuantity", 1},
            {"price", 100},
            {"bid", 100},
            {"ask", 101}};
}

// The quote is written out as text and parsed again, so the controller gets a message made by the
// same fromJson path from real JSON, not one filled in by hand.
inline SocketService::Message losQuote(const char* symbol) {
    const QByteArray text = QByteArray::fromStdString(
        Js{{"status", true}, {"data", {{"symbol", symbol}, {"bid", 100}, {"ask", 101}, {"ltp", 100.5}}}}.dump());
    json::Parser parser;
    return SocketService::Message::fromJson(*parser.parseObject(text));
}

// The member pointer picks the field that serves as id, so one function reads trades, positions
// and users alike.
template <class Rows>
inline Ids losIdsOf(const Rows& rows, std::optional<Num> Rows::value_type::*id) {
    Ids out;
    // A row without an id counts as -1 instead of being dropped, so the result is as long as the
    // list and a comparison with the expected ids shows the odd row.
    for (const auto& r : rows) out.push_back(r.*id ? (r.*id)->toInt() : -1);
    return out;
}

// A list window as the user drives it, its controller on the registry.
class List {
public:
    // Lists are held as unique_ptr<List>, and deleting one must reach the ListOf destructor that
    // takes the controller off the registry.
    virtual ~List() = default;
    // The request path of its list, under /api/v1/.
    virtual const char* path() const = 0;
    // A row of its reply, by id.
    virtual Js row(std::int64_t id) const = 0;
    // The "trade" event that brings the record of that id; null for a list the channel leaves alone.
    virtual Js event(std::int64_t id) const {
        (void)id;
        // This becomes a JSON null, which a test can check for before it pushes an event.
        return nullptr;
    }
    // A record an event brings joins its list under the filter of setFilter(true), which the record
    // matches (else the list loads again).
    virtual bool joinsUnderItsFilter() const { return true; }
    // Its list has next pages.
    virtual bool pages() const { return true; }
    // Its list shows a filtered mark.
    virtual bool marks() const { return false; }
    // Its Clear asks for the list again (else it empties the list and asks nothing).
    virtual bool clearLoads() const { return true; }
    // It shows the rows of a reply whatever its statusCode: a refusal in the envelope is its list.
    virtual bool takesRefusedRows() const { return false; }
    // Registers the controller; its first load is under way.
    virtual void open(AppCore& core) = 0;
    // View (Apply) with the filter boxes as they are.
    virtual void view() = 0;
    // Clear.
    virtual void clear() = 0;
    // Puts the test's filter in the boxes, or empties them when false. Applying it is a separate
    // step, view().
    virtual void setFilter(bool on) = 0;
    // The filter boxes hold the filter of setFilter(true).
    virtual bool filterSet() const = 0;
    // A request of its list asked for that filter.
    virtual bool asksFilter(const Js& body) const { return body["exchangeId"] == 1; }
    // A press whose success reloads the list: `run` picks a row of `shown` and sends it.
    struct Action {
        const char* name;
        const char* path;  // its own request under /api/v1/; none for a reload the window is told of
        // The functions capture the list object, so an Action must not outlive its list. Those
        // that pick a row take the first of `shown`, which must not be empty.
        std::function<void(const Ids& shown)> run;
    };
    virtual std::vector<Action> actions() { return {}; }
    // Does nothing for a list without next pages; a list whose pages() is true overrides it.
    virtual void nextPage() {}
    // No load of the list is out.
    virtual bool settled() const = 0;
    // Ids stand in the order of the controller's rows, with -1 for a row that has none.
    virtual Ids ids() const = 0;
    // -1 means the list offers no count to compare, which is different from a count of 0.
    virtual std::int64_t recordCount() const { return -1; }
    virtual bool isFilterApplied() const { return false; }
};

// Carries the life of the controller for every window: the registry owns it, while this object
// keeps a plain pointer that is good from open() until the destructor.
template <class C>
class ListOf : public List {
public:
    // core_ is null when the list was made but never opened, and then there is nothing to remove.
    ~ListOf() override {
        if (core_) core_->registry().remove<C>();
    }
    void open(AppCore& core) override {
        core_ = &core;
        // A controller of the same type that is already registered goes first, so the test starts
        // from a new one with no rows or filter left over.
        core.registry().remove<C>();
        c = core.registry().put(make());
        // Comes last because the overrides of started() use c.
        started();
    }
    C& controller() const { return *c; }

protected:
    // Called from open() and not from a constructor, where the override of the derived class could
    // not be reached yet.
    virtual std::unique_ptr<C> make() = 0;
    // For windows that do not load by themselves: the override makes the call, or moves the clock,
    // that gets the first request sent.
    virtual void started() {}

    AppCore* core_ = nullptr;
    C* c = nullptr;
};

// A list whose filter in these tests is its exchange box.
template <class C>
class ByExchange : public ListOf<C> {
public:
    // An ExchangeData without an id stands for the empty box, which is why filterSet() need only
    // look for the id.
    void setFilter(bool on) override {
        this->c->selectedExchange.set(on ? losExchange : exchangeListModelClass::ExchangeData{});
    }
    bool filterSet() const override { return this->c->selectedExchange().exchangeId.has_value(); }
};

// A tab of the user window, for the client the tests look at.
template <class C, class... Made>
std::unique_ptr<C> losUserTab(Made&&... made) {
    auto tab = std::make_unique<C>(std::forward<Made>(made)...);
    // The client is set before the tab is handed over, so the load that started() asks for later
    // already has its user.
    tab->userId = Num::integer(losClient);
    return tab;
}

class PendingOrders : public ByExchange<TradeListController> {
public:
    const char* path() const override { return "trade/list"; }
    Js row(std::int64_t id) const override { return losOrder(id, "pending"); }
    // The event wraps the same order that row() gives, so a record brought by an event and one
    // from a reply look alike.
    Js event(std::int64_t id) const override { return {{"trade", losOrder(id, "pending")}}; }
    bool marks() const override { return true; }
    void view() override { c->onView(); }
    void clear() override { c->onClear(); }
    // The steps follow a user's: a quote of the rows' symbol arrives, the first row is picked,
    // then the order is turned into a trade. A quote for another symbol would not belong to these
    // rows.
    std::vector<Action> actions() override {
        return {{"Pending To Success", "trade/update", [this](const Ids& shown) {
                     c->listenTradeScriptFromSocket(losQuote("BANKNIFTY26DECFUT"));
                     c->selectTrade(shown.front());
                     c->pendingToSuccessTrade(true);
                 }}};
    }
    void nextPage() override { c->loadMore(); }
    // The three flags are separate, so one that is still up keeps the list unsettled even when the
    // other two are down.
    bool settled() const override { return !c->paging.isPageLoading() && !c->isViewLoading() && !c->isClearLoading(); }
    Ids ids() const override { return losIdsOf(c->arrTradeList(), &myTradeListModelClass::TradeData::tradeId); }
    std::int64_t recordCount() const override { return c->totalRecord(); }
    bool isFilterApplied() const override { return c->isFilterApplied; }

protected:
    std::unique_ptr<TradeListController> make() override {
        // The clock is not kept here, so a test cannot move it through this object.
        return std::make_unique<TradeListController>(std::make_shared<FakeTimeSource>(DateTime::now()));
    }
};

class Trades : public ByExchange<SuccessTradeListController> {
public:
    // The same path as the pending list: in these tests the rows differ by their status,
    // "executed" here.
    const char* path() const override { return "trade/list"; }
    Js row(std::int64_t id) const override { return losOrder(id, "executed"); }
    Js event(std::int64_t id) const override { return {{"trade", losOrder(id, "executed")}}; }
    bool marks() const override { return true; }
    void view() override { c->onView(); }
    void clear() override { c->onClear(); }
    std::vector<Action> actions() override {
        // The controller takes whole records, not ids, so the rows of the first shown id are
        // copied out of its list. Rows without an id are passed over.
        return {{"Delete Trade", "trade/delete", [this](const Ids& shown) {
                     std::vector<myTradeListModelClass::TradeData> ticked;
                     for (const auto& r : c->arrTradeList())
                         if (r.tradeId && r.tradeId->toInt() == shown.front()) ticked.push_back(r);
                     c->deleteTrade(ticked);
                 }}};
    }
    void nextPage() override { c->loadMore(); }
    // Beyond the list's own flags this waits for the shared set of writes to empty, so a delete
    // still under way keeps the list unsettled.
    bool settled() const override {
        return !c->paging.isPageLoading() && !c->isViewLoading() && !c->isClearLoading() &&
               WritesInFlight::shared().isEmpty();
    }
    Ids ids() const override { return losIdsOf(c->arrTradeList(), &myTradeListModelClass::TradeData::tradeId); }
    std::int64_t recordCount() const override { return c->totalRecord(); }
    bool isFilterApplied() const override { return c->isFilterApplied; }

protected:
    std::unique_ptr<SuccessTradeListController> make() override {
        return std::make_unique<SuccessTradeListController>(QString(), clock_);
    }
    // The window's first load waits a second.
    void started() override { clock_->advance(SuccessTradeListController::firstLoadDelayMs); }

private:
    // Shared with the controller. This member is destroyed before the ListOf destructor removes
    // the controller, and the controller's own share keeps the clock alive until then.
    std::shared_ptr<FakeTimeSource> clock_ = std::make_shared<FakeTimeSource>(DateTime::now());
};

class NetPosition : public ListOf<PositionController> {
public:
    const char* path() const override { return "position/list"; }
    Js row(std::int64_t id) const override { return losPosition(id); }
    // The trade part is what lets the position part apply.
    Js event(std::int64_t id) const override {
        // The position sits one level deeper than the trade, under "data". The trade is the fixed
        // id 1, and only the position varies with the id asked for.
        return {{"trade", {{"tradeId", 1}, {"status", "executed"}}}, {"position", {{"data", losPosition(id)}}}};
    }
    bool pages() const override { return false; }
    bool marks() const override { return true; }
    // Its filter names a user: an event's figures are not that user's.
    bool joinsUnderItsFilter() const override { return false; }
    void view() override { c->onApply(); }
    void clear() override { c->onClear(); }
    // A client's positions on one exchange.
    void setFilter(bool on) override {
        // The exchange, the role and the user are set and emptied together, so filterSet() can
        // judge all three by the exchange alone.
        c->selectedExchange.set(on ? losExchange : exchangeListModelClass::ExchangeData{});
        c->selectedUserType.set(on ? userRoleListModelClass::userRoleListData{.roleId = Num::integer(4)}
                                   : userRoleListModelClass::userRoleListData{});
        c->selectedUser.set(on ? myUserListModelClass::UserData{.userId = Num::integer(client)}
                               : myUserListModelClass::UserData{});
    }
    bool filterSet() const override { return c->selectedExchange().exchangeId.has_value(); }
    std::vector<Action> actions() override {
        // toggleSelected flips a row, so whatever is selected is first switched off and then the
        // first shown row switched on. With rows 3 and 5 selected and 3 shown first, both go off
        // and 3 comes back, which leaves exactly one row for the action.
        const auto tick = [this](const Ids& shown) {
            for (const auto& r : c->arrPosition())
                if (r.isSelected) c->toggleSelected(r.symbolId->toInt());
            c->toggleSelected(shown.front());
        };
        // Each action captures its own copy of tick, because the local one is gone by the time a
        // test runs the action.
        return {{"Square Off", "trade/square-off-position",
                 [this, tick](const Ids& shown) {
                     tick(shown);
                     c->squareOff();
                 }},
                {"Roll Over", "trade/roll-over", [this, tick](const Ids& shown) {
                     tick(shown);
                     c->rollOver();
                 }}};
    }
    // Square Off and Roll Over are writes, so the shared set must be empty too before the rows are
    // read.
    bool settled() const override {
        return !c->isApiCallRunning && !c->isApplyLoading() && !c->isClearLoading() &&
               WritesInFlight::shared().isEmpty();
    }
    // The user Square Off and Roll Over act for, and whether the check boxes show.
    std::optional<std::int64_t> actingUser() const {
        const std::optional<Num> id = c->actingUserId();
        return id ? std::optional<std::int64_t>(id->toInt()) : std::nullopt;
    }
    // The controller answers whether the column is hidden, so the result is turned round.
    bool checkBoxesShown() const { return !c->isHiddenTitle("checkBox"); }

    static constexpr std::int64_t client = losClient;
    Ids ids() const override { return losIdsOf(c->arrPosition(), &positionModelClass::positionListData::symbolId); }
    bool isFilterApplied() const override { return c->isFilterApplied; }

protected:
    std::unique_ptr<PositionController> make() override {
        return std::make_unique<PositionController>(std::make_shared<FakeTimeSource>(DateTime::now()));
    }
};

class UserList : public ListOf<UserListController> {
public:
    const char* path() const override { return "user/child-list"; }
    Js row(std::int64_t id) const override { return {{"userId", id}, {"userName", "user" + std::to_string(id)}}; }
    void view() override { c->onView(); }
    void clear() override { c->onClear(); }
    // This list is filtered by role and not by exchange, so it replaces the setters that
    // ByExchange would give.
    void setFilter(bool on) override {
        c->selectedUserType.set(on ? userRoleListModelClass::userRoleListData{.roleId = Num::integer(4)}
                                   : userRoleListModelClass::userRoleListData{});
    }
    bool filterSet() const override { return c->selectedUserType().roleId.has_value(); }
    // The request carries the role as text although the box holds the number 4. JSON equality
    // tells "4" from 4, so the quotes matter.
    bool asksFilter(const Js& body) const override { return body["roleId"] == "4"; }
    // The user form is not part of this list, so there is no request path to queue a reply for.
    // The call is the notice that makes the list reload, and it needs no row.
    std::vector<Action> actions() override {
        return {{"a save in the user form", nullptr, [this](const Ids&) { c->updateUser(); }}};
    }
    void nextPage() override { c->loadMore(); }
    bool settled() const override { return !c->paging.isPageLoading() && !c->isLoading() && !c->isClearLoading(); }
    Ids ids() const override { return losIdsOf(c->userList(), &myUserListModelClass::UserData::userId); }
    std::int64_t recordCount() const override { return c->totalRecord(); }

protected:
    std::unique_ptr<UserListController> make() override { return std::make_unique<UserListController>(); }
};

// The user window's Pending Orders tab, loaded by the window for its user.
class UserPendingOrders : public ByExchange<OrderListPopUpController> {
public:
    const char* path() const override { return "trade/list"; }
    Js row(std::int64_t id) const override { return losOrder(id, "pending"); }
    void view() override { c->onView(); }
    void clear() override { c->onClear(); }
    // The same steps as in the Pending Orders window, but quotes enter through this tab's own
    // listener.
    std::vector<Action> actions() override {
        return {{"Pending To Success", "trade/update", [this](const Ids& shown) {
                     c->listenTradePopUpScriptFromSocket(losQuote("BANKNIFTY26DECFUT"));
                     c->selectTrade(shown.front());
                     c->pendingToSuccessTrade(true);
                 }}};
    }
    void nextPage() override { c->loadMore(); }
    // This tab has one more loading flag than the Pending Orders window, and it has to be down as
    // well.
    bool settled() const override {
        return !c->paging.isPageLoading() && !c->isViewLoading() && !c->isClearLoading() && !c->isLoading();
    }
    Ids ids() const override { return losIdsOf(c->arrTradeList(), &myTradeListModelClass::TradeData::tradeId); }
    std::int64_t recordCount() const override { return c->totalRecord(); }

protected:
    std::unique_ptr<OrderListPopUpController> make() override {
        return losUserTab<OrderListPopUpController>(std::make_shared<FakeTimeSource>(DateTime::now()));
    }
    // The controller does not load on its own here; the call plays the part of the user window,
    // after make() has set the client.
    void started() override { c->getTradeList(); }
};

// The user window's Position tab.
class UserPositions : public ByExchange<PositionPopUpController> {
public:
    const char* path() const override { return "position/list"; }
    Js row(std::int64_t id) const override { return losPosition(id); }
    bool pages() const override { return false; }
    void view() override { c->onApply(); }
    void clear() override { c->onClear(); }
    // The running request is checked as well as the two loading marks, so a load that shows no
    // mark still counts.
    bool settled() const override { return !c->isLoading() && !c->isClearLoading() && !c->isRequestRunning; }
    Ids ids() const override { return losIdsOf(c->positionList(), &positionModelClass::positionListData::symbolId); }
    // It counts the rows it holds, not the server's count.

protected:
    std::unique_ptr<PositionPopUpController> make() override { return losUserTab<PositionPopUpController>(); }
    void started() override { c->getPositionList(); }
};

// The audit lists: Manual Trades, Deleted Trades and the Rejection Log.
template <class C>
class AuditList : public ByExchange<C> {
public:
    // The path is chosen by controller type: ManualTradesController has its own, and the other two
    // share the rejection path. A further controller used with this template would fall to that
    // shared path too.
    const char* path() const override {
        return std::is_same_v<C, ManualTradesController> ? "manually-trade/list" : "reject-trade/list";
    }
    Js row(std::int64_t id) const override { return {{"tradeId", id}, {"userName", "client1"}, {"quantity", 1}}; }
    void view() override { this->c->onView(); }
    void clear() override { this->c->onClear(); }
    void nextPage() override { this->c->loadMore(); }
    // isApiCallRunning covers loads that neither View nor Clear started, such as a next page.
    bool settled() const override {
        return !this->c->isViewLoading() && !this->c->isClearLoading() && !this->c->isApiCallRunning();
    }
    Ids ids() const override {
        return losIdsOf(this->c->arrRejectLogList(), &rejectLogLisTModelClass::RejectLogData::tradeId);
    }
    std::int64_t recordCount() const override { return this->c->totalRecord(); }

protected:
    std::unique_ptr<C> make() override { return std::make_unique<C>(); }
};

// The two symbol-wise reports, which ask for nothing until View and whose Clear asks for nothing.
template <class C>
class SymbolWiseReport : public ByExchange<C> {
public:
    const char* path() const override { return "symbol-wise-position-report/list"; }
    Js row(std::int64_t id) const override {
        return {{"symbolId", id}, {"symbolName", "SYM" + std::to_string(id)}, {"totalQuantity", 1}, {"avgPrice", 100}};
    }
    bool clearLoads() const override { return false; }
    void view() override { this->c->onView(); }
    void clear() override { this->c->onClear(); }
    void nextPage() override { this->c->loadMore(); }
    bool settled() const override { return !this->c->isLoading() && !this->c->isApiCalling(); }
    // The rows wrap the server's record, so the id is one step further in and losIdsOf cannot
    // reach it.
    Ids ids() const override {
        Ids out;
        for (const SymbolWiseRow& r : this->c->arrAccountSummaryNewList())
            out.push_back(r.record.symbolId ? r.record.symbolId->toInt() : -1);
        return out;
    }
    std::int64_t recordCount() const override { return this->c->totalRecord(); }

protected:
    std::unique_ptr<C> make() override { return std::make_unique<C>(); }
    // Pressing View here makes the first request, so opening this list uses up a queued reply like
    // the others.
    void started() override { this->c->onView(); }
};

// The Account Report: a client's own lines load once its symbols are in, another role's at View; its
// Clear asks for nothing.
class AccountReport : public ByExchange<ClientAccountReportController> {
public:
    const char* path() const override { return "account-summary-new/list"; }
    // The user is the same in each row, so the lines differ by symbol and the symbol serves as the
    // id.
    Js row(std::int64_t id) const override {
        return {{"userId", 41}, {"symbolId", id}, {"symbolName", "SYM" + std::to_string(id)}, {"totalQuantity", 1}};
    }
    bool clearLoads() const override { return false; }
    void view() override { c->onView(); }
    void clear() override { c->onClear(); }
    void nextPage() override { c->loadMore(); }
    bool settled() const override { return !c->isLoading() && !c->isPageLoading() && !c->isClearLoading(); }
    Ids ids() const override {
        return losIdsOf(c->arrAccountSummaryNewList(),
                        &accountSummaryNewListModelClass::AccountSummaryNewListData::symbolId);
    }
    std::int64_t recordCount() const override { return c->totalRecord(); }

protected:
    std::unique_ptr<ClientAccountReportController> make() override {
        return std::make_unique<ClientAccountReportController>();
    }
    void started() override {
        // The symbols arrive by a request of their own, and View has to wait for them. A failed
        // assertion only leaves this function, so View is not pressed and the caller carries on.
        ASSERT_TRUE(waitUntil([&] { return !c->arrSymbol->empty(); })) << "the symbols offered";
        // For a client the lines load by themselves once the symbols are in, so View here would
        // ask a second time.
        if (!ClientAccountReportController::isClientViewer()) c->onView();
    }
};

// The two profit and loss reports: one whole list for the user chosen, read from `Rows`.
template <class C, auto Rows>
class ProfitLossListOf : public ListOf<C> {
public:
    // The path comes from the subclass, because the two reports differ in it, in the controller
    // and in the function named by Rows.
    explicit ProfitLossListOf(const char* path) : path_(path) {}
    const char* path() const override { return path_; }
    Js row(std::int64_t id) const override { return {{"userId", id}, {"userName", "user" + std::to_string(id)}}; }
    bool pages() const override { return false; }
    void view() override { this->c->onApply(); }
    void clear() override { this->c->onClear(); }
    // The filter is the chosen user, the same client 77 that the other lists use.
    void setFilter(bool on) override {
        this->c->selectedUser.set(on ? myUserListModelClass::UserData{.userId = Num::integer(NetPosition::client)}
                                     : myUserListModelClass::UserData{});
    }
    bool filterSet() const override { return this->c->selectedUser().userId.has_value(); }
    // The user id is compared as a number here, unlike the role of the user list, which is sent as
    // text.
    bool asksFilter(const Js& body) const override { return body["userId"] == NetPosition::client; }
    bool settled() const override { return !this->c->isApplyLoading() && !this->c->isClearLoading(); }
    Ids ids() const override {
        Ids out;
        // Rows is a pointer to the controller's accessor, called on c for the current rows. The id
        // is the user of the wrapped record.
        for (const auto& r : (this->c->*Rows)()) out.push_back(r.record.userId ? r.record.userId->toInt() : -1);
        return out;
    }

private:
    // Only the pointer is kept, so the text must outlive the list; the subclasses pass string
    // literals.
    const char* path_;
};

class ProfitAndLoss : public ProfitLossListOf<ProfitAndLossController, &ProfitAndLossController::arrProfitLoss> {
public:
    ProfitAndLoss() : ProfitLossListOf("user-wise-profit-loss/list") {}

protected:
    std::unique_ptr<ProfitAndLossController> make() override { return std::make_unique<ProfitAndLossController>(); }
};

class UserWiseProfitAndLoss : public ProfitLossListOf<userWiseProfitAndLossController,
                                                      &userWiseProfitAndLossController::arrUserWiseProfitLoss> {
public:
    UserWiseProfitAndLoss() : ProfitLossListOf("all-user-wise-profit-loss/list") {}

protected:
    std::unique_ptr<userWiseProfitAndLossController> make() override {
        // This report takes a time source, which the plain profit and loss report does not.
        return std::make_unique<userWiseProfitAndLossController>(std::make_shared<FakeTimeSource>(DateTime::now()));
    }
};

// Trade Margin: idle until View; its Clear asks for nothing.
class TradeMargin : public ByExchange<TradeMarginController> {
public:
    const char* path() const override { return "trade-margin/list"; }
    Js row(std::int64_t id) const override { return {{"symbolId", id}, {"symbolName", "SYM" + std::to_string(id)}}; }
    bool clearLoads() const override { return false; }
    void view() override { c->onView(); }
    void clear() override { c->onClear(); }
    void nextPage() override { c->loadMore(); }
    // A running load is tested apart from the View and Clear marks, so a next page also keeps the
    // list unsettled.
    bool settled() const override { return !c->isViewLoading() && !c->isClearLoading() && !c->isLoadRunning(); }
    Ids ids() const override {
        return losIdsOf(c->arrTradeMargin(), &tradeMarginListModelClass::TradeMarginData::symbolId);
    }
    std::int64_t recordCount() const override { return c->totalRecord(); }

protected:
    std::unique_ptr<TradeMarginController> make() override { return std::make_unique<TradeMarginController>(); }
    // The list stays idle until View, so this press is what uses the first queued reply.
    void started() override { c->onView(); }
};

// The user window's Trades tab.
class UserTrades : public ByExchange<TradeListPopUpController> {
public:
    const char* path() const override { return "trade/list"; }
    Js row(std::int64_t id) const override { return losOrder(id, "executed"); }
    void view() override { c->onView(); }
    void clear() override { c->onClear(); }
    void nextPage() override { c->loadMore(); }
    // Four flags are read because the first load, the filter, Clear and the running request are
    // tracked apart; the list is at rest only when all are down.
    bool settled() const override {
        return !c->isApiCallRunning() && !c->isFilterLoading() && !c->isClearLoading() && !c->isLoading();
    }
    Ids ids() const override { return losIdsOf(c->arrTradeList(), &myTradeListModelClass::TradeData::tradeId); }
    std::int64_t recordCount() const override { return c->totalRecord(); }

protected:
    std::unique_ptr<TradeListPopUpController> make() override { return losUserTab<TradeListPopUpController>(); }
    void started() override { c->getTradeList(); }
};

// The user window's Rejection Log tab: one page, counted by the server.
class UserRejectionLog : public ByExchange<RejectionLogPopUpController> {
public:
    const char* path() const override { return "reject-trade/list"; }
    Js row(std::int64_t id) const override { return {{"tradeId", id}, {"userName", "client1"}, {"quantity", 1}}; }
    // The list is not paged in the tests although recordCount() still reports the server's total,
    // so that total can exceed the number of rows shown.
    bool pages() const override { return false; }
    bool takesRefusedRows() const override { return true; }
    void view() override { c->onView(); }
    void clear() override { c->onClear(); }
    bool settled() const override { return !c->isLoading() && !c->paging.isPageLoading(); }
    Ids ids() const override { return losIdsOf(c->arrRejectLog(), &rejectLogLisTModelClass::RejectLogData::tradeId); }
    std::int64_t recordCount() const override { return c->totalRecord(); }

protected:
    std::unique_ptr<RejectionLogPopUpController> make() override { return losUserTab<RejectionLogPopUpController>(); }
    void started() override { c->rejectLogList(); }
};

// The user window's Brk tab, by exchange: a pick of an exchange loads its list, as does Clear.
class UserBrokerage : public ByExchange<BrkPopUpController> {
public:
    const char* path() const override { return "user-wise-exchange/list"; }
    Js row(std::int64_t id) const override {
        return {{"userWiseExchangeId", id}, {"exchangeName", "NSE"}, {"brokerageTurnoverwise", "1"}};
    }
    bool pages() const override { return false; }
    // There is no separate View press: the pick itself loads. So setFilter() fills the box, and
    // this call tells the controller of it.
    void view() override { c->onExchangePicked(); }
    void clear() override { c->onClear(); }
    bool settled() const override { return !c->isLoading() && !c->paging.isPageLoading(); }
    Ids ids() const override {
        Ids out;
        // The id is already a plain optional integer here, not a Num, so value_or gives the same
        // -1 for a row without one.
        for (const BrkRow& r : c->rows.rows()) out.push_back(r.record.userWiseExchangeId.value_or(-1));
        return out;
    }

protected:
    std::unique_ptr<BrkPopUpController> make() override { return losUserTab<BrkPopUpController>(); }
    void started() override { c->exchangeWiseBrkList(); }
};

// The name identifies the window in a test's messages. `make` builds a new, unopened list on each
// call, so tests share no state through it.
struct ListKind {
    const char* name;
    std::function<std::unique_ptr<List>()> make;
};

// A window added here is run by each test that goes through the table, so its List class must
// answer path, row, settled and ids correctly first.
inline std::vector<ListKind> losLists() {
    return {
        {"Pending Orders", [] { return std::make_unique<PendingOrders>(); }},
        {"Trades", [] { return std::make_unique<Trades>(); }},
        {"Net Position", [] { return std::make_unique<NetPosition>(); }},
        {"User List", [] { return std::make_unique<UserList>(); }},
        {"the user window's Pending Orders tab", [] { return std::make_unique<UserPendingOrders>(); }},
        {"the user window's Position tab", [] { return std::make_unique<UserPositions>(); }},
        {"Manual Trades", [] { return std::make_unique<AuditList<ManualTradesController>>(); }},
        {"Deleted Trades", [] { return std::make_unique<AuditList<DeletedTeadesController>>(); }},
        {"Rejection Log", [] { return std::make_unique<AuditList<RejectionLogController>>(); }},
        {"Symbol Wise Position Report",
         [] { return std::make_unique<SymbolWiseReport<SymbolWisePositionReportController>>(); }},
        {"Symbol Wise PL", [] { return std::make_unique<SymbolWiseReport<SymbolWisePLController>>(); }},
        {"Account Report", [] { return std::make_unique<AccountReport>(); }},
        {"Profit & Loss", [] { return std::make_unique<ProfitAndLoss>(); }},
        {"User Wise Profit & Loss", [] { return std::make_unique<UserWiseProfitAndLoss>(); }},
        {"Trade Margin", [] { return std::make_unique<TradeMargin>(); }},
        {"the user window's Trades tab", [] { return std::make_unique<UserTrades>(); }},
        {"the user window's Rejection Log tab", [] { return std::make_unique<UserRejectionLog>(); }},
        {"the user window's Brk tab", [] { return std::make_unique<UserBrokerage>(); }},
    };
}

// Both ends are included: 3 to 5 gives 3, 4, 5, and a start above the end gives an empty list.
inline Ids losRange(std::int64_t from, std::int64_t to) {
    Ids out;
    for (std::int64_t id = from; id <= to; ++id) out.push_back(id);
    return out;
}

// The first list is taken by value, so the caller's own stays as it was. Order and duplicates are
// kept: 1, 2 joined with 2, 3 gives 1, 2, 2, 3.
inline Ids losJoin(Ids a, const Ids& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Lists opened against the stand-in, with the live event channel, as the list tests drive them.
class ListsOnScreen : public SessionTest {
protected:
    static constexpr const char* user = "client1";
    static constexpr const char* held = "list on screen";

    void SetUp() override {
        // The base comes first, since the event channel below is built on the core.
        SessionTest::SetUp();
        // The targets are kept outside the fixture, so fakes or controllers that another test
        // registered are dropped before the real ones are named.
        tradeEventTargets::clear();
        tradeEventTargets::add<tradeEventTargets::Kind::PendingOrders, TradeListController>();
        tradeEventTargets::add<tradeEventTargets::Kind::Trades, SuccessTradeListController>();
        tradeEventTargets::add<tradeEventTargets::Kind::NetPositions, PositionController>();
        channel = std::make_unique<LiveEventChannel>(*core);
    }
    void TearDown() override {
        // The list's destructor removes its controller through the core's registry, so it must run
        // while the core still exists. The channel, also built on the core, goes next.
        list.reset();
        channel.reset();
        SessionTest::TearDown();
        tradeEventTargets::clear();
    }

    // A reply of the list's rows of these ids, counting `count` records over `pages` pages.
    Js reply(const Ids& ids, int pages, int count) const {
        // The list must be chosen before this is called, as it supplies the rows. The counts are
        // independent of the ids, so a reply can be one page of many: two ids, 3 pages and a count
        // of 5 describe a first page with more to come.
        Js rows = Js::array();
        for (const std::int64_t id : ids) rows.push_back(list->row(id));
        return {{"statusCode", 200}, {"meta", {{"totalPage", pages}, {"totalCount", count}}}, {"data", rows}};
    }
    void queue(const Js& body, const char* hold = nullptr) {
        Js entry = {
            {"method", "POST"}, {"path", std::string("/api/v1/") + list->path()}, {"status", 200}, {"body", body}};
        // The key is added only when a hold name is given; without it the entry is an ordinary
        // reply.
        if (hold) entry["hold"] = hold;
        server().queue(entry);
    }
    void queueFailure() {
        // Here the HTTP status itself is 500 and the body is no JSON, unlike a refusal, which
        // arrives with a good status and its code inside the envelope.
        server().queue(
            {{"method", "POST"}, {"path", std::string("/api/v1/") + list->path()}, {"status", 500}, {"body", "down"}});
    }
    bool settled() {
        // First the controller's flags must come down, then the outstanding replies must be in. If
        // the first wait times out the second is skipped and the result is false.
        return waitUntil([&] { return list->settled(); }) && waitForReplies();
    }
    // Opens the list over a first page of these ids.
    void open(const Ids& ids, int pages, int count) {
        // Opening may send the request at once, so the reply has to be waiting already.
        queue(reply(ids, pages, count));
        list->open(*core);
        ASSERT_TRUE(settled());
        // Guards the rest of the test: later checks compare against these rows. A failed assertion
        // leaves only this helper, so the calling test goes on unless it checks for a fatal
        // failure.
        ASSERT_EQ(list->ids(), ids);
    }
    // The reply has to be queued by the caller beforehand. This waits for the load to finish, so a
    // test that wants to look at the list while the reply is held calls list->view() itself.
    void view() {
        list->view();
        ASSERT_TRUE(settled());
    }
    // Meant for a list whose pages() is true; on the others the press does nothing and the rows
    // stay as they are.
    void nextPage() {
        list->nextPage();
        ASSERT_TRUE(settled());
    }
    // Meant for a list that has an event, since the default event() is null. The event is sent to
    // the fixture's user.
    void push(std::int64_t id) { ASSERT_TRUE(channel->push(server(), user, {list->event(id)}, toasts)); }

    std::unique_ptr<LiveEventChannel> channel;
    std::unique_ptr<List> list;
};

}  // namespace lists_on_screen
