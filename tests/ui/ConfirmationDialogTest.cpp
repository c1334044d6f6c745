/*
 * Checks how popups close and what runs when they do, by sending synthetic mouse events to widgets
 * and reading the window stack afterwards. Callbacks handed to each popup raise counters local to
 * the test, and repeated clicks or closes reveal a callback that runs twice. One test instead
 * follows a drag through the frame's opacity and position.
 */
#include <QPointer>
#include <QPushButton>

#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/Dialogs.h"

namespace confirmation_dialog_test {

namespace {

class ConfirmationDialogTest : public UiFixture {
protected:
    // The callbacks keep both pointers, so the counters must still exist when an answer is
    // clicked. Placement is awaited because tests read the frame's geometry straight away. The
    // checks are EXPECTs since gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    FloatingDialog* open(int* no, int* yes) {
        auto* frame = qobject_cast<FloatingDialog*>(utilities::showPermissionDialog(
            "Are you sure?", [no] { ++*no; }, [yes] { ++*yes; }));
        EXPECT_NE(frame, nullptr);
        EXPECT_TRUE(waitUntil([&] { return frame->isPlaced(); }));
        return frame;
    }
};

TEST_F(ConfirmationDialogTest, AClickOutsideClosesItWithoutRunningEitherAction) {
    int no = 0, yes = 0;
    FloatingDialog* frame = open(&no, &yes);
    ASSERT_EQ(stack().count(), 1);
    EXPECT_EQ(stack().topMost(), frame);

    // The point is near the parent's corner, away from the centred frame. The count is read with
    // no wait, so the close has to happen within the click.
    QTest::mouseClick(frame->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(stack().count(), 0);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(yes, 0);
}

TEST_F(ConfirmationDialogTest, EitherAnswerClosesOnlyTheConfirmationThenRunsItsActionOnce) {
    for (const bool answerYes : {false, true}) {
        SCOPED_TRACE(answerYes ? "Yes" : "No");
        // The window the question was asked over.
        auto* beneath = new QWidget;
        beneath->resize(400, 300);
        stack().open(beneath);

        int no = 0, yes = 0;
        // No count can be -1, so an action that never ran also fails the check for 1.
        int openWhenActing = -1;
        auto* frame = qobject_cast<FloatingDialog*>(utilities::showPermissionDialog(
            "Are you sure?",
            [&] {
                ++no;
                // Sampled inside the action: 2 would mean the confirmation was still open, 1 that
                // only the window beneath is left.
                openWhenActing = stack().count();
            },
            [&] {
                ++yes;
                openWhenActing = stack().count();
            }));
        ASSERT_NE(frame, nullptr);
        auto* content = qobject_cast<ConfirmationContent*>(frame->content());
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->noButton()->text(), "No");
        EXPECT_EQ(content->yesButton()->text(), "Yes");
        EXPECT_EQ(content->yesButton()->size(), QSize(120, 35));
        ASSERT_EQ(stack().count(), 2);

        // A QPointer turns null when its button is destroyed, so the test can tell that the button
        // outlived the close before clicking it again.
        QPointer<QPushButton> button = answerYes ? content->yesButton() : content->noButton();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(stack().isOpen(frame));
        EXPECT_TRUE(stack().isOpen(beneath));
        // The action ran with the confirmation already closed.
        EXPECT_EQ(openWhenActing, 1);
        EXPECT_EQ(yes, answerYes ? 1 : 0);
        EXPECT_EQ(no, answerYes ? 0 : 1);

        // A second tap already on its way when the first closed it.
        ASSERT_FALSE(button.isNull());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(yes, answerYes ? 1 : 0);
        EXPECT_EQ(no, answerYes ? 0 : 1);
        EXPECT_TRUE(stack().isOpen(beneath));
        EXPECT_EQ(stack().count(), 1);
        // Empties the stack so that the next answer again starts from two open windows.
        stack().closeAll();
    }
}

TEST_F(ConfirmationDialogTest, ItShowsCentredAndDimsWhileDragged) {
    int no = 0, yes = 0;
    FloatingDialog* frame = open(&no, &yes);
    const QPoint centre = frame->geometry().center();
    EXPECT_NEAR(centre.x(), 640, 1);
    EXPECT_NEAR(centre.y(), 400, 1);
    EXPECT_DOUBLE_EQ(frame->opacity(), 1.0);

    const QPoint grab(frame->width() / 2, 8);
    QTest::mousePress(frame, Qt::LeftButton, {}, grab);
    QTest::mouseMove(frame, grab + QPoint(30, 20));
    EXPECT_TRUE(frame->isDragging());
    EXPECT_DOUBLE_EQ(frame->opacity(), 0.8);
    QTest::mouseRelease(frame, Qt::LeftButton, {}, grab + QPoint(30, 20));
    EXPECT_FALSE(frame->isDragging());
    // It fades back rather than jumping.
    EXPECT_LT(frame->opacity(), 1.0);
    EXPECT_TRUE(waitUntil([&] { return frame->opacity() == 1.0; }));
    EXPECT_NE(frame->geometry().center(), centre);
}

TEST_F(ConfirmationDialogTest, CloseHooksRunOnceWhicheverWayAPopupCloses) {
    // Keeps counting across the three paths, so the totals must read 1, 2, 3; a hook run twice on
    // the first path would give 2.
    int hooks = 0;
    for (int path = 0; path < 3; ++path) {
        PopupOptions options;
        options.onClose = [&] { ++hooks; };
        auto* content = new QWidget;
        content->resize(100, 100);
        stack().open(content, options);
        switch (path) {
            case 0: stack().close(content); break;
            case 1: QTest::mouseClick(content->parentWidget(), Qt::LeftButton, {}, QPoint(1, 1)); break;
            case 2: stack().closeAll(); break;
        }
        // The content is already closed here, and these repeats must not run its hook again.
        stack().close(content);
        stack().closeAll();
        EXPECT_EQ(hooks, path + 1) << "path " << path;
    }
}

}  // namespace

}  // namespace confirmation_dialog_test
