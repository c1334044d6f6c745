#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/AppWindow.h"
#include "model/tradeExecuteModelClass.h"
#include "net/AllApiCallService.h"
#include "net/ApiService.h"
#include "net/Downloads.h"
#include "support/FailedReplies.h"
#include "support/FakeSaveChooser.h"
#include "support/FakeTimeSource.h"
#include "support/RecordingToasts.h"
#include "support/SessionTest.h"
#include "ui/grid/GridStrips.h"
#include "ui/reports/BillGenerateScreen.h"
#include "ui/reports/ReportBody.h"
#include "ui/tools/RulesPopUpScreen.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/DownloadProgressDialog.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/PeriodSelection.h"
#include "ui/widgets/WindowStack.h"

namespace bill_generate_test {

using Js = nlohmann::json;
using AddMaster = constantModelClass::AddMaster;

namespace {

const char* const bgPath = "/api/v1/bill-generate";
const char* const bgZipPath = "/api/v1/download-bill-zip";

AddMaster bgType(const char* name, std::int64_t id) { return {QString(name), id}; }

}  // namespace

// A signed-in session in a shown main window (its window stack holds the progress dialog), on
// Wednesday 5 June 2024, with the save dialog answered by the test.
class BillGenerateTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        window = std::make_unique<AppWindow>();
        window->resize(1366, 768);
        window->show();
        // After the window: toasts come here, not to its layer.
        shown = std::make_unique<RecordingToasts>();
        downloads::setProgressDialogOpener([this](std::shared_ptr<Observable<double>> value) {
            auto close = DownloadProgressDialog::open(value);
            if (auto* dialog = shownDialog()) {
                dialogTexts.push_back(dialog->text());
                value->listen(dialog, [this, dialog](const double&) { dialogTexts.push_back(dialog->text()); });
            }
            return close;
        });
    }
    void TearDown() override {
        screen.reset();
        if (core->registry().isRegistered<BillGenerateController>()) core->registry().remove<BillGenerateController>();
        downloads::setProgressDialogOpener({});
        shown.reset();
        window.reset();
        SessionTest::TearDown();
    }

    BillGenerateController* open(const QString& user) {
        signIn(user);
        // The server's constants, as the dashboard reads them (the bill types among them).
        const auto constants = await<AllApiCallService::ConstantListModel>(
            [&](auto done) { calls.getConstantCall(&context, done); });
        EXPECT_TRUE(constants && constants->data);
        if (constants && constants->data)
            core->state().constants = std::make_shared<constantModelClass::ConstantData>(*constants->data);
        server().clearRequests();
        c = core->registry().put(std::make_unique<BillGenerateController>(clock));
        screen = std::make_unique<BillGenerateScreen>();
        screen->resize(1200, 640);
        screen->build();
        screen->show();
        return c;
    }
    DownloadProgressDialog* shownDialog() {
        auto* frame = qobject_cast<FloatingDialog*>(window->windowStack().topMost());
        return frame ? qobject_cast<DownloadProgressDialog*>(frame->content()) : nullptr;
    }
    std::vector<std::string> bodies() {
        std::vector<std::string> out;
        for (const Js& r : server().requests(bgPath)) out.push_back(r["body"].get<std::string>());
        return out;
    }
    void queueBill(int statusCode, const Js& data, const char* message = "Bill generated successfully") {
        server().queue({{"method", "POST"},
                        {"path", bgPath},
                        {"body", {{"meta", {{"message", message}}}, {"data", data}, {"statusCode", statusCode},
                                  {"message", message}}}});
    }
    // Picks the client, the type and the period, and runs Submit to its end.
    void submit(std::int64_t client, const AddMaster& type, const QString& period) {
        myUserListModelClass::UserData user;
        user.userId = Num::integer(client);
        c->selectedUser.set(user);
        c->selectedBillType.set(type);
        c->selectedPeriod.set(period);
        c->getBill();
    }
    bool idle() {
        return waitUntil([&] { return !c->isViewLoading(); }) &&
               waitUntil([&] { return ApiService::shared().inFlight() == 0; });
    }
    std::vector<ToastRequest> toastsOf(ToastKind kind) {
        std::vector<ToastRequest> out;
        for (const ToastRequest& t : shown->shown)
            if (t.kind == kind) out.push_back(t);
        return out;
    }
    QString thisWeek() { return CommonCustomDateSelection(clock->now()).arrDateSelection[0]; }

    std::shared_ptr<FakeTimeSource> clock =
        std::make_shared<FakeTimeSource>(DateTime::fromFields(2024, 6, 5, 11, 0, 0, 0, 0, false));
    std::unique_ptr<AppWindow> window;
    std::unique_ptr<RecordingToasts> shown;
    std::unique_ptr<BillGenerateScreen> screen;
    FakeSaveChooser chooser;
    BillGenerateController* c = nullptr;
    std::vector<QString> dialogTexts;
};

// Opening: the filter open on this week with the first bill type, the strip at 0, Username for
// everybody but a client, whose own id is the user; no request.
TEST_F(BillGenerateTest, OpeningPicksThisWeekAndTheFirstBillType) {
    open("admin1");
    EXPECT_EQ(c->selectedPeriod(), "This Week \n2024-06-03 to 2024-06-09");
    EXPECT_EQ(c->selectedBillType().name, "PDF");
    EXPECT_TRUE(c->isFilterOpen());
    EXPECT_FALSE(c->selectedUser().userId);
    EXPECT_NE(screen->userField(), nullptr);
    EXPECT_EQ(screen->body()->recordStrip()->text(), "Record : 0");
    EXPECT_TRUE(screen->isEmptyShown());
    EXPECT_TRUE(server().requests(bgPath).empty());
    for (const AddMaster& type : core->state().constants->billType) {
        EXPECT_NE(type.name, "ALL");
        EXPECT_NE(type.name, "HTML");
    }

    screen.reset();
    core->registry().remove<BillGenerateController>();
    open("client1");
    EXPECT_EQ(screen->userField(), nullptr);
    EXPECT_EQ(c->selectedUser().userId, core->state().ownProfile->userId);
}

// The checks in order, each stopping Submit with its warning before anything is sent; the dates take
// no part (a custom period without days passes).
TEST_F(BillGenerateTest, SubmitChecksPeriodThenUserThenType) {
    open("admin1");
    struct Case {
        const char* period;
        bool user;
        bool type;
        const char* warning;  // none: passes
    };
    const Case cases[] = {
        {"", false, false, "Please select time period."},
        {"", true, true, "Please select time period."},
        {"Custom Period", false, true, "Please select user."},
        {"Custom Period", true, false, "Please select bill type."},
        {"Custom Period", true, true, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.period << k.user << k.type);
        shown->shown.clear();
        myUserListModelClass::UserData user;
        if (k.user) user.userId = Num::integer(41);
        c->selectedUser.set(user);
        c->selectedBillType.set(k.type ? bgType("PDF", 1) : AddMaster{});
        c->selectedPeriod.set(k.period);
        EXPECT_EQ(c->fieldValidate(), k.warning == nullptr);
        if (k.warning) {
            ASSERT_EQ(shown->shown.size(), 1u);
            EXPECT_EQ(shown->shown[0].kind, ToastKind::Warning);
            EXPECT_EQ(shown->shown[0].message, k.warning);
        } else {
            EXPECT_TRUE(shown->shown.empty());
        }
    }
    c->selectedPeriod.set("");
    c->getBill();
    EXPECT_FALSE(c->isViewLoading());
    flushEvents();
    EXPECT_TRUE(server().requests(bgPath).empty());
}

// The body, byte for byte: a week entry's own dates, then "Custom Period" with no day picked.
TEST_F(BillGenerateTest, TheBodyTakesTheWeekEntrysDates) {
    open("admin1");
    queueBill(200, {{"pdfUrl", nullptr}});
    submit(41, bgType("PDF", 1), thisWeek());
    EXPECT_TRUE(c->isViewLoading());
    EXPECT_TRUE(screen->bulkButton()->isLoading()) << "Bulk Bill Download shares Submit's busy state";
    c->onBulkBillDownload();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(server().requests(bgZipPath).empty()) << "ignored while a bill request runs";
    EXPECT_EQ(c->startDateText(), "2024-06-03");

    screen.reset();
    core->registry().remove<BillGenerateController>();
    open("admin1");
    queueBill(200, {{"pdfUrl", nullptr}});
    submit(41, bgType("Excel", 2), CommonCustomDateSelection::customPeriod);
    ASSERT_TRUE(idle());
    const std::vector<std::string> sent = bodies();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"startDate":"","endDate":"","search":"","userId":41,"billType":2})");
    EXPECT_TRUE(screen->isEmptyShown()) << "a reply without the address shows nothing";
    EXPECT_TRUE(chooser.asked.empty());
}

TEST_F(BillGenerateTest, TheWeekBodyByteForByte) {
    open("admin1");
    queueBill(200, Js::object());
    submit(41, bgType("PDF", 1), thisWeek());
    ASSERT_TRUE(idle());
    ASSERT_EQ(bodies().size(), 1u);
    EXPECT_EQ(bodies()[0], R"({"startDate":"2024-06-03","endDate":"2024-06-09","search":"","userId":41,"billType":1})");
}

// By type id, from the stand-in's own files: 1 shows the PDF in the window, 2 saves the spreadsheet
// through the save dialog (Submit busy until it closes), 3 renders the HTML bill, any other id shows
// nothing.
TEST_F(BillGenerateTest, TheTypeIdDecidesHowTheBillShows) {
    open("admin1");
    submit(41, bgType("PDF", 1), thisWeek());
    ASSERT_TRUE(idle());
    ASSERT_FALSE(c->billPdfUrl.isEmpty());
    EXPECT_TRUE(screen->isPdfShown());
    QPdfDocument* pdf = screen->pdfView()->document();
    ASSERT_TRUE(waitUntil([&] { return pdf->status() == QPdfDocument::Status::Ready; }));
    EXPECT_GE(pdf->pageCount(), 1);
    // The viewer's own GET carries none of the session headers.
    const Js fetched = server().requests(QUrl(c->billPdfUrl).path());
    ASSERT_EQ(fetched.size(), 1u);
    for (const auto& [name, value] : fetched[0]["headers"].items()) {
        EXPECT_NE(name, "authorization");
        EXPECT_NE(name, "userid");
    }
    EXPECT_TRUE(screen->downloadIcon()->isVisible());

    QTemporaryDir target;
    chooser.pick = target.filePath("bill.xlsx");
    submit(41, bgType("Excel", 2), thisWeek());
    ASSERT_TRUE(waitUntil([&] { return !chooser.asked.empty(); }));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(screen->isEmptyShown());
    EXPECT_TRUE(c->billPdfUrl.isEmpty());
    QFile sheet(*chooser.pick);
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sheet.read(2) == "PK") << "a workbook";
    EXPECT_TRUE(toastsOf(ToastKind::Success).empty());

    submit(41, bgType("Web", 3), thisWeek());
    ASSERT_TRUE(idle());
    EXPECT_TRUE(screen->isHtmlShown());
    EXPECT_TRUE(screen->htmlView()->toPlainText().startsWith("Bill of client")) << "the rendered page, not its markup";
    EXPECT_FALSE(screen->htmlView()->openLinks());

    submit(41, bgType("Other", 9), thisWeek());
    ASSERT_TRUE(idle());
    EXPECT_TRUE(screen->isEmptyShown());
}

// Another status: the error toast with the reply's message, the bill on view kept; no reply: the
// busy state ends with "Something Went Wrong.".
TEST_F(BillGenerateTest, AFailedSubmitKeepsTheBillOnView) {
    open("admin1");
    submit(41, bgType("Web", 3), thisWeek());
    ASSERT_TRUE(idle());
    ASSERT_TRUE(screen->isHtmlShown());
    queueBill(400, nullptr, "No bill for this period");
    submit(41, bgType("PDF", 1), thisWeek());
    ASSERT_TRUE(idle());
    ASSERT_EQ(toastsOf(ToastKind::Error).size(), 1u);
    EXPECT_EQ(toastsOf(ToastKind::Error)[0].message, "No bill for this period");
    EXPECT_TRUE(screen->isHtmlShown());

    server().queue({{"method", "POST"}, {"path", bgPath}, {"status", 500}, {"body", "down"}});
    submit(41, bgType("PDF", 1), thisWeek());
    ASSERT_TRUE(idle());
    ASSERT_EQ(toastsOf(ToastKind::Error).size(), 2u);
    EXPECT_EQ(toastsOf(ToastKind::Error)[1].message, "Something Went Wrong.");
    EXPECT_FALSE(screen->submitButton()->isLoading());
    EXPECT_TRUE(screen->isHtmlShown());
}

// A bill that failed (no reply, or a refusal in its meta's words or the reply's) is said, and the
// bill on view stays under the boxes it was asked with: never under the new user, type and period.
TEST_F(BillGenerateTest, AFailedSubmitPutsTheBoxesOfTheBillOnViewBack) {
    const FailedReply failures[] = {
        noReply(),
        refusalSaying("a refusal in its meta's words", "No trades that week"),
        {"a refusal in the reply's words",
         200,
         {{"meta", nullptr}, {"message", "Bill locked"}, {"data", nullptr}, {"statusCode", 422}},
         "Bill locked"},
    };
    open("admin1");
    submit(41, bgType("Web", 3), thisWeek());
    ASSERT_TRUE(idle());
    ASSERT_TRUE(screen->isHtmlShown());
    const QString start = c->startDateText();
    const QString end = c->endDateText();
    const QString previousWeek = CommonCustomDateSelection(clock->now()).arrDateSelection[1];
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        const std::size_t told = shown->shown.size();
        failure.queue(server(), bgPath);
        submit(42, bgType("PDF", 1), previousWeek);
        ASSERT_TRUE(idle());
        EXPECT_EQ(Js::parse(bodies().back())["userId"], 42);
        EXPECT_TRUE(screen->isHtmlShown());
        EXPECT_EQ(c->selectedUser().userId, Num::integer(41));
        EXPECT_EQ(c->selectedBillType().name, QString("Web"));
        EXPECT_EQ(c->selectedPeriod(), thisWeek());
        EXPECT_EQ(c->startDateText(), start);
        EXPECT_EQ(c->endDateText(), end);
        EXPECT_TRUE(saidOnce(shown->shown, told, failure.said));
    }
}

// Clear sends nothing and empties the filters and the bill; a client keeps its own id.
TEST_F(BillGenerateTest, ClearResetsAllButAClientsOwnId) {
    for (const char* user : {"admin1", "client1"}) {
        SCOPED_TRACE(user);
        if (c) {
            screen.reset();
            core->registry().remove<BillGenerateController>();
        }
        open(user);
        const auto ownId = core->state().ownProfile->userId;
        const bool client = std::string(user) == "client1";
        submit(client ? ownId->toInt() : 41, bgType("Web", 3), thisWeek());
        ASSERT_TRUE(idle());
        server().clearRequests();
        c->onClear();
        EXPECT_EQ(c->selectedPeriod(), "");
        EXPECT_EQ(c->startDateText(), "");
        EXPECT_EQ(c->endDateText(), "");
        EXPECT_FALSE(c->selectedBillType().name);
        EXPECT_TRUE(c->billHtml.isEmpty());
        EXPECT_TRUE(screen->isEmptyShown());
        if (client) {
            EXPECT_EQ(c->selectedUser().userId, ownId);
        } else {
            EXPECT_FALSE(c->selectedUser().userId);
            ASSERT_NE(c->userSearchController, nullptr);
            EXPECT_EQ((*c->userSearchController)(), "");
        }
        flushEvents();
        EXPECT_TRUE(server().requests().empty());
        shown->shown.clear();
        c->getBill();
        ASSERT_EQ(shown->shown.size(), 1u);
        EXPECT_EQ(shown->shown[0].message, "Please select time period.");
    }
}

// Saving the PDF on view: the success toast only for a copy the user chose and got; a cancel and a
// failed copy thank nobody. The ring gives way to the icon again a second after the download.
TEST_F(BillGenerateTest, OnlyASavedPdfIsThanked) {
    open("admin1");
    submit(41, bgType("PDF", 1), thisWeek());
    ASSERT_TRUE(idle());
    QTemporaryDir target;
    struct Case {
        const char* name;
        std::optional<QString> pick;
        bool thanked;
        bool errorToast;
    };
    const Case cases[] = {
        {"a chosen path", target.filePath("bill.pdf"), true, false},
        {"a cancel", std::nullopt, false, false},
        {"a copy that fails", target.filePath("missing/folder/bill.pdf"), false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        shown->shown.clear();
        chooser.asked.clear();
        chooser.pick = k.pick;
        QSignalSpy ended(&downloads::Downloader::shared(), &downloads::Downloader::ended);
        c->downloadFile();
        ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
        flushEvents();
        ASSERT_EQ(chooser.asked.size(), 1u);
        EXPECT_EQ(chooser.asked[0].suggestedName.right(4), ".pdf");
        EXPECT_EQ(toastsOf(ToastKind::Success).size(), k.thanked ? 1u : 0u);
        if (k.thanked) {
            EXPECT_EQ(toastsOf(ToastKind::Success)[0].message, "File successfully saved.");
        }
        EXPECT_EQ(toastsOf(ToastKind::Error).size(), k.errorToast ? 1u : 0u);
        if (k.thanked) {
            QFile saved(*k.pick);
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_TRUE(saved.read(5) == "%PDF-");
        }
        clock->advance(1000);
        EXPECT_EQ(c->downloadProgress(), 0.0);
        EXPECT_TRUE(screen->downloadIcon()->isVisible());
    }
}

// Every successful Submit fetches the PDF again, the same address too: client1 asks for its bill,
// trades once more, asks again; the second fetch's document, one trade row longer, is the one shown.
TEST_F(BillGenerateTest, EverySubmitFetchesThePdfAgain) {
    open("client1");
    const auto tradeRows = [&] {
        QPdfDocument* pdf = screen->pdfView()->document();
        QString text;
        for (int page = 0; page < pdf->pageCount(); ++page) text += pdf->getAllText(page).text();
        static const QRegularExpression stamp(QStringLiteral("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}"));
        int rows = 0;
        for (auto it = stamp.globalMatch(text); it.hasNext(); it.next()) ++rows;
        return rows;
    };
    const auto shownAfter = [&](std::size_t fetches) {
        const QString path = QUrl(c->billPdfUrl).path();
        return waitUntil([&] {
            return server().requests(path).size() == fetches &&
                   screen->pdfView()->document()->status() == QPdfDocument::Status::Ready;
        });
    };
    submit(core->state().ownProfile->userId->toInt(), bgType("PDF", 1), CommonCustomDateSelection::customPeriod);
    ASSERT_TRUE(idle());
    const QString address = c->billPdfUrl;
    ASSERT_TRUE(shownAfter(1));
    const int before = tradeRows();

    const auto trade = await<AllApiCallService::TradeExecuteModel>([&](auto done) {
        calls.tradeCall(Num::integer(2), false, 75, "market", "intraday", 0.0, 0.0, 1.0, 0.0, 75.0, Num::integer(2101),
                        "buy", &context, done);
    });
    ASSERT_TRUE(trade && trade->isSuccess());

    submit(core->state().ownProfile->userId->toInt(), bgType("PDF", 1), CommonCustomDateSelection::customPeriod);
    ASSERT_TRUE(idle());
    ASSERT_EQ(c->billPdfUrl, address) << "the same bill, the same address";
    ASSERT_TRUE(shownAfter(2));
    EXPECT_EQ(tradeRows(), before + 1);
    EXPECT_TRUE(screen->isPdfShown());
    EXPECT_TRUE(toastsOf(ToastKind::Error).empty());
}

// A fetch that fails or a file that does not read as a PDF: the error toast, and no document in the
// bill area (never the one shown before).
TEST_F(BillGenerateTest, APdfThatDoesNotComeOrReadShowsNoDocument) {
    open("admin1");
    struct Case {
        const char* name;
        Js reply;
    };
    const Case cases[] = {
        {"a failed fetch", {{"status", 404}, {"body", "gone"}}},
        {"not a PDF", {{"body", "plain text, no document"}, {"contentType", "application/pdf"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        shown->shown.clear();
        submit(41, bgType("PDF", 1), thisWeek());
        ASSERT_TRUE(idle());
        QPdfDocument* pdf = screen->pdfView()->document();
        ASSERT_TRUE(waitUntil([&] { return pdf->status() == QPdfDocument::Status::Ready; }));
        ASSERT_TRUE(screen->isPdfShown());

        Js entry = k.reply;
        entry["method"] = "GET";
        entry["path"] = QUrl(c->billPdfUrl).path().toStdString();
        server().queue(entry);
        submit(41, bgType("PDF", 1), thisWeek());
        ASSERT_TRUE(idle());
        ASSERT_TRUE(waitUntil([&] { return !toastsOf(ToastKind::Error).empty(); }));
        ASSERT_EQ(toastsOf(ToastKind::Error).size(), 1u);
        EXPECT_EQ(toastsOf(ToastKind::Error)[0].message, "Something Went Wrong.");
        EXPECT_TRUE(screen->isEmptyShown());
        EXPECT_NE(pdf->status(), QPdfDocument::Status::Ready);
        EXPECT_EQ(pdf->pageCount(), 0);
    }
}

// The spreadsheet bill that cannot be copied where the user chose says so, as the PDF's save does.
TEST_F(BillGenerateTest, ASpreadsheetBillThatCannotBeCopiedShowsTheErrorToast) {
    open("admin1");
    QTemporaryDir target;
    chooser.pick = target.filePath("missing/folder/bill.xlsx");
    submit(41, bgType("Excel", 2), thisWeek());
    ASSERT_TRUE(waitUntil([&] { return !chooser.asked.empty(); }));
    ASSERT_TRUE(idle());
    ASSERT_EQ(toastsOf(ToastKind::Error).size(), 1u);
    EXPECT_EQ(toastsOf(ToastKind::Error)[0].message, "Something Went Wrong.");
    EXPECT_TRUE(toastsOf(ToastKind::Success).empty());
}

// A second tap on the PDF's save while the first download runs starts nothing, also when the file
// comes without a length (its progress stays 0 all the way).
TEST_F(BillGenerateTest, ASecondSaveTapDuringTheDownloadStartsNothing) {
    open("admin1");
    submit(41, bgType("PDF", 1), thisWeek());
    ASSERT_TRUE(idle());
    const QString path = QUrl(c->billPdfUrl).path();
    ASSERT_TRUE(waitUntil([&] { return server().requests(path).size() == 1; }));
    server().queue({{"method", "GET"},
                    {"path", path.toStdString()},
                    {"chunks", {"%PDF-1.4\n", "%%EOF\n"}},
                    {"contentType", "application/pdf"},
                    {"hold", "save"}});
    chooser.pick = std::nullopt;
    QSignalSpy ended(&downloads::Downloader::shared(), &downloads::Downloader::ended);
    c->downloadFile();
    ASSERT_TRUE(waitUntil([&] { return server().requests(path).size() == 2; }));
    EXPECT_EQ(c->downloadProgress(), 0.0);
    c->downloadFile();
    server().release("save");
    ASSERT_TRUE(waitUntil([&] { return ended.count() >= 1; }));
    flushEvents();
    EXPECT_EQ(server().requests(path).size(), 2u);
    EXPECT_EQ(chooser.asked.size(), 1u);

    // Once it ended, the next tap downloads again.
    c->downloadFile();
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 2; }));
    EXPECT_EQ(server().requests(path).size(), 3u);
}

// The download helper tells the copy's fate, and still hands back the temporary file every time.
TEST_F(BillGenerateTest, TheDownloadHelperTellsWhetherTheCopyWasMade) {
    signIn("admin1");
    QTemporaryDir target;
    struct Case {
        const char* name;
        std::optional<QString> pick;
        downloads::SaveOutcome outcome;
    };
    const Case cases[] = {
        {"a chosen path", target.filePath("a.pdf"), downloads::SaveOutcome::Copied},
        {"a cancel", std::nullopt, downloads::SaveOutcome::Cancelled},
        {"a failed copy", target.filePath("no/such/dir/a.pdf"), downloads::SaveOutcome::CopyFailed},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        chooser.pick = k.pick;
        std::optional<downloads::SaveOutcome> told;
        bool toldBeforeDone = false;
        std::optional<QString> file;
        bool done = false;
        calls.downloadFilefromUrl(
            server().url("/downloads/a.pdf").toString(), "pdf", &context,
            [&](std::optional<QString> f) {
                file = std::move(f);
                done = true;
            },
            false, {}, {}, [&](downloads::SaveOutcome o) {
                told = o;
                toldBeforeDone = !done;
            });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        ASSERT_TRUE(told);
        EXPECT_EQ(*told, k.outcome);
        EXPECT_TRUE(toldBeforeDone);
        ASSERT_TRUE(file);
        EXPECT_TRUE(QFile::exists(*file));
        EXPECT_EQ(QFile::exists(target.filePath("a.pdf")), k.outcome == downloads::SaveOutcome::Copied);
        QFile::remove(target.filePath("a.pdf"));
    }
}

// Bulk Bill Download through the window: the progress window reads "Please wait...", then
// "Downloading..." with the percentage, closes at the end and the zip of bill PDFs is offered; on a
// failure it closes with the error toast.
TEST_F(BillGenerateTest, BulkBillDownloadShowsItsProgressAndAlwaysCloses) {
    open("admin1");
    QTemporaryDir target;
    chooser.pick = target.filePath("bills.zip");
    QTest::mouseClick(screen->bulkButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !chooser.asked.empty(); }));
    ASSERT_FALSE(dialogTexts.empty());
    EXPECT_EQ(dialogTexts.front(), "Please wait...");
    EXPECT_EQ(dialogTexts.back(), "Downloading...100%");
    EXPECT_EQ(window->windowStack().count(), 0) << "the progress window closed";
    EXPECT_EQ(chooser.asked[0].suggestedName, "bills-1.zip");
    QFile zip(*chooser.pick);
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    const QByteArray bytes = zip.readAll();
    EXPECT_TRUE(bytes.startsWith("PK"));
    EXPECT_TRUE(bytes.contains(".pdf")) << "bill PDFs inside";

    struct Case {
        const char* name;
        Js reply;
    };
    const Case cases[] = {
        {"no reply", {{"status", 500}, {"body", "down"}}},
        {"no zip address", {{"body", {{"data", Js::object()}, {"statusCode", 200}}}}},
        {"a zip that is missing", {{"body", {{"data", {{"zipUrl", server().url("/downloads/nolength/x.zip?size=0").toString().toStdString()}}}, {"statusCode", 200}}}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        shown->shown.clear();
        chooser.asked.clear();
        Js entry = k.reply;
        entry["method"] = "GET";
        entry["path"] = bgZipPath;
        server().queue(entry);
        if (std::string(k.name) == "a zip that is missing")
            server().queue({{"method", "GET"}, {"path", "/downloads/nolength/x.zip"}, {"status", 404}, {"body", "gone"}});
        c->onBulkBillDownload();
        EXPECT_NE(shownDialog(), nullptr);
        ASSERT_TRUE(waitUntil([&] { return !shown->shown.empty(); }));
        EXPECT_EQ(window->windowStack().count(), 0);
        EXPECT_EQ(shown->shown[0].kind, ToastKind::Error);
        EXPECT_EQ(shown->shown[0].message, "Something Went Wrong.");
        EXPECT_TRUE(chooser.asked.empty());
    }
}

}  // namespace bill_generate_test
