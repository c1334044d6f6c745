/*
 * Drives the bill calls through the real service against the test server. Request checks compare
 * what each call sent. The report and bill checks recompute the expected figures from the server's
 * own order book and compare them with the replies, so the book is read after the reset and
 * sign-in of each case. The bulk bill checks open a real window, record every progress value
 * handed to the dialog, and follow one download from reply to saved file or error toast. Cases in
 * a loop share one fixture, so recorded toasts, save questions and progress values are cleared
 * between them where they are checked.
 */
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <memory>

#include "app/AppWindow.h"
#include "model/billGenerateModelClass.h"
#include "model/billSummaryListModelClass.h"
#include "model/bulkBillGenerateModelClass.h"
#include "net/AllApiCallService.h"
#include "net/Downloads.h"
#include "support/CallBodyTest.h"
#include "support/FakeSaveChooser.h"
#include "support/RecordingToasts.h"
#include "support/SessionTest.h"
#include "ui/widgets/DownloadProgressDialog.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/WindowStack.h"

namespace bill_calls_test {

// The bill calls against the stand-in: their requests, the demo's bills, and the bulk bill's
// download with its progress dialog.

namespace {

using S = AllApiCallService;
using nlohmann::json;

const char* const kBulkPath = "/api/v1/download-bill-zip";

// --- Requests ---------------------------------------------------------------------------------

using BillRequestTest = CallBodyTest;

TEST_F(BillRequestTest, EachCallSendsExactlyItsRequest) {
    expectRequest(
        lastRequest([&](auto signal) { calls.billSummaryListCall(&context, finish<S::BillSummaryListModel>(signal)); }),
        "POST", "/api/v1/bill-figure-report", "");
    // No dialog opener is installed here and the stand-in refuses the session: the request alone counts.
    expectRequest(lastRequest([&](auto signal) {
                      calls.BulkBillGenerateCall(&context, finish<S::BulkBillGenerateModel>(signal));
                  }),
                  "GET", kBulkPath, "");

    struct Case {
        const char* name;
        const char* startDate;
        const char* endDate;
        Num userId;
        std::int64_t billType;
        const char* body;
    };
    // Each body is the exact text expected. Unchosen dates go out as empty strings rather than
    // being left out, search is sent although no argument feeds it, and a user id held as a real
    // keeps its form: Num::real(9.0) must be written 9.0, not 9.
    const Case cases[] = {
        {"a chosen week, PDF", "2026-12-07", "2026-12-13", Num::integer(8), 1,
         R"({"startDate":"2026-12-07","endDate":"2026-12-13","search":"","userId":8,"billType":1})"},
        {"no dates chosen, HTML", "", "", Num::integer(12), 3,
         R"({"startDate":"","endDate":"","search":"","userId":12,"billType":3})"},
        {"a user id received as a real, spreadsheet", "2026-12-01", "2026-12-01", Num::real(9.0), 2,
         R"({"startDate":"2026-12-01","endDate":"2026-12-01","search":"","userId":9.0,"billType":2})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRequest(lastRequest([&](auto signal) {
                          calls.billGenerateCall(c.startDate, c.endDate, c.userId, c.billType, &context,
                                                 finish<S::BillGenerateModel>(signal));
                      }),
                      "POST", "/api/v1/bill-generate", c.body);
    }
}

// --- The demo's bills -------------------------------------------------------------------------

QDate localDay(const json& isoText) {
    // The day is taken after the change to local time, because a period is made of local days. For
    // example, 2026-12-06T20:30:00.000Z belongs to 2026-12-07 in a zone at UTC+05:30.
    return QDateTime::fromString(QString::fromStdString(isoText.get<std::string>()), Qt::ISODateWithMs)
        .toLocalTime()
        .date();
}

struct Figures {
    double buy = 0;
    double sell = 0;
    double profitLoss = 0;
    int trades = 0;
};

// Straight from the engine's book: each user's executed trades between two local days, inclusive.
std::map<std::int64_t, Figures> figuresFromBook(const json& book, QDate from, QDate to) {
    std::map<std::int64_t, Figures> out;
    for (const json& t : book.value("trades", json::array())) {
        const QDate day = localDay(t["executionDateTime"]);
        // An invalid date leaves its side of the period open, so two invalid dates let every trade
        // through. Both ends belong to the period.
        if ((from.isValid() && day < from) || (to.isValid() && day > to)) continue;
        // The entry is created only once a trade has passed the date check. A user without trades
        // in the period is therefore absent from the map, not present with zeros, and the tests
        // use count() to tell the two apart.
        Figures& f = out[t["userId"].get<std::int64_t>()];
        // Value is price times units, added to one side only: whatever is not "buy" goes to the
        // sell total. A trade without a profitLoss key adds 0 to that sum but still counts as a
        // trade.
        const double value = t["price"].get<double>() * t["units"].get<double>();
        (t["tradeType"] == "buy" ? f.buy : f.sell) += value;
        f.profitLoss += t.value("profitLoss", 0.0);
        ++f.trades;
    }
    return out;
}

struct Client {
    std::int64_t userId;
    QString userName;
    QString parentUserName;
};

// The clients below a user, from its profile's tree.
void clientsBelow(const myUserListModelClass::UserData& user, std::vector<Client>& out) {
    // Walks the whole tree, going below each child whether or not it is a client itself. The user
    // passed in is never added, so a caller with nobody below gets an empty list. The parent
    // recorded is the direct one, not the caller at the top. A child with role 4 must carry a user
    // id, as it is read without a check.
    for (const auto& child : user.childeren) {
        if (child.role && child.role->toInt() == 4) {
            out.push_back({child.userId->toInt(), child.userName.value_or(""), user.userName.value_or("")});
        }
        clientsBelow(child, out);
    }
}

// Qt numbers the days from Monday as 1 to Sunday as 7, so Monday adds 0 and Sunday subtracts 6:
// Sunday 2026-12-13 gives 2026-12-07.
QDate mondayOf(QDate day) { return day.addDays(1 - day.dayOfWeek()); }

int count(const QString& text, const QString& part) { return static_cast<int>(text.count(part)); }

using BillDemoTest = SessionTest;

TEST_F(BillDemoTest, TheFigureReportHasTheWeeksTradingClientsOfTheCallersDownLine) {
    const char* const callers[] = {"admin1", "master2", "client1"};
    for (const char* caller : callers) {
        SCOPED_TRACE(caller);
        server().reset();
        signIn(caller);
        const QDate monday = mondayOf(QDate::currentDate());
        const auto week = figuresFromBook(server().orders(), monday, monday.addDays(6));
        std::vector<Client> clients;
        clientsBelow(*core->state().ownProfile, clients);
        std::map<QString, std::pair<Client, Figures>> expected;
        for (const Client& c : clients) {
            // Clients with no trades this week are left out of the expectation, so the report must
            // leave them out too.
            if (week.count(c.userId)) expected[c.userName] = {c, week.at(c.userId)};
        }
        // Only admin1 must have something to compare. For a caller with nobody below, such as a
        // client, an empty report is the right answer, but if every expectation were empty the row
        // checks would prove nothing.
        if (QString(caller) == "admin1") {
            ASSERT_FALSE(expected.empty()) << "the demo has no trades this week";
        }

        const auto reply =
            await<S::BillSummaryListModel>([&](auto done) { calls.billSummaryListCall(&context, done); });
        ASSERT_TRUE(reply && reply->isSuccess());
        // The sizes are compared first because the loop below only walks the rows that came: a
        // client missing from the reply would go unnoticed there.
        ASSERT_EQ(reply->data.size(), expected.size());
        for (const auto& row : reply->data) {
            ASSERT_TRUE(row.userName);
            SCOPED_TRACE(row.userName->toStdString());
            ASSERT_TRUE(expected.count(*row.userName)) << "not a trading client of the caller's down-line";
            const auto& [client, figures] = expected.at(*row.userName);
            EXPECT_EQ(row.parentUserName, client.parentUserName);
            ASSERT_TRUE(row.buyTotal && row.sellTotal && row.profitLoss);
            // The tolerance allows for the rounding of summed doubles, which may be added in
            // another order or rounded on the other side.
            EXPECT_NEAR(row.buyTotal->toDouble(), figures.buy, 0.01);
            EXPECT_NEAR(row.sellTotal->toDouble(), figures.sell, 0.01);
            EXPECT_NEAR(row.profitLoss->toDouble(), figures.profitLoss, 0.01);
        }
    }
}

TEST_F(BillDemoTest, ABillIsTheUsersTradesInThePeriodForUsersInView) {
    const QDate today = QDate::currentDate();
    const QString monthAgo = today.addDays(-30).toString(Qt::ISODate);
    struct Case {
        const char* caller;
        const char* user;
        std::int64_t userId;
        QString startDate;
        QString endDate;
        bool inView;
    };
    // The periods cover both ends set, both open and only the start set. The client5 case starts
    // tomorrow, so its bill has no trades and must show the row that says so. The last two cases
    // ask for users outside the caller's view.
    const Case cases[] = {
        {"client1", "client1", 8, monthAgo, today.toString(Qt::ISODate), true},
        {"master1", "client2", 9, "", "", true},
        {"admin1", "client4", 11, mondayOf(today).toString(Qt::ISODate), "", true},
        {"admin1", "client5", 12, today.addDays(1).toString(Qt::ISODate), today.addDays(3).toString(Qt::ISODate), true},
        {"master1", "client4", 11, "", "", false},
        {"client1", "client2", 9, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caller) + " asks for " + c.user + " from " + c.startDate.toStdString() + " to " +
                     c.endDate.toStdString());
        server().reset();
        signIn(c.caller);
        // Only type 3 is requested, yet the reply is expected to carry all three file addresses as
        // well as the HTML itself.
        const auto reply = await<S::BillGenerateModel>([&](auto done) {
            calls.billGenerateCall(c.startDate, c.endDate, Num::integer(c.userId), 3, &context, done);
        });
        ASSERT_TRUE(reply);
        if (!c.inView) {
            EXPECT_EQ(reply->statusCode, 404);
            EXPECT_EQ(reply->message, QString("User not found"));
            EXPECT_FALSE(reply->data);
            continue;
        }
        ASSERT_TRUE(reply->isSuccess() && reply->data);
        const auto& bill = *reply->data;
        const QString files = server().url("/downloads/").toString();
        for (const auto& [address, extension] :
             {std::pair{bill.pdfUrl, ".pdf"}, std::pair{bill.excelUrl, ".xlsx"}, std::pair{bill.htmlUrl, ".html"}}) {
            ASSERT_TRUE(address);
            EXPECT_TRUE(address->startsWith(files) && address->endsWith(extension)) << address->toStdString();
            // Each address is also fetched, since a well-formed one could still lead to no file.
            EXPECT_EQ(server().send("GET", QUrl(*address).path()).status, 200);
        }
        // An empty date text parses to an invalid QDate, which figuresFromBook takes as an open
        // end. The same strings thus describe the period to the call and to the expectation.
        const auto figures = figuresFromBook(server().orders(), QDate::fromString(c.startDate, Qt::ISODate),
                                             QDate::fromString(c.endDate, Qt::ISODate));
        const int trades = figures.count(c.userId) ? figures.at(c.userId).trades : 0;
        ASSERT_TRUE(bill.html);
        // The space after the name is part of the match: it keeps a bill of "client10" from
        // passing for "client1".
        EXPECT_TRUE(bill.html->contains(QString("<h3>Bill of %1 ").arg(c.user)));
        // A header row, one row per trade (or the one saying there are none) and the total row.
        EXPECT_EQ(count(*bill.html, "<tr>"), 2 + std::max(trades, 1));
        EXPECT_EQ(bill.html->contains("No trades in this period"), trades == 0);
    }
}

// --- The bulk bill ----------------------------------------------------------------------------

class BulkBillTest : public SessionTest {
protected:
    // The opener installed here stands between the download code and the dialog. It keeps a share
    // of the progress value for the test, then passes the value on and returns what open() gives,
    // so the real dialog is still in use.
    void SetUp() override {
        SessionTest::SetUp();
        window = std::make_unique<AppWindow>();
        window->resize(1280, 800);
        window->show();
        // After the window: toasts come here, not to its layer.
        shown = std::make_unique<RecordingToasts>();
        downloads::setProgressDialogOpener([this](std::shared_ptr<Observable<double>> value) {
            dialogValues.push_back(value);
            return DownloadProgressDialog::open(std::move(value));
        });
        // The flag latches: once raised it stays true, so even a short raise in the middle of a
        // download is seen by the check at the end of a case.
        core->state().isFileDwonloading.listen(nullptr, [this](const bool& set) { flagRaised = flagRaised || set; });
    }

    // Takes things down in the reverse of their set-up. The opener goes first because it holds
    // this fixture, and the toast recorder goes before the window it was created after.
    void TearDown() override {
        downloads::setProgressDialogOpener({});
        shown.reset();
        window.reset();
        SessionTest::TearDown();
    }

    WindowStack& stack() { return window->windowStack(); }

    // Null when nothing is open, or when the topmost popup is not a floating dialog holding the
    // progress widget; both casts pass a null on as null.
    DownloadProgressDialog* shownDialog() {
        auto* frame = qobject_cast<FloatingDialog*>(stack().topMost());
        return frame ? qobject_cast<DownloadProgressDialog*>(frame->content()) : nullptr;
    }

    // Adds the method and path to a copy, so the cases state only what the reply contains.
    void queueBulkReply(json reply) {
        reply["method"] = "GET";
        reply["path"] = kBulkPath;
        server().queue(reply);
    }

    // Wraps data in the envelope of a successful reply. Passing null keeps the data key with a
    // null value, which is a different case from a reply without the key.
    static json zipReply(const json& data) {
        json body = {{"meta", {{"message", "Bills generated successfully"}}}, {"data", data}, {"statusCode", 200}};
        return {{"body", body}};
    }

    struct Outcome {
        bool done = false;
        std::optional<S::BulkBillGenerateModel> reply;
        bool savedBeforeTheReply = false;
    };

    // Starts the bulk bill; the dialog must be open when the call returns, before any reply.
    std::shared_ptr<Outcome> startBulkBill() {
        // Shared with the callback, which runs after this function has returned.
        auto outcome = std::make_shared<Outcome>();
        calls.BulkBillGenerateCall(&context, [this, outcome](std::optional<S::BulkBillGenerateModel> r) {
            outcome->done = true;
            outcome->reply = std::move(r);
            // If the save question had already been asked at this moment, the call would have held
            // its reply back until the download was over. This relies on the chooser's record
            // being empty when the call starts.
            outcome->savedBeforeTheReply = !chooser.asked.empty();
        });
        // These are EXPECT checks because a GoogleTest ASSERT cannot be used in a function that
        // returns a value. As a failed EXPECT carries on, the dialog is tested for null again
        // before its text is read.
        EXPECT_FALSE(outcome->done);
        EXPECT_EQ(stack().names(), QStringList{DownloadProgressDialog::popupName});
        EXPECT_NE(shownDialog(), nullptr);
        if (shownDialog()) {
            EXPECT_EQ(shownDialog()->text(), "Please wait...");
        }
        return outcome;
    }

    int fileRequests() const {
        int n = 0;
        for (const json& r : server().requests()) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            if (r.value("path", "").rfind("/downloads/", 0) == 0) ++n;
        }
        return n;
    }

    std::unique_ptr<AppWindow> window;
    std::unique_ptr<RecordingToasts> shown;
    FakeSaveChooser chooser;
    // One entry for each dialog opened, in order.
    std::vector<std::shared_ptr<Observable<double>>> dialogValues;
    bool flagRaised = false;
};

TEST_F(BulkBillTest, TheZipIsOfferedForSavingAndTheDialogClosesWhenTheDownloadEnds) {
    struct Case {
        const char* name;
        const char* file;  // queued as the reply's address; none: the stand-in's own
        bool knownTotal;
        bool comesInParts;  // fractions below 1.0 are reported first
    };
    const Case cases[] = {
        {"the stand-in's own address", nullptr, true, false},
        {"a file that comes in slowly, with a length", "/downloads/slow/all-bills.zip?size=300000", true, true},
        {"a file without a length", "/downloads/nolength/all-bills.zip?size=300000", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().reset();
        signIn("admin1");
        shown->shown.clear();
        chooser.asked.clear();
        dialogValues.clear();
        // A fresh folder for each case, so a zip saved by an earlier case cannot satisfy the file
        // check.
        QTemporaryDir target;
        chooser.pick = target.filePath("bills.zip");
        const QString file = c.file ? QString(c.file) : QStringLiteral("/downloads/bills-1.zip");
        const QString address = server().url(file).toString();
        if (c.file) queueBulkReply(zipReply({{"zipUrl", address.toStdString()}}));

        // Set up before the call so that the end of the download cannot be missed, however fast it
        // comes.
        QSignalSpy ended(&downloads::Downloader::shared(), &downloads::Downloader::ended);
        const auto outcome = startBulkBill();
        ASSERT_EQ(dialogValues.size(), 1u);
        std::vector<double> values;
        bool closedBeforeTheEnd = false;
        // Attached while the reply is still outstanding, so the list holds the download's reports
        // from the first one.
        dialogValues[0]->listen(nullptr, [&](const double& v) {
            // Only a fraction of 1.0 (or the download's end, which comes after every report) closes it.
            if (!values.empty() && values.back() < 1.0 && stack().count() == 0) closedBeforeTheEnd = true;
            // Added after the check above, so that values.back() there is the previous report.
            // With 0.3, 0.6 and 1.0, the arrival of 0.6 looks back at 0.3 and requires the dialog
            // to be open still.
            values.push_back(v);
        });

        ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
        ASSERT_TRUE(outcome->reply && outcome->reply->data);
        EXPECT_EQ(outcome->reply->data->zipUrl, address);
        EXPECT_FALSE(outcome->savedBeforeTheReply) << "the call waited for the download";
        // The reply comes before the file is complete, so the dialog, the saved copy and the last
        // progress value can be checked only after this second wait.
        ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));

        EXPECT_EQ(stack().count(), 0) << "a dialog was left open";
        EXPECT_FALSE(closedBeforeTheEnd);
        ASSERT_FALSE(values.empty());
        if (c.knownTotal) {
            EXPECT_EQ(values.back(), 1.0);
            if (c.comesInParts) {
                EXPECT_GT(values.front(), 0.0);
                EXPECT_LT(values.front(), 1.0);
            }
        } else {
            // Without a length there is no fraction to give: the marker for an unknown total must
            // be the one and only report, and the dialog must close all the same.
            EXPECT_EQ(values, std::vector<double>{downloads::unknownTotal});
        }
        ASSERT_EQ(chooser.asked.size(), 1u);
        EXPECT_EQ(chooser.asked[0].title, "Please select an output file:");
        // The suggested name is the last part of the address path without its query:
        // "/downloads/slow/all-bills.zip?size=300000" gives "all-bills.zip".
        EXPECT_EQ(chooser.asked[0].suggestedName, c.file ? "all-bills.zip" : "bills-1.zip");
        QFile saved(*chooser.pick);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), server().send("GET", file).body);
        EXPECT_FALSE(flagRaised) << "the bulk bill took the download flag";
        EXPECT_TRUE(shown->shown.empty());
    }
}

TEST_F(BulkBillTest, EveryFailureClosesTheDialogWithTheErrorToast) {
    struct Case {
        const char* name;
        json bulkReply;  // queued for the request; null: the stand-in's own
        json fileReply;  // queued for the zip; null: the stand-in's file
        bool replied;
        int fileRequests;
    };
    const Case cases[] = {
        {"the request is refused",
         {{"status", 500}, {"body", "<html>oops</html>"}, {"contentType", "text/html"}},
         nullptr,
         false,
         0},
        {"the reply is not an object", {{"body", json::array({1, 2})}}, nullptr, false, 0},
        {"the reply has no data", {{"body", {{"meta", {{"message", "ok"}}}, {"statusCode", 200}}}}, nullptr, false, 0},
        {"the reply's data is null", zipReply(nullptr), nullptr, false, 0},
        {"an empty zip address", zipReply({{"zipUrl", ""}}), nullptr, true, 0},
        {"no zip address", zipReply(json::object()), nullptr, true, 0},
        {"the zip is missing", nullptr, {{"status", 404}, {"body", "missing"}}, true, 1},
        {"the zip's host refuses", zipReply({{"zipUrl", "http://127.0.0.1:9/bills.zip"}}), nullptr, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().reset();
        signIn("admin1");
        shown->shown.clear();
        chooser.asked.clear();
        if (!c.bulkReply.is_null()) queueBulkReply(c.bulkReply);
        if (!c.fileReply.is_null()) {
            json q = c.fileReply;
            q["method"] = "GET";
            q["path"] = "/downloads/bills-1.zip";
            server().queue(q);
        }

        const auto outcome = startBulkBill();
        // Waits for both, as the callback and the toast need not come together: for a failing zip
        // the reply is delivered although the download fails.
        ASSERT_TRUE(waitUntil([&] { return outcome->done && !shown->shown.empty(); }));
        EXPECT_EQ(outcome->reply.has_value(), c.replied);
        EXPECT_EQ(stack().count(), 0) << "a dialog was left open";
        // Exactly one toast, so the same failure is not told twice by the request and the
        // download.
        ASSERT_EQ(shown->shown.size(), 1u);
        EXPECT_EQ(shown->shown[0].kind, ToastKind::Error);
        EXPECT_EQ(shown->shown[0].message, "Something Went Wrong.");
        EXPECT_TRUE(chooser.asked.empty());
        // One request means that a failure is not followed by a silent second try.
        EXPECT_EQ(server().requests(kBulkPath).size(), 1u);
        EXPECT_EQ(fileRequests(), c.fileRequests);
        EXPECT_FALSE(flagRaised);
    }
}

}  // namespace

}  // namespace bill_calls_test
