/*
 * Checks the download progress dialog both as a bare widget and as a pop-up layer on the stack.
 * One observable number drives it: a test sets the number and reads the text, spinner and fraction
 * back on the next line without waiting, so the dialog has to update within set().
 */
#include "net/Downloads.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/widgets/DownloadProgressDialog.h"
#include "ui/widgets/FloatingDialog.h"

namespace download_progress_dialog_test {

namespace {

class DownloadProgressDialogTest : public UiFixture {
protected:
    // Unwraps the dialog from the frame on top of the stack. It gives nullptr when the top is
    // another kind of widget, so the dialog must be topmost where the result is dereferenced.
    DownloadProgressDialog* shown() {
        auto* frame = qobject_cast<FloatingDialog*>(stack().topMost());
        return frame ? qobject_cast<DownloadProgressDialog*>(frame->content()) : nullptr;
    }
};

TEST_F(DownloadProgressDialogTest, TheTextFollowsTheValue) {
    struct Case {
        double value;
        const char* text;
        bool spinning;
        double fraction;
    };
    // Percentages are cut, not rounded: 0.257 gives 25% and 0.999 gives 99%. Values above 1 are
    // held at 1. The rows run in order on one dialog, so the last proves that the spinner stops
    // again after an unknown total.
    const Case cases[] = {
        {0.0, "Please wait...", false, 0.0},
        {0.257, "Downloading...25%", false, 0.257},
        {0.999, "Downloading...99%", false, 0.999},
        {1.0, "Downloading...100%", false, 1.0},
        {1.7, "Downloading...100%", false, 1.0},
        {downloads::unknownTotal, "Downloading...", true, 0.0},
        {0.5, "Downloading...50%", false, 0.5},
    };
    auto value = std::make_shared<Observable<double>>(0.0);
    DownloadProgressDialog dialog(value);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DownloadProgressDialog::textFor(c.value), c.text);
        value->set(c.value);
        EXPECT_EQ(dialog.text(), c.text) << "the dialog did not follow the value";
        EXPECT_EQ(dialog.isIndeterminate(), c.spinning);
        EXPECT_DOUBLE_EQ(dialog.fraction(), c.fraction);
    }
}

TEST_F(DownloadProgressDialogTest, ItIsAModalLayerThatAClickBesideItDoesNotClose) {
    auto value = std::make_shared<Observable<double>>(0.0);
    const std::function<void()> close = DownloadProgressDialog::open(value);
    ASSERT_TRUE(close);
    ASSERT_EQ(stack().names(), QStringList{DownloadProgressDialog::popupName});
    auto* frame = qobject_cast<FloatingDialog*>(stack().topMost());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(waitUntil([&] { return frame->isPlaced(); }));
    auto* layer = qobject_cast<PopupLayer*>(frame->parentWidget());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->options().barrierColor, QColor(0, 0, 0, 64));
    EXPECT_EQ(shown()->text(), "Please wait...");

    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(stack().count(), 1);

    value->set(0.257);
    EXPECT_EQ(shown()->text(), "Downloading...25%");

    // Its closer closes only this dialog, however often it runs.
    stack().open(new QWidget, {});
    // The dialog now lies beneath a second, unnamed layer, so a closer that merely popped the top
    // would remove the wrong one.
    close();
    EXPECT_EQ(stack().count(), 1);
    EXPECT_EQ(stack().names(), QStringList{QString()});
    close();
    EXPECT_EQ(stack().count(), 1);
}

TEST_F(DownloadProgressDialogTest, WithoutAMainWindowNothingOpens) {
    window.reset();
    EXPECT_FALSE(DownloadProgressDialog::open(std::make_shared<Observable<double>>(0.0)));
}

}  // namespace

}  // namespace download_progress_dialog_test
