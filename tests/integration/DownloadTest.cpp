/*
 * Downloads files from a local test server through the application's own call layer and checks
 * what came of it: the requests logged, the bytes on disk, the toasts, the open windows and the
 * busy flag. The fixture builds a core and a window for each test, then puts recorders in place of
 * the toasts and the save dialog, and wraps the opener of the progress dialog. Completions arrive
 * through the event loop, so a test starts a call, waits for its callback or for the Downloader's
 * ended signal, and only then looks at the results. The spreadsheet tests go one step further
 * back: a POST returns the address, and the download of that address follows. The closing test
 * needs neither server nor fixture, as it checks only how a file name is made from an address.
 */
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

#include "app/AppWindow.h"
#include "core/AppCore.h"
#include "net/AllApiCallService.h"
#include "net/Downloads.h"
#include "support/RecordingToasts.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/widgets/DownloadProgressDialog.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/WindowStack.h"

namespace download_test {

namespace {

using S = AllApiCallService;
using nlohmann::json;

// The text expectOneErrorToast() demands. A session ended by the REST server's 401 is told in
// other words, so that case compares its own text.
const char* const somethingWrong = "Something Went Wrong.";

// Answers the save dialog as a user would, without a window.
class FakeChooser : public downloads::SaveFileChooser {
public:
    // One call of choose(), kept so that a test can check the title, the suggested name and, by
    // counting, whether the dialog was offered at all.
    struct Question {
        QString title;
        QString suggestedName;
    };
    // The question is recorded before the answer runs, so whatever the answer sets off already
    // finds it in `asked`. The answer is given inside the call, so no extra wait for the user is
    // needed.
    void choose(const QString& title, const QString& suggestedName, Answer answer) override {
        asked.push_back({title, suggestedName});
        answer(pick);
    }
    // Grows with each question; a test that loops over cases clears it before it counts.
    std::vector<Question> asked;
    std::optional<QString> pick;  // nothing: the user cancels
};

// Completion and result are kept apart because a failed download completes too, with `done` true
// and no file.
struct Outcome {
    bool done = false;
    std::optional<QString> file;
};

// Header names are compared without regard to case, as HTTP defines them. The log keeps headers as
// pairs of name and value; a request logged without any counts as not having the header.
bool hasHeader(const json& request, const std::string& name) {
    for (const auto& pair : request.value("headers", json::array())) {
        if (QString::fromStdString(pair[0].get<std::string>()).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Returns the first match. An absent header and one with an empty value look the same here, so
// presence is asked of hasHeader().
std::string headerValue(const json& request, const std::string& name) {
    for (const auto& pair : request.value("headers", json::array())) {
        if (QString::fromStdString(pair[0].get<std::string>()).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0) {
            return pair[1].get<std::string>();
        }
    }
    return {};
}

// A file that cannot be opened reads as no bytes, the same as an empty file.
QByteArray contentsOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own core, window and recorders, while the chooser and the dialog opener are
// hooks outside the fixture that point back into it. A test that changes the flag, the toasts or
// the chooser inside a loop has to put them back itself between cases.
class DownloadTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        Settings settings = testSettings(dir, &server());
        settings.restTimeoutMs = 3000;
        core = std::make_unique<AppCore>(settings);
        // The routes get no page builder: the tests only read which route is current.
        core->router().addRoute(routes::signIn, nullptr);
        core->router().addRoute(routes::dashboard, nullptr);
        // Starting on the dashboard makes a forced move to the sign-in route visible.
        core->router().offAllNamed(routes::dashboard);
        window = std::make_unique<AppWindow>();
        window->resize(1280, 800);
        window->show();
        // After the window: toasts come here, not to its layer.
        toasts = std::make_unique<RecordingToasts>();
        // Only the address of the member is handed over, so TearDown() has to take it back before
        // the fixture goes.
        downloads::setSaveFileChooser(&chooser);
        // Keeps a share of the value and then opens the real dialog on it. A test can so listen to
        // the very number the dialog shows, even after the dialog has closed.
        downloads::setProgressDialogOpener([this](std::shared_ptr<Observable<double>> value) {
            dialogValues.push_back(value);
            return DownloadProgressDialog::open(std::move(value));
        });
        core->state().deviceId = "0F1E2D3C-0000-4000-8000-00000000ABCD";
        // The headers test expects this token, and the user id stored below, to come back in the
        // logged request. signIn() replaces the token.
        core->credentials().setToken("download-test-token");
        core->store().setValue(storeKeys::userId, QVariant::fromValue<qint64>(8));
    }

    // Runs in the reverse order of SetUp(): first the hooks that point into this fixture, then the
    // toasts, the window and last the core.
    void TearDown() override {
        downloads::setSaveFileChooser(nullptr);
        downloads::setProgressDialogOpener({});
        toasts.reset();
        window.reset();
        core.reset();
    }

    // Both helpers reach the same server on the same port and differ only in how the host is
    // written, a number here and a name in other(). The second therefore counts as another origin
    // while its requests still land in the same log.
    QString rest(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(server().restPort()).arg(path); }
    QString other(const QString& path) const { return QStringLiteral("http://localhost:%1%2").arg(server().restPort()).arg(path); }

    // Swaps the token of SetUp() for the one in the server's sign-in reply. An ASSERT that fails
    // here leaves this helper only, not the test that called it.
    void signIn() {
        bool done = false;
        std::optional<S::LoginModel> login;
        calls.signInCall("client1", "Demo@123", "", &context, [&](std::optional<S::LoginModel> r) {
            login = std::move(r);
            done = true;
        });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        ASSERT_TRUE(login && login->meta && login->meta->token);
        core->credentials().setToken(*login->meta->token);
    }

    // One download by a caller whose context lives; returns once it has completed.
    std::shared_ptr<Outcome> download(const QString& address, const QString& extension, bool flag = false,
                                      std::function<void(double)> progress = {},
                                      downloads::ProgressDialog dialog = {}) {
        // Shared with the callback, so a completion that comes after the wait below has given up
        // still writes to live memory.
        auto outcome = std::make_shared<Outcome>();
        calls.downloadFilefromUrl(
            address, extension, &context,
            [outcome](std::optional<QString> file) {
                outcome->done = true;
                outcome->file = std::move(file);
            },
            flag, std::move(progress), std::move(dialog));
        EXPECT_FALSE(outcome->done) << "the completion comes later, never inside the call";
        EXPECT_TRUE(waitUntil([&] { return outcome->done; }));
        return outcome;
    }

    WindowStack& stack() { return window->windowStack(); }
    // The busy flag the whole application shares. A download takes charge of it only when told so
    // by its `flag` argument: it then clears it at the end, and offers the save dialog only if it
    // is still set by then.
    Observable<bool>& flag() { return core->state().isFileDwonloading; }

    // The stack holds frames and the dialog is the content of one. With an empty stack, or another
    // kind of window on top, the casts yield null and so does this.
    DownloadProgressDialog* shownDialog() {
        auto* frame = qobject_cast<FloatingDialog*>(stack().topMost());
        return frame ? qobject_cast<DownloadProgressDialog*>(frame->content()) : nullptr;
    }

    // Exactly one, so a failure told twice fails as well. The size is asserted first because the
    // lines below index the first toast; callers that loop must clear the list between cases.
    void expectOneErrorToast() {
        ASSERT_EQ(toasts->shown.size(), 1u);
        EXPECT_EQ(toasts->shown[0].kind, ToastKind::Error);
        EXPECT_EQ(toasts->shown[0].message, somethingWrong);
    }

    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<AppWindow> window;
    std::unique_ptr<RecordingToasts> toasts;
    FakeChooser chooser;
    // One entry for each progress dialog opened through the hook, oldest first.
    std::vector<std::shared_ptr<Observable<double>>> dialogValues;
    AllApiCallService calls;
    // The caller that the completions are bound to. It lives as long as the fixture, so in these
    // tests no completion is dropped because its caller has gone.
    QObject context;
};

// Each case downloads from its own numbered path, so the log asked for that path holds nothing of
// the other case.
TEST_F(DownloadTest, SessionHeadersGoOnlyToTheRestServer) {
    struct Case {
        const char* name;
        bool restOrigin;
    };
    const Case cases[] = {{"the REST server's scheme, host and port", true}, {"another host", false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/downloads/headers-%1.pdf").arg(++n);
        const auto outcome = download(c.restOrigin ? rest(path) : other(path), "pdf");
        ASSERT_TRUE(outcome->file);
        EXPECT_EQ(contentsOf(*outcome->file), server().send("GET", path).body);

        // The direct send() above may be in this log too, hence the check for at least one entry.
        // The download came first, so its request is entry 0.
        const json log = server().requests(path);
        ASSERT_GE(log.size(), 1u);
        const json& request = log[0];
        EXPECT_EQ(request.value("method", ""), "GET");
        // One expectation serves both directions: each of these headers must be there for the REST
        // server and must be missing for another host.
        for (const char* name : {"Authorization", "userId", "deviceId", "deviceToken", "apptype", "version"}) {
            EXPECT_EQ(hasHeader(request, name), c.restOrigin) << name;
        }
        if (c.restOrigin) {
            EXPECT_EQ(headerValue(request, "Authorization"), "Bearer download-test-token");
            EXPECT_EQ(headerValue(request, "userId"), "8");
        }
    }
    EXPECT_TRUE(toasts->shown.empty());
}

TEST_F(DownloadTest, RedirectsStayOnTheRestServerWhileTheyCarryTheSession) {
    struct Case {
        const char* name;
        bool startOnRest;
        int hops;             // redirects before the target
        const char* targetOrigin;  // "rest", "other" or a full address
        bool succeeds;
    };
    // Five redirects in a row are followed and a sixth ends the download. A download that carries
    // the session may not leave the REST server; one that began elsewhere may be sent to it, but
    // not to a scheme other than the web's.
    const Case cases[] = {
        {"REST server to another host", true, 1, "other", false},
        {"REST server to itself", true, 1, "rest", true},
        {"five hops on the REST server", true, 5, "rest", true},
        {"six hops on the REST server", true, 6, "rest", false},
        {"another host to the REST server, still without the session", false, 1, "rest", true},
        {"another host to a non-web address", false, 1, "ftp://127.0.0.1/target.pdf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share their paths and count the requests for one target, so the log and the
        // queue must start empty.
        server().reset();
        toasts->shown.clear();
        const QString target = QStringLiteral("/downloads/target.pdf");
        // The last branch takes the text as a full address, which lets a case name a scheme that
        // the two helpers cannot produce.
        QString next = QString::fromLatin1(c.targetOrigin) == "rest"    ? rest(target)
                       : QString::fromLatin1(c.targetOrigin) == "other" ? other(target)
                                                                       : QString::fromLatin1(c.targetOrigin);
        // Queued from the last hop back to the first, each pointing at the next.
        for (int hop = c.hops; hop >= 1; --hop) {
            const QString path = QStringLiteral("/downloads/hop-%1.pdf").arg(hop);
            server().queue({{"method", "GET"},
                            {"path", path.toStdString()},
                            {"status", 302},
                            {"headers", {{"Location", next.toStdString()}}}});
            // With five hops the loop queues hop 5 pointing at the target, then hop 4 pointing at
            // hop 5, and so on, and leaves `next` at hop 1, where the download starts. Only hop 1
            // can lie on the other host; later hops are on the REST server.
            next = (hop == 1 && !c.startOnRest) ? other(path) : rest(path);
        }
        const auto outcome = download(next, "pdf");
        EXPECT_EQ(outcome->file.has_value(), c.succeeds);
        // Both hosts lead to this server, so a redirect followed to either would show up here.
        const json targetLog = server().requests(target);
        if (c.succeeds) {
            ASSERT_EQ(targetLog.size(), 1u);
            // What counts is where the download began: started on another host, it stays without
            // the session even when the redirect leads to the REST server.
            EXPECT_EQ(hasHeader(targetLog[0], "Authorization"), c.startOnRest);
            EXPECT_TRUE(toasts->shown.empty());
        } else {
            EXPECT_TRUE(targetLog.empty()) << "the refused redirect was followed";
            expectOneErrorToast();
        }
    }
}

// Covers a missing host and a relative path as well as foreign schemes. The failure is found
// before anything is sent, yet it must still clean up like a late one: dialog closed, flag
// cleared, one toast, and a completion after the call has returned.
TEST_F(DownloadTest, AnAddressThatIsNotAWebAddressSendsNoRequest) {
    const QString addresses[] = {
        "", "ftp://127.0.0.1/file.pdf", "file:///etc/passwd", "http://", "javascript:alert(1)", "downloads/x.pdf",
    };
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        server().clearRequests();
        toasts->shown.clear();
        flag().set(true);
        auto value = std::make_shared<Observable<double>>(0.0);
        // Opened by the test and handed to the download, which from then on has to close it.
        const downloads::ProgressDialog dialog = calls.showDownloadProgress(value);
        ASSERT_EQ(stack().names(), QStringList{DownloadProgressDialog::popupName});

        const auto outcome = download(address, "pdf", true, {}, dialog);
        EXPECT_FALSE(outcome->file);
        EXPECT_TRUE(server().requests().empty());
        EXPECT_EQ(stack().count(), 0) << "the progress dialog stayed open";
        EXPECT_FALSE(flag().value());
        expectOneErrorToast();
        EXPECT_TRUE(chooser.asked.empty());
    }
}

TEST_F(DownloadTest, TheTemporaryFileHasASanitisedNameInAPrivateDirectory) {
    struct Case {
        const char* path;
        const char* extension;
        const char* fileName;
    };
    // The name is cut at its first dot and the caller's extension is added, so bill.2024.pdf
    // becomes bill.pdf. A name that starts with a dot has nothing left before it and becomes
    // download. Encoded slashes are decoded before the last segment is taken, which leaves passwd,
    // and a query plays no part.
    const Case cases[] = {
        {"/downloads/bill.2024.pdf", "pdf", "bill.pdf"},
        {"/downloads/a b;c.xlsx", "xlsx", "a_b_c.xlsx"},
        {"/downloads/../../etc/passwd", "xlsx", "passwd.xlsx"},
        {"/downloads/..%2F..%2Fetc%2Fpasswd", "zip", "passwd.zip"},
        {"/downloads/.profile", "pdf", "download.pdf"},
        {"/downloads/report.pdf?name=../../x.sh", "pdf", "report.pdf"},
        {"/downloads/Rechnung-M%C3%A4rz_1.pdf", "pdf", "Rechnung-M\u00e4rz_1.pdf"},
    };
    const QString root = downloads::Downloader::shared().directory();
    ASSERT_FALSE(root.isEmpty());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    // Masks out the owner's bits; a single right left for the group or for others makes the result
    // differ from none.
    EXPECT_EQ(QFileInfo(root).permissions() & others, QFile::Permissions()) << "the directory is not private";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        chooser.asked.clear();
        // The client sends dot segments resolved: this is the file such an address reaches.
        server().queue({{"method", "GET"}, {"path", "/etc/passwd"}, {"body", std::string(4096, 'p')}});
        const auto outcome = download(rest(QString::fromUtf8(c.path)), c.extension);
        ASSERT_TRUE(outcome->file);
        const QFileInfo file(*outcome->file);
        EXPECT_EQ(file.fileName(), QString::fromUtf8(c.fileName));
        // The slash at the end matters: without it a neighbouring directory whose name merely
        // begins like the root would pass.
        EXPECT_TRUE(file.absoluteFilePath().startsWith(QFileInfo(root).absoluteFilePath() + "/"));
        // The queued body has the same size as the files the server makes up by itself, so one
        // check fits each case.
        EXPECT_EQ(file.size(), 4096);
        ASSERT_EQ(chooser.asked.size(), 1u);
        EXPECT_EQ(chooser.asked[0].title, "Please select an output file:");
        EXPECT_EQ(chooser.asked[0].suggestedName, QString::fromUtf8(c.fileName));
    }
}

TEST_F(DownloadTest, ACallerWithoutTheFlagAlwaysGetsTheSaveDialog) {
    QTemporaryDir target;
    const QString existing = target.filePath("existing.pdf");
    struct Case {
        const char* name;
        // The flag is set by someone else and not handed over, so it must come out of the download
        // as it went in.
        bool flagSetElsewhere;
        std::optional<QString> pick;
        bool copied;
    };
    const Case cases[] = {
        {"a new file", false, target.filePath("new.pdf"), true},
        {"an existing file is replaced", true, existing, true},
        {"cancelled", false, std::nullopt, false},
        {"a folder that does not exist: the copy fails quietly", true, target.filePath("missing/x.pdf"), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Written again for each case so that the replaced file is sure to hold other bytes
            // beforehand. The inner block closes the file, and so flushes it, before the download
            // starts.
            QFile old(existing);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("an older file, longer than nothing");
        }
        chooser.asked.clear();
        chooser.pick = c.pick;
        flag().set(c.flagSetElsewhere);
        const auto outcome = download(rest(QStringLiteral("/downloads/bill-%1.pdf").arg(++n)), "pdf");
        // The completion brings the temporary file whatever became of the copy: cancelling the
        // dialog or a copy that fails does not make the download a failure, and no toast is shown
        // for it.
        ASSERT_TRUE(outcome->file);
        EXPECT_TRUE(QFileInfo::exists(*outcome->file));
        ASSERT_EQ(chooser.asked.size(), 1u);
        EXPECT_EQ(chooser.asked[0].suggestedName, QStringLiteral("bill-%1.pdf").arg(n));
        EXPECT_EQ(flag().value(), c.flagSetElsewhere) << "a flag not handed over is not the download's";
        if (c.copied) {
            EXPECT_EQ(contentsOf(*c.pick), contentsOf(*outcome->file));
        } else if (c.pick) {
            EXPECT_FALSE(QFileInfo::exists(*c.pick));
        }
        EXPECT_TRUE(toasts->shown.empty());
    }
}

// The flag is handed over here, in contrast to the test above. Clearing it midway makes the
// download complete without a file and without a question, but also without an error toast, since
// the user asked for it.
TEST_F(DownloadTest, AHandedOverFlagDecidesWhetherTheSaveDialogFollows) {
    struct Case {
        const char* name;
        bool clearedDuringTheDownload;  // what Escape does
    };
    for (const Case& c : {Case{"still set at the end", false}, Case{"cleared by Escape meanwhile", true}}) {
        SCOPED_TRACE(c.name);
        chooser.asked.clear();
        flag().set(true);
        // Runs on the first progress report, so the flag is cleared while the download is still
        // out. The choice is copied into the callback, the rest is captured by reference.
        auto progress = [&, clear = c.clearedDuringTheDownload](double) {
            if (clear) flag().set(false);
        };
        const auto outcome = download(rest("/downloads/trades.xlsx"), "xlsx", true, progress);
        EXPECT_EQ(outcome->file.has_value(), !c.clearedDuringTheDownload);
        EXPECT_EQ(chooser.asked.size(), c.clearedDuringTheDownload ? 0u : 1u);
        EXPECT_FALSE(flag().value());
        EXPECT_TRUE(toasts->shown.empty());
    }
}

TEST_F(DownloadTest, ProgressIsTheFractionReceivedWhileTheTotalIsKnown) {
    struct Case {
        const char* name;
        const char* path;
        bool knownTotal;
    };
    const Case cases[] = {
        {"with a length", "/downloads/big.zip?size=300000", true},
        {"without a length", "/downloads/nolength/big.zip?size=300000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto value = std::make_shared<Observable<double>>(0.0);
        const downloads::ProgressDialog dialog = calls.showDownloadProgress(value);
        bool sawSpinning = false;
        // The dialog has closed by the time download() returns, so how it looked can only be noted
        // while the value changes.
        value->listen(nullptr, [&](const double&) {
            if (DownloadProgressDialog* shown = shownDialog()) sawSpinning = sawSpinning || shown->isIndeterminate();
        });
        std::vector<double> fractions;
        const auto outcome = download(rest(c.path), "zip", false, [&](double f) { fractions.push_back(f); }, dialog);
        ASSERT_TRUE(outcome->file);
        EXPECT_EQ(QFileInfo(*outcome->file).size(), 300000);
        EXPECT_EQ(stack().count(), 0) << "the dialog outlived the download";
        // With 300000 bytes announced, 150000 received would be reported as 0.5. The fractions
        // never fall, start above zero and end at exactly 1.0. Without an announced length the
        // callback is not called at all; the shared value is set to unknownTotal instead, which
        // makes the dialog spin.
        if (c.knownTotal) {
            ASSERT_FALSE(fractions.empty());
            EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
            EXPECT_GT(fractions.front(), 0.0);
            EXPECT_EQ(fractions.back(), 1.0);
            EXPECT_FALSE(sawSpinning);
        } else {
            EXPECT_TRUE(fractions.empty()) << "a fraction of an unknown total";
            EXPECT_EQ(value->value(), downloads::unknownTotal);
            EXPECT_TRUE(sawSpinning);
        }
    }
}

// The same 401 means two things: from the REST server it ends the session and leads to the sign-in
// route, from another host it is a failed download like others.
TEST_F(DownloadTest, TheRestServersStatusPolicyAppliesToItsFiles) {
    struct Case {
        const char* name;
        bool restOrigin;
    };
    for (const Case& c : {Case{"the REST server: its session ends", true}, Case{"another host: a plain failure", false}}) {
        SCOPED_TRACE(c.name);
        // The first case leaves the application on the sign-in route, so each case starts over
        // from the dashboard with a session that has not expired.
        core->router().offAllNamed(routes::dashboard);
        core->state().isSessionExpired = false;
        toasts->shown.clear();
        server().queue({{"method", "GET"}, {"path", "/downloads/expired.pdf"}, {"status", 401}, {"body", "no"}});
        // Waits on this signal because the REST server's case brings no completion, which is also
        // why the download() helper does not serve here. The spy exists before the call, so the
        // signal cannot be missed.
        QSignalSpy ended(&downloads::Downloader::shared(), &downloads::Downloader::ended);
        bool done = false;
        const QString path = QStringLiteral("/downloads/expired.pdf");
        calls.downloadFilefromUrl(c.restOrigin ? rest(path) : other(path), "pdf", &context,
                                  [&](std::optional<QString>) { done = true; });
        ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
        if (c.restOrigin) {
            EXPECT_EQ(core->router().currentRoute(), routes::signIn);
            EXPECT_FALSE(done) << "a completion for a session that has ended";
            ASSERT_EQ(toasts->shown.size(), 1u);
            EXPECT_EQ(toasts->shown[0].message, "Your access token has been expired.");
        } else {
            EXPECT_EQ(core->router().currentRoute(), routes::dashboard);
            EXPECT_TRUE(done);
            expectOneErrorToast();
        }
    }
}

// The body is compared as text, not as parsed JSON, so the order of the keys is part of what is
// checked.
TEST_F(DownloadTest, TheTradeSpreadsheetBodyIsSentInOrder) {
    struct Case {
        const char* name;
        std::optional<Num> exchangeId;
        std::optional<Num> symbolId;
        std::optional<QString> tradeStatusFilter;
        std::optional<Num> userId;
        const char* body;
    };
    // A filter left out keeps its key in the body, with null for tradeStatusFilter, while an id of
    // -1 goes out as the plain number. The order type filter is null in each case, as the call
    // takes no argument for it.
    const Case cases[] = {
        {"every filter", Num::integer(2), Num::integer(2101), QString("executed"), Num::integer(8),
         R"({"status":"executed","page":1,"limit":10000,"search":"","userId":8,"symbolId":2101,"exchangeId":2,)"
         R"("startDate":"2026-12-01","endDate":"2026-12-14","orderTypeFilter":null,"tradeStatusFilter":"executed",)"
         R"("tradeTypeFilter":"buy"})"},
        {"none", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         R"({"status":"executed","page":1,"limit":10000,"search":"","userId":"","symbolId":"","exchangeId":"",)"
         R"("startDate":"2026-12-01","endDate":"2026-12-14","orderTypeFilter":null,"tradeStatusFilter":null,)"
         R"("tradeTypeFilter":"buy"})"},
        {"ALL", Num::integer(-1), Num::integer(-1), QString(""), Num::integer(-1),
         R"({"status":"executed","page":1,"limit":10000,"search":"","userId":-1,"symbolId":-1,"exchangeId":-1,)"
         R"("startDate":"2026-12-01","endDate":"2026-12-14","orderTypeFilter":null,"tradeStatusFilter":"",)"
         R"("tradeTypeFilter":"buy"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().reset();
        // Signs in again after each reset. The sign-in request does not disturb the count below,
        // which looks at one path only.
        signIn();
        // The reply is not needed here; the file it names is refused so nothing else follows.
        server().queue({{"method", "POST"}, {"path", "/api/v1/trade/list/excel"}, {"body", {{"meta", {{"message", "x"}}}}}});
        bool done = false;
        // Mind the order of the dates: the end date is the first argument and the start date the
        // fourth.
        calls.TradeExcelDownloadCall("2026-12-14", c.exchangeId, false, "2026-12-01", c.symbolId, c.tradeStatusFilter,
                                     "buy", c.userId, &context, [&](std::optional<S::TradeExcelDownloadModel>) { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        const json log = server().requests("/api/v1/trade/list/excel");
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].value("method", ""), "POST");
        EXPECT_EQ(log[0].value("body", ""), c.body);
        // The queued reply names no file, so an error toast follows. Waiting for it here keeps it
        // from turning up in the next case.
        ASSERT_TRUE(waitUntil([&] { return !toasts->shown.empty(); }));
        toasts->shown.clear();
    }
}

TEST_F(DownloadTest, TheTradeSpreadsheetDownloadsWithItsDialog) {
    signIn();
    flag().set(true);
    QTemporaryDir target;
    chooser.pick = target.filePath("trades.xlsx");
    std::optional<S::TradeExcelDownloadModel> reply;
    bool done = false;
    // Follows one spreadsheet from the request to the saved copy. The dialog is opened inside this
    // call, before the event loop has run.
    calls.TradeExcelDownloadCall("", std::nullopt, true, "", std::nullopt, std::nullopt, "", std::nullopt, &context,
                                 [&](std::optional<S::TradeExcelDownloadModel> r) {
                                     reply = std::move(r);
                                     done = true;
                                 });
    // Open before anything was sent.
    ASSERT_EQ(stack().names(), QStringList{DownloadProgressDialog::popupName});
    ASSERT_NE(shownDialog(), nullptr);
    EXPECT_EQ(shownDialog()->text(), "Please wait...");
    ASSERT_EQ(dialogValues.size(), 1u);
    std::vector<double> values;
    // Attached before the event loop runs again, so it hears the changes that the reply and the
    // file bring.
    dialogValues[0]->listen(nullptr, [&](const double& v) { values.push_back(v); });
    // Two waits are needed: `done` marks the reply that names the file, and the signal marks the
    // end of the file's own download.
    QSignalSpy ended(&downloads::Downloader::shared(), &downloads::Downloader::ended);

    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(reply && reply->data && reply->data->excelUrl);
    const QString address = rest("/downloads/trades-1.xlsx");
    EXPECT_EQ(*reply->data->excelUrl, address);
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));

    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 1.0);
    EXPECT_EQ(stack().count(), 0);
    EXPECT_FALSE(flag().value());
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_EQ(chooser.asked[0].title, "Please select an output file:");
    EXPECT_EQ(chooser.asked[0].suggestedName, "trades-1.xlsx");
    EXPECT_EQ(contentsOf(*chooser.pick), server().send("GET", "/downloads/trades-1.xlsx").body);
    // The comparison just above fetched the same path, so the log may hold two requests; the first
    // is the download's.
    const json fileLog = server().requests("/downloads/trades-1.xlsx");
    ASSERT_GE(fileLog.size(), 1u);
    EXPECT_TRUE(hasHeader(fileLog[0], "Authorization")) << "the REST server's own file carries the session";
    EXPECT_TRUE(toasts->shown.empty());
}

TEST_F(DownloadTest, EscapeDuringTheTradeSpreadsheetDownloadOffersNoSaveDialog) {
    signIn();
    flag().set(true);
    QSignalSpy ended(&downloads::Downloader::shared(), &downloads::Downloader::ended);
    calls.TradeExcelDownloadCall("", std::nullopt, true, "", std::nullopt, std::nullopt, "", std::nullopt, &context,
                                 [](std::optional<S::TradeExcelDownloadModel>) {});
    ASSERT_EQ(dialogValues.size(), 1u);
    bool escaped = false;
    dialogValues[0]->listen(nullptr, [&](const double& v) {
        // Acts once, on the first value above zero, which means that part of the file has arrived
        // and the download is truly under way.
        if (escaped || v <= 0) return;
        // What the main window's Escape does while the flag is set.
        escaped = true;
        flag().set(false);
        stack().closeTop();
    });
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_TRUE(escaped);
    EXPECT_TRUE(chooser.asked.empty());
    // The dialog was closed by Escape already, so the end of the download must cope with finding
    // nothing left to close.
    EXPECT_EQ(stack().count(), 0);
    EXPECT_FALSE(flag().value());
    EXPECT_TRUE(toasts->shown.empty());
    // The file came in all the same and stays where it was downloaded.
    QDirIterator files(downloads::Downloader::shared().directory(), {"trades-1.xlsx"}, QDir::Files,
                       QDirIterator::Subdirectories);
    ASSERT_TRUE(files.hasNext());
    // The length matches a direct fetch: Escape drops the save dialog, not the transfer.
    EXPECT_EQ(QFileInfo(files.next()).size(), server().send("GET", "/downloads/trades-1.xlsx").body.size());
}

// Each case breaks the chain at another point, from the refused request to the redirected file,
// and expects the same end: dialog closed, flag cleared, one error toast and no save dialog.
TEST_F(DownloadTest, EveryFailureOfTheTradeSpreadsheetEndsItsBusyState) {
    struct Case {
        const char* name;
        json excelReply;  // queued for the request; null: the stand-in's own answer
        json fileReply;   // queued for the file; null: the stand-in's own answer
        // Whether the caller still gets a decoded reply. A reply without an address, or without
        // data, does decode; the failure comes only when there is nothing to download.
        bool decodes;
        // Requests for files that reach this server. It is 0 where the reply points at another
        // port, because that attempt never arrives here.
        int fileRequests;
    };
    const std::string port = std::to_string(server().restPort());
    const Case cases[] = {
        {"the request is refused", {{"status", 500}, {"body", "oops"}}, nullptr, false, 0},
        {"the reply does not read", {{"body", "<html>"}, {"contentType", "text/html"}}, nullptr, false, 0},
        {"no address in the reply", {{"body", {{"meta", {{"message", "ok"}}}, {"data", json::object()}, {"statusCode", 200}}}},
         nullptr, true, 0},
        {"no data in the reply", {{"body", {{"meta", {{"message", "ok"}}}, {"statusCode", 200}}}}, nullptr, true, 0},
        {"the file is missing", nullptr, {{"status", 404}, {"body", "missing"}}, true, 1},
        {"the file's host refuses", {{"body", {{"data", {{"excelUrl", "http://127.0.0.1:9/trades.xlsx"}}}}}}, nullptr,
         true, 0},
        {"a redirect off the REST server",
         nullptr,
         {{"status", 302}, {"headers", {{"Location", "http://localhost:" + port + "/downloads/elsewhere.xlsx"}}}},
         true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().reset();
        signIn();
        toasts->shown.clear();
        chooser.asked.clear();
        if (!c.excelReply.is_null()) {
            // The table holds only what differs between cases; the method and path that make the
            // reply match are added to a copy.
            json q = c.excelReply;
            q["method"] = "POST";
            q["path"] = "/api/v1/trade/list/excel";
            server().queue(q);
        }
        if (!c.fileReply.is_null()) {
            json q = c.fileReply;
            q["method"] = "GET";
            q["path"] = "/downloads/trades-1.xlsx";
            server().queue(q);
        }
        flag().set(true);
        bool done = false;
        bool decoded = false;
        calls.TradeExcelDownloadCall("", std::nullopt, true, "", std::nullopt, std::nullopt, "", std::nullopt, &context,
                                     [&](std::optional<S::TradeExcelDownloadModel> r) {
                                         done = true;
                                         decoded = r.has_value();
                                     });
        ASSERT_EQ(stack().names(), QStringList{DownloadProgressDialog::popupName});
        // Waits for the toast rather than for `done`, since a failure of the file comes after the
        // reply has already been delivered.
        ASSERT_TRUE(waitUntil([&] { return !toasts->shown.empty(); }));
        EXPECT_TRUE(done);
        EXPECT_EQ(decoded, c.decodes);
        EXPECT_EQ(stack().count(), 0) << "the progress dialog stayed open";
        EXPECT_FALSE(flag().value());
        expectOneErrorToast();
        EXPECT_TRUE(chooser.asked.empty());
        int fileRequests = 0;
        for (const json& r : server().requests()) {
            // Finding the prefix at position 0 means the path starts with it. A followed redirect
            // would be counted too, because the other host name leads to the same server.
            if (r.value("path", "").rfind("/downloads/", 0) == 0) ++fileRequests;
        }
        EXPECT_EQ(fileRequests, c.fileRequests);
        EXPECT_TRUE(server().requests("/downloads/elsewhere.xlsx").empty());
    }
}

TEST(DownloadNames, TheBaseNameIsTheLastSegmentUpToItsFirstDotAndSafe) {
    struct Case {
        const char* address;
        const char* extension;
        const char* suggested;
    };
    // The extension comes from the argument and not from the address, so an address ending in exe
    // still gives a pdf name. Characters such as an encoded line break, a zero byte or a backslash
    // each become one underscore, while letters beyond ASCII stay. An address with no last segment
    // gives download.
    const Case cases[] = {
        {"http://h/files/bill.2024.pdf", "pdf", "bill.pdf"},
        {"https://h/a b;c.xlsx", "xlsx", "a_b_c.xlsx"},
        {"http://h/../../etc/passwd", "zip", "passwd.zip"},
        {"http://h/x/..%2F..%2Fetc%2Fpasswd", "zip", "passwd.zip"},
        {"http://h/dir/", "pdf", "download.pdf"},
        {"http://h", "pdf", "download.pdf"},
        {"http://h/.hidden", "pdf", "download.pdf"},
        {"http://h/trades-1.xlsx?x=../y.sh#z.exe", "xlsx", "trades-1.xlsx"},
        {"http://h/new%0Aline%00nul.pdf", "pdf", "new_line_nul.pdf"},
        {"http://h/a%5Cb.pdf", "pdf", "a_b.pdf"},
        {"http://h/M%C3%A4rz.pdf", "pdf", "M\u00e4rz.pdf"},
        {"http://h/%E2%80%AEfdp.exe", "pdf", "_fdp.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(downloads::suggestedName(QUrl(QString::fromUtf8(c.address)), c.extension), QString::fromUtf8(c.suggested));
    }
    // The limit is 100 characters: 300 go in and the rest is cut off.
    EXPECT_EQ(downloads::sanitisedName(QString(300, QLatin1Char('a'))).size(), 100) << "a name too long for a disk";
}

}  // namespace

}  // namespace download_test
