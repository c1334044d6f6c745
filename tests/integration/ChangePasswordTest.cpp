#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include "app/AppWindow.h"
#include "core/AppCore.h"
#include "model/myUserListModelClass.h"
#include "net/AllApiCallService.h"
#include "net/ApiService.h"
#include "net/calls/Writes.h"
#include "support/RecordingToasts.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/shell/ChangePasswordController.h"
#include "ui/shell/ChangePasswordScreen.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

namespace change_password_test {

namespace {

using S = AllApiCallService;

constexpr const char* ownPath = "/api/v1/user/change-password";
constexpr const char* otherPath = "/api/v1/user/change-password-to-admin";
// An id other than -1 puts the window in its other-user form. The body then carries this id as a
// number, while the own change sends an empty string.
constexpr std::int64_t client1Id = 8;

// The recorder catches the toasts that would otherwise be shown in the window. It keeps them until
// they are cleared, so a test that counts toasts has to clear `shown` just before the step it
// looks at.
class ChangePasswordTest : public StandInTest {
protected:
    // The order counts. The core owns the router, the credentials and the state used further on,
    // so it comes first, and the sign-in comes last because it stores its token in the core. A
    // failed ASSERT returns from here, so no session is opened when the window never showed.
    void SetUp() override {
        StandInTest::SetUp();
        // Laid out in the faces the program shows.
        fonts::loadBundledFonts();
        Settings settings = testSettings(dir, &server());
        // A request without an answer ends after one second, well inside the 5000 ms that the
        // tests wait for an outcome.
        settings.restTimeoutMs = 1000;
        core = std::make_unique<AppCore>(settings);
        // Both names are registered before offAllNamed goes to one of them. The tests need no page
        // behind either.
        core->router().addRoute(routes::signIn, nullptr);
        core->router().addRoute(routes::dashboard, nullptr);
        core->router().offAllNamed(routes::dashboard);
        window = std::make_unique<AppWindow>();
        window->resize(1280, 800);
        window->show();
        // Focus, keys and clicks are sent to widgets of this window, so it has to be on screen
        // before a test body starts.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), startUpBoundMs)) << "the main window was not shown";
        // After the window: toasts come here, not to its layer.
        toasts = std::make_unique<RecordingToasts>();
        signIn("admin1", "Demo@123");
        // Starts each test with a profile that asks for no change, so the close button closes the
        // window unless the test sets the flag otherwise.
        setFirstLogin(false);
    }

    void TearDown() override {
        // The reverse of the order in SetUp, so the core outlives the window and the recorder that
        // were made after it.
        toasts.reset();
        window.reset();
        core.reset();
    }

    // A session of `user` against the stand-in; true when it signed in.
    bool signIn(const char* user, const char* password) {
        // The callback fills these two locals by reference, and the wait turns the asynchronous
        // call into a plain return value.
        bool done = false;
        std::optional<S::LoginModel> login;
        calls.signInCall(user, password, "", &context, [&](std::optional<S::LoginModel> r) {
            login = std::move(r);
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        // A refused login, one without a meta or one without a token returns false and leaves the
        // stored token as it was.
        if (!login || !login->isSuccess() || !login->meta || !login->meta->token) return false;
        core->credentials().setToken(*login->meta->token);
        return true;
    }

    // Replaces the whole own profile by one that holds just a name and the flag. With nullopt the
    // flag is absent, which the close button treats like true in the own window.
    void setFirstLogin(std::optional<bool> value) {
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->userName = QStringLiteral("admin1");
        profile->changePasswordOnFirstLogin = value;
        core->state().ownProfile = profile;
    }

    WindowStack& stack() { return window->windowStack(); }

    // Opens the window and waits until it shows.
    ChangePasswordScreen* open(std::int64_t userId = -1) {
        // The window just asked for is expected on top of the stack. If something other than a
        // floating dialog is there, the cast gives null and the caller's own ASSERT ends the test.
        popUpFunctions::showChangePasswordPopUp(userId);
        auto* frame = qobject_cast<FloatingDialog*>(stack().topMost());
        EXPECT_NE(frame, nullptr);
        if (!frame) return nullptr;
        // The frame may be placed some time after it was created. Clicks and size checks need its
        // final geometry.
        EXPECT_TRUE(waitUntil([&] { return frame->isPlaced(); }));
        return frame->findChild<ChangePasswordScreen*>();
    }

    // Goes through key events, as a user's typing does, and clears nothing first. A caller that
    // wants to replace a text has to empty the field itself, as the refusal test does.
    static void type(CustomTextField* field, const QString& text) {
        field->lineEdit()->setFocus();
        QTest::keyClicks(field->lineEdit(), text);
    }

    // Skips `current` when its row is hidden, so one helper serves both forms of the window. An
    // empty string types nothing and leaves the field blank.
    void fill(ChangePasswordScreen* screen, const QString& current, const QString& next, const QString& confirm) {
        if (screen->currentPasswordRow()->isVisible()) type(screen->currentPasswordField(), current);
        type(screen->newPasswordField(), next);
        type(screen->confirmPasswordField(), confirm);
    }

    // Taps Save and waits until the request, if any, has been answered.
    void save(ChangePasswordScreen* screen) {
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        // A save stopped by a check sends nothing, so the count is zero at once and the wait ends
        // straight away. On a timeout the ASSERT leaves this helper only; the test itself goes on.
        ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 0; }, 5000));
        // Lets events queued by the click or by the answer run before the caller looks at toasts
        // and windows.
        flushEvents();
    }

    void clickClose(ChangePasswordScreen* screen) {
        // The button is looked up by its object name, so the name has to stay in step with the one
        // the screen sets.
        auto* close = screen->findChild<QToolButton*>(QStringLiteral("closeButton"));
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
    }

    bool windowOpen() const { return window->windowStack().count() > 0; }
    bool controllerRegistered() const { return core->registry().isRegistered<ChangePasswordController>(); }

    // Points into `shown`, so ask again after each step and do not keep the pointer across a clear
    // or a new toast. Null means that no toast came since the last clear.
    const ToastRequest* lastToast() const { return toasts->shown.empty() ? nullptr : &toasts->shown.back(); }

    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<AppWindow> window;
    std::unique_ptr<RecordingToasts> toasts;
    S calls;
    QObject context;
};

// Each row expects one warning, and rows with two blank texts show the order of the checks: with a
// blank new password and an empty confirmation, the new password is the one reported. A stopped
// save sends nothing on either path, keeps the window open and leaves the button idle.
TEST_F(ChangePasswordTest, EachCheckStopsSaveWithItsWarning) {
    struct Case {
        std::int64_t userId;
        const char* current;
        const char* next;
        const char* confirm;
        QString message;
    };
    // The rows for client1Id leave the current password empty and still reach the later checks, so
    // it is asked for in the own window alone. The comparison minds case: Fresh@123 and fresh@123
    // differ.
    const Case cases[] = {
        {-1, "", "Fresh@123", "Fresh@123", ChangePasswordController::enterCurrentPassword},
        {-1, "   ", "Fresh@123", "Fresh@123", ChangePasswordController::enterCurrentPassword},
        {-1, "Demo@123", "", "Fresh@123", ChangePasswordController::enterPassword},
        {-1, "Demo@123", "  ", "", ChangePasswordController::enterPassword},
        {-1, "Demo@123", "Fresh@123", "", ChangePasswordController::confirmPassword},
        {-1, "Demo@123", "Fresh@123", " ", ChangePasswordController::confirmPassword},
        {-1, "Demo@123", "Fresh@123", "Fresh@124", ChangePasswordController::passwordsDiffer},
        {client1Id, "", "", "", ChangePasswordController::enterPassword},
        {client1Id, "", "Fresh@123", "", ChangePasswordController::confirmPassword},
        {client1Id, "", "Fresh@123", "fresh@123", ChangePasswordController::passwordsDiffer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.userId << " '" << c.current << "' '" << c.next << "' '" << c.confirm
                                        << "'");
        // A request or toast left over from the row before would decide this row's checks.
        server().clearRequests();
        toasts->shown.clear();
        ChangePasswordScreen* screen = open(c.userId);
        ASSERT_NE(screen, nullptr);
        fill(screen, c.current, c.next, c.confirm);
        save(screen);
        ASSERT_NE(lastToast(), nullptr);
        EXPECT_EQ(lastToast()->kind, ToastKind::Warning);
        EXPECT_EQ(lastToast()->message, c.message);
        EXPECT_TRUE(server().requests(ownPath).empty());
        EXPECT_TRUE(server().requests(otherPath).empty());
        EXPECT_TRUE(windowOpen());
        EXPECT_FALSE(screen->saveButton()->isLoading());
        // Closing the window has to unregister its controller as well, so the next row starts
        // without the texts of this one.
        stack().closeAll();
        EXPECT_FALSE(controllerRegistered());
    }
}

// Checks trimming twice: first in validateField on a controller filled by hand, then in the body
// the window sends. " Fresh@123" and "Fresh@123  " differ as typed but match once trimmed, so the
// save goes through with the bare text.
TEST_F(ChangePasswordTest, BlanksAroundTheTextsDoNotCountAndTheTrimmedTextsAreSent) {
    struct Case {
        std::int64_t userId;
        const char* current;
        const char* next;
        const char* confirm;
        const char* path;
        const char* body;
    };
    // Bodies are compared as text, so the order of the keys counts, and so does the type of
    // userId: an empty string for the own change, the number 8 for the other.
    const Case cases[] = {
        {-1, " Demo@123 ", " Fresh@123", "Fresh@123  ", ownPath,
         R"({"oldPassword":"Demo@123","newPassword":"Fresh@123","userId":"","changePasswordOnFirstLogin":false})"},
        {client1Id, "", "Client@1 ", " Client@1", otherPath,
         R"({"oldPassword":"","newPassword":"Client@1","userId":8,"changePasswordOnFirstLogin":false})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // This controller has no screen and is not the one the window uses. An empty text from
        // validateField means that no check failed.
        ChangePasswordController checks;
        checks.selectedUserId = c.userId;
        checks.currentPasswordController.set(c.current);
        checks.newPasswordController.set(c.next);
        checks.confirmPasswordController.set(c.confirm);
        EXPECT_EQ(checks.validateField(), QString());

        server().clearRequests();
        ChangePasswordScreen* screen = open(c.userId);
        ASSERT_NE(screen, nullptr);
        fill(screen, c.current, c.next, c.confirm);
        save(screen);
        const auto log = server().requests(c.path);
        // ASSERT, because the next lines read log[0].
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].value("method", ""), "POST");
        EXPECT_EQ(log[0].value("body", ""), c.body);
        ASSERT_NE(lastToast(), nullptr);
        EXPECT_EQ(lastToast()->kind, ToastKind::Success);
        EXPECT_EQ(lastToast()->message, QString("Password changed successfully"));
    }
}

// Three ways of getting no answer from the server itself, told with one and the same text. Each
// round then saves again in the same window, which shows that the failed try left the texts and
// the button usable.
TEST_F(ChangePasswordTest, NoReplySaysTheServerMayHaveActedAndSaveIsUsableAgain) {
    struct Failure {
        nlohmann::json reply;
        QString message;
    };
    // No answer of the server's own: the change may have been made, which the trader is told in its place.
    const QString unknown = ApiService::unknownOutcomeText(writes::changeOwnPassword());
    const Failure failures[] = {
        // A server error without the server's reply format: a gateway may have passed it on.
        {{{"status", 500}, {"body", "down"}, {"contentType", "text/plain"}}, unknown},
        // A page that is not the server's reply, whatever its status: something answered in its place.
        {{{"status", 200}, {"body", "<html>maintenance</html>"}, {"contentType", "text/html"}}, unknown},
        {{{"noAnswer", true}}, unknown},
    };
    for (const auto& [failure, message] : failures) {
        SCOPED_TRACE(failure.dump());
        ChangePasswordScreen* screen = open();
        ASSERT_NE(screen, nullptr);
        fill(screen, "Demo@123", "Fresh@123", "Fresh@123");
        // The table holds just the way of failing. The method and path that tie the reply to this
        // request are added to a copy.
        nlohmann::json queued = failure;
        queued["method"] = "POST";
        queued["path"] = ownPath;
        server().queue(queued);
        toasts->shown.clear();
        // Clicked directly and not through save(), because the busy state has to be seen while the
        // request is still out.
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(screen->saveButton()->isLoading()) << "busy while the request runs";
        ASSERT_TRUE(waitUntil([&] { return lastToast() != nullptr; }, 5000));
        EXPECT_EQ(lastToast()->kind, ToastKind::Error);
        EXPECT_EQ(lastToast()->message, message);
        // A failure told twice would still pass the checks on the last toast, so the number is
        // checked too.
        EXPECT_EQ(toasts->shown.size(), 1u);
        EXPECT_FALSE(screen->saveButton()->isLoading());
        EXPECT_TRUE(windowOpen());
        EXPECT_EQ(screen->newPasswordField()->text(), QString("Fresh@123"));
        EXPECT_TRUE(core->state().isChangePasswordPopupOpen);

        // Usable again: the next tap sends, and this time the stand-in answers.
        server().clearRequests();
        save(screen);
        EXPECT_EQ(server().requests(ownPath).size(), 1u);
        ASSERT_NE(lastToast(), nullptr);
        EXPECT_EQ(lastToast()->kind, ToastKind::Success);
        EXPECT_FALSE(windowOpen());
        // The save just made changed the password, yet the next round types the first one again as
        // its current password. The reset and the new sign-in give that round the same start.
        server().reset();
        ASSERT_TRUE(signIn("admin1", "Demo@123"));
    }
}

TEST_F(ChangePasswordTest, ARefusalShowsTheServersMessageAndKeepsTheTexts) {
    ChangePasswordScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    fill(screen, "Wrong@123", "Fresh@123", "Fresh@123");
    save(screen);
    ASSERT_NE(lastToast(), nullptr);
    EXPECT_EQ(lastToast()->kind, ToastKind::Error);
    EXPECT_EQ(lastToast()->message, QString("Old password is incorrect"));
    EXPECT_TRUE(windowOpen());
    EXPECT_TRUE(controllerRegistered());
    EXPECT_FALSE(screen->saveButton()->isLoading());
    EXPECT_EQ(screen->currentPasswordField()->text(), QString("Wrong@123"));
    EXPECT_EQ(screen->confirmPasswordField()->text(), QString("Fresh@123"));

    // Corrected, the same window saves.
    screen->currentPasswordField()->lineEdit()->clear();
    type(screen->currentPasswordField(), "Demo@123");
    save(screen);
    ASSERT_NE(lastToast(), nullptr);
    EXPECT_EQ(lastToast()->kind, ToastKind::Success);
    // Signing in with the new password shows that the second save changed the server's data and
    // did more than raise a toast.
    EXPECT_TRUE(signIn("admin1", "Fresh@123")) << "the stand-in took the new password";
}

// Follows the choice of text downwards: without a top-level message the meta's is shown, and
// without either a sentence is built from statusCode, so 422 ends up inside the toast.
TEST_F(ChangePasswordTest, ARefusalWithoutATopLevelMessageSaysTheMetasOrItsCode) {
    struct Case {
        const char* name;
        nlohmann::json body;
        QString toast;
    };
    const Case cases[] = {
        {"the meta's text", {{"statusCode", 400}, {"meta", {{"message", "m"}}}}, "m"},
        {"no text at all",
         {{"statusCode", 422}, {"meta", nlohmann::json::object()}},
         "Refused by the server (code 422)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The queued entry names no HTTP status. The refusal is told by the statusCode in the
        // body.
        server().queue({{"method", "POST"}, {"path", ownPath}, {"body", c.body}});
        ChangePasswordScreen* screen = open();
        ASSERT_NE(screen, nullptr);
        fill(screen, "Demo@123", "Fresh@123", "Fresh@123");
        toasts->shown.clear();
        save(screen);
        // A refusal never reads as silence.
        ASSERT_EQ(toasts->shown.size(), 1u);
        EXPECT_EQ(toasts->shown[0].kind, ToastKind::Error);
        EXPECT_EQ(toasts->shown[0].message, c.toast);
        EXPECT_FALSE(screen->saveButton()->isLoading());
        EXPECT_TRUE(windowOpen());
        // A refused save leaves the window open, so it is closed by its button before the next row
        // opens another.
        clickClose(screen);
        ASSERT_TRUE(waitUntil([&] { return !windowOpen(); }));
    }
}

// Told by the one rule of every write: the server's top-level text before its meta's.
TEST_F(ChangePasswordTest, SuccessClosesTheWindowWithTheServersText) {
    // Both texts are present and differ, so the toast shows which of them was taken.
    server().queue({{"method", "POST"},
                    {"path", ownPath},
                    {"body",
                     {{"meta", {{"message", "Meta says done"}}},
                      {"data", nullptr},
                      {"statusCode", 200},
                      {"message", "Top says done"}}}});
    ChangePasswordScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    // The registry holds the controller only while the window lives. After the successful save
    // this pointer must not be used.
    ChangePasswordController* c = core->registry().find<ChangePasswordController>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(core->state().isChangePasswordPopupOpen);
    fill(screen, "Demo@123", "Fresh@123", "Fresh@123");
    save(screen);
    ASSERT_NE(lastToast(), nullptr);
    EXPECT_EQ(lastToast()->kind, ToastKind::Success);
    EXPECT_EQ(lastToast()->message, QString("Top says done"));
    EXPECT_FALSE(windowOpen());
    EXPECT_FALSE(controllerRegistered());
    EXPECT_FALSE(core->state().isChangePasswordPopupOpen);
}

// A change the server made without a word of its own still says it was done.
TEST_F(ChangePasswordTest, ASuccessWithoutTheServersWordsSaysItWasDone) {
    server().queue({{"method", "POST"},
                    {"path", ownPath},
                    {"body", {{"meta", nlohmann::json::object()}, {"data", nullptr}, {"statusCode", 200}}}});
    ChangePasswordScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    fill(screen, "Demo@123", "Fresh@123", "Fresh@123");
    toasts->shown.clear();
    save(screen);
    ASSERT_EQ(toasts->shown.size(), 1u);
    EXPECT_EQ(toasts->shown[0].kind, ToastKind::Success);
    // doneText() belongs to the description of this write and fills in when the reply has neither
    // a top-level text nor one in its meta.
    EXPECT_EQ(toasts->shown[0].message, writes::changeOwnPassword().doneText());
    EXPECT_FALSE(windowOpen());
}

// The own window, with its extra current-password row, is 60 pixels taller than the other: 270
// against 210, at the same width of 420.
TEST_F(ChangePasswordTest, OwnAndAnotherUsersWindowsDifferInHeightAndFields) {
    struct Case {
        std::int64_t userId;
        QSize size;
        bool currentShown;
    };
    for (const Case& c : {Case{-1, {420, 270}, true}, Case{client1Id, {420, 210}, false}}) {
        SCOPED_TRACE(c.userId);
        ChangePasswordScreen* screen = open(c.userId);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(stack().topMost()->size(), c.size);
        EXPECT_EQ(stack().names().last(), QString("Change Password"));
        EXPECT_EQ(screen->currentPasswordRow()->isVisible(), c.currentShown);
        EXPECT_TRUE(screen->newPasswordField()->isVisible());
        EXPECT_TRUE(screen->confirmPasswordField()->isVisible());
        EXPECT_TRUE(screen->newPasswordField()->isObscured());
        EXPECT_EQ(screen->newPasswordField()->maxLength(), 20);
        // The id given to open() has to reach the controller, since the path and the fields depend
        // on it.
        EXPECT_EQ(core->registry().find<ChangePasswordController>()->selectedUserId, c.userId);
        stack().closeAll();
    }
}

// What fits depends on the font, which is why SetUp loads the bundled faces first: with another
// face a hint could be cut or a label wrap differently.
TEST_F(ChangePasswordTest, EveryRowShowsItsWholeLabelAndHintInsideTheWindow) {
    for (const std::int64_t userId : {std::int64_t{-1}, client1Id}) {
        SCOPED_TRACE(userId);
        ChangePasswordScreen* screen = open(userId);
        ASSERT_NE(screen, nullptr);
        QWidget* frame = stack().topMost();
        std::vector<CustomTextField*> fields = {screen->newPasswordField(), screen->confirmPasswordField()};
        // Added in the own window only. In the other one its row is hidden and the visibility
        // check below would fail.
        if (userId == -1) fields.insert(fields.begin(), screen->currentPasswordField());
        for (CustomTextField* field : fields) {
            SCOPED_TRACE(field->lineEdit()->hint().toStdString());
            ASSERT_TRUE(field->isVisible());
            EXPECT_EQ(field->lineEdit()->shownHint(), field->lineEdit()->hint());
            // mapTo gives the field's corner in the frame's coordinates, so the two rectangles can
            // be compared. One edge outside is enough to fail.
            EXPECT_TRUE(frame->rect().contains(QRect(field->mapTo(frame, QPoint(0, 0)), field->size())));
            // The row's label, whole (on two lines where it must, no word broken) and inside the window too.
            auto* label = field->parentWidget()->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
            // The search stayed with the row's direct children, so a label inside the field itself
            // is not taken for the row's own.
            ASSERT_NE(label, nullptr);
            EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->text().toStdString();
            // heightForWidth is the height the wrapped text needs at the width the label really
            // got. A lower label would lose its last line.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
            EXPECT_TRUE(frame->rect().contains(QRect(label->mapTo(frame, QPoint(0, 0)), label->size())));
        }
        EXPECT_TRUE(frame->rect().contains(
            QRect(screen->saveButton()->mapTo(frame, QPoint(0, 0)), screen->saveButton()->size())));
        stack().closeAll();
    }
}

// The button refuses when the window is for the own password and the profile does not plainly say
// false. A missing flag and a missing profile therefore count as "must change": -1 with nullopt
// refuses, -1 with false closes, and client1Id closes even with true.
TEST_F(ChangePasswordTest, TheCloseButtonRefusesOnlyWhileTheOwnPasswordMustChange) {
    struct Case {
        const char* name;
        bool hasProfile;
        std::optional<bool> firstLogin;
        std::int64_t userId;
        bool refuses;
    };
    const Case cases[] = {
        {"own, must change", true, true, -1, true},
        {"own, flag absent", true, std::nullopt, -1, true},
        {"own, no profile", false, std::nullopt, -1, true},
        {"own, no need", true, false, -1, false},
        {"another user's, own must change", true, true, client1Id, false},
        {"another user's, flag absent", true, std::nullopt, client1Id, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setFirstLogin(c.firstLogin);
        // setFirstLogin has just made a profile, so the case without one takes it away again.
        if (!c.hasProfile) core->state().ownProfile.reset();
        toasts->shown.clear();
        ChangePasswordScreen* screen = open(c.userId);
        ASSERT_NE(screen, nullptr);
        clickClose(screen);
        if (c.refuses) {
            ASSERT_NE(lastToast(), nullptr);
            EXPECT_EQ(lastToast()->kind, ToastKind::Warning);
            EXPECT_EQ(lastToast()->message, ChangePasswordController::changeAtFirstLogin);
            // A close could still be waiting in the event queue. Checking without this would pass
            // although the window was about to go.
            flushEvents();
            EXPECT_TRUE(windowOpen());
            EXPECT_TRUE(core->state().isChangePasswordPopupOpen);
            // closeAll does not go by the button's refusal, so it ends the window even while the
            // change is due.
            stack().closeAll();
        } else {
            EXPECT_TRUE(waitUntil([&] { return !windowOpen(); }));
            EXPECT_TRUE(toasts->shown.empty());
        }
        EXPECT_FALSE(controllerRegistered());
        EXPECT_FALSE(core->state().isChangePasswordPopupOpen);
    }
}

// A successful change has to lift the duty in the app state at once, without a new sign-in.
// Otherwise the next own window would refuse to close.
TEST_F(ChangePasswordTest, AfterAFirstLoginChangeTheCloseButtonWorks) {
    setFirstLogin(true);
    EXPECT_TRUE(ChangePasswordController::mustChangePasswordAtFirstLogin(core->state()));
    ChangePasswordScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    fill(screen, "Demo@123", "Fresh@123", "Fresh@123");
    save(screen);
    EXPECT_FALSE(windowOpen());
    EXPECT_FALSE(ChangePasswordController::mustChangePasswordAtFirstLogin(core->state()));

    toasts->shown.clear();
    // The first screen went with its window, so the pointer is taken anew.
    screen = open();
    ASSERT_NE(screen, nullptr);
    clickClose(screen);
    EXPECT_TRUE(waitUntil([&] { return !windowOpen(); }));
    EXPECT_TRUE(toasts->shown.empty());
}

TEST_F(ChangePasswordTest, TheOpenFlagAndTheControllerFollowTheWindowWhicheverWayItCloses) {
    // Three ways to close without the button. The flag and the registration have to end with the
    // window itself, whoever closes it. Each round also begins by checking that the one before
    // left the flag down.
    const std::function<void()> closers[] = {
        [&] { stack().closeTop(); },
        [&] { stack().closeAll(); },
        [&] { popUpFunctions::runCloseRule(); },
    };
    for (const auto& close : closers) {
        EXPECT_FALSE(core->state().isChangePasswordPopupOpen);
        ASSERT_NE(open(), nullptr);
        EXPECT_TRUE(core->state().isChangePasswordPopupOpen);
        EXPECT_TRUE(controllerRegistered());
        close();
        EXPECT_TRUE(waitUntil([&] { return !windowOpen(); }));
        EXPECT_FALSE(core->state().isChangePasswordPopupOpen);
        EXPECT_FALSE(controllerRegistered());
    }
}

TEST_F(ChangePasswordTest, AViewDestroyedWhileAFieldHasTheFocusRunsNoFocusHandler) {
    ChangePasswordScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    ChangePasswordController* c = core->registry().find<ChangePasswordController>();
    ASSERT_NE(c, nullptr);
    type(screen->newPasswordField(), "x");
    // The focus has to have reached the controller first; otherwise the checks after the delete
    // would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return c->newPasswordFocus(); }));
    // The fields drop the focus as they go, when the view has already stopped being one: nothing may
    // read it then, so the controller keeps what it last heard.
    delete screen;
    // Still true although the field is gone: the loss of focus during destruction was not passed
    // on.
    EXPECT_TRUE(c->newPasswordFocus());
    EXPECT_FALSE(c->currentPasswordFocus());
}

TEST_F(ChangePasswordTest, AClickOutsideDoesNotCloseTheWindow) {
    ASSERT_NE(open(), nullptr);
    // mouseClick delivers to the very widget it is given and does not look for what lies on top.
    // So one click goes to the main window and another to the widget that holds the dialog.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(stack().topMost()->parentWidget(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(windowOpen());
    EXPECT_TRUE(core->state().isChangePasswordPopupOpen);
}

}  // namespace

}  // namespace change_password_test
