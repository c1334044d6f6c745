#include <QLabel>

#include "support/UiFixture.h"
#include "support/Wait.h"
#include "core/Toasts.h"

namespace {

class ToastTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        toasts().setDisplayMs(150);
    }

    QColor cardColour(ToastCard* card) {
        return card->grab().toImage().pixelColor(card->width() - 3, card->height() / 2);
    }
};

TEST_F(ToastTest, ToastsShowOneAtATimeInTheOrderAsked) {
    QStringList order;
    QObject::connect(&toasts(), &ToastHost::toastShown, window.get(),
                     [&](ToastCard* card) { order << card->request().message; });
    utilities::showWarningToast("first");
    utilities::showErrorToast("second");
    utilities::showSuccessToast("third");

    ASSERT_NE(toasts().visibleToast(), nullptr);
    EXPECT_EQ(toasts().visibleToast()->request().message, "first");
    EXPECT_EQ(toasts().pendingCount(), 2);

    EXPECT_EQ(order, QStringList({"first"}));
    ASSERT_TRUE(waitUntil([&] { return order.size() == 3; }, 3000));
    EXPECT_EQ(order, QStringList({"first", "second", "third"}));
    EXPECT_TRUE(waitUntil([&] { return toasts().visibleToast() == nullptr; }, 3000));
}

TEST_F(ToastTest, NothingShowsWhileToastsAreMuted) {
    state().isToastsMuted = true;
    utilities::showWarningToast("w");
    utilities::showWarningToast("w top", {.isFromTop = true});
    utilities::showErrorToast("e", {.isFromTop = true});
    utilities::showSuccessToast("s");
    EXPECT_EQ(toasts().visibleToast(), nullptr);
    EXPECT_EQ(toasts().pendingCount(), 0);

    state().isToastsMuted = false;
    utilities::showSuccessToast("back");
    ASSERT_NE(toasts().visibleToast(), nullptr);
    EXPECT_EQ(toasts().visibleToast()->request().message, "back");
}

TEST_F(ToastTest, OnlyABottomWarningCardRunsItsTapAction) {
    int taps = 0;
    utilities::showWarningToast("bottom", {.onTap = [&] { ++taps; }});
    utilities::showWarningToast("top", {.isFromTop = true, .onTap = [&] { ++taps; }});

    QTest::mouseClick(toasts().visibleToast(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);

    ASSERT_TRUE(waitUntil([&] { return toasts().visibleToast() && toasts().visibleToast()->request().isFromTop; }));
    QTest::mouseClick(toasts().visibleToast(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST_F(ToastTest, PlacementAndColourByVariant) {
    utilities::showSuccessToast("saved", {.bgColor = QColor(Qt::red)});
    ToastCard* bottom = toasts().visibleToast();
    ASSERT_NE(bottom, nullptr);
    // Bottom right, 15 % of the window wide, in the colour asked.
    EXPECT_EQ(bottom->width(), 1280 * 15 / 100);
    EXPECT_EQ(bottom->geometry().right(), 1280 - 16 - 1);
    EXPECT_EQ(bottom->geometry().bottom(), 800 - 16 - 1);
    EXPECT_EQ(cardColour(bottom).rgb(), QColor(Qt::red).rgb());

    ASSERT_TRUE(waitUntil([&] { return toasts().visibleToast() == nullptr; }));
    utilities::showSuccessToast("saved", {.bgColor = QColor(Qt::red), .isFromTop = true});
    ToastCard* top = toasts().visibleToast();
    ASSERT_NE(top, nullptr);
    // A full-width bar at the top, always blue.
    EXPECT_EQ(top->geometry(), QRect(0, 0, 1280, top->height()));
    EXPECT_EQ(cardColour(top).rgb(), QColor(0xFF2173FD).rgb());
}

TEST_F(ToastTest, CardSizesByKind) {
    utilities::showErrorToast("failed");
    EXPECT_EQ(toasts().visibleToast()->size(), QSize(1280 * 25 / 100, 50));
    ASSERT_TRUE(waitUntil([&] { return toasts().visibleToast() == nullptr; }));

    utilities::showWarningToast(QString("word ").repeated(200));
    const QSize warning = toasts().visibleToast()->size();
    EXPECT_EQ(warning.width(), 1280 * 25 / 100);
    EXPECT_GE(warning.height(), 50);
    EXPECT_LE(warning.height(), 100);
}

TEST_F(ToastTest, LongMessagesAreCutAtTheLineLimit) {
    QStringList tenLines;
    for (int i = 1; i <= 10; ++i) tenLines << QString("line %1").arg(i);
    const QString message = tenLines.join('\n');

    utilities::showWarningToast(message);
    const QString bottom = toasts().visibleToast()->shownText();
    EXPECT_EQ(bottom.split('\n').size(), 6);
    EXPECT_TRUE(bottom.startsWith("line 1\n"));
    EXPECT_TRUE(bottom.endsWith(QChar(0x2026)));
    ASSERT_TRUE(waitUntil([&] { return toasts().visibleToast() == nullptr; }));

    utilities::showWarningToast(message, {.isFromTop = true});
    EXPECT_EQ(toasts().visibleToast()->shownText().split('\n').size(), 3);
}

TEST_F(ToastTest, ServerTextIsShownAsPlainText) {
    utilities::showErrorToast("<b>bold</b>");
    auto* label = toasts().visibleToast()->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), "<b>bold</b>");
}

TEST(ElideToLinesTest, CutsByWidthAndKeepsShortTextWhole) {
    const QFont font;
    EXPECT_EQ(elideToLines("short", font, 400, 3), "short");
    const QString cut = elideToLines(QString("word ").repeated(100), font, 100, 2);
    EXPECT_EQ(cut.split('\n').size(), 2);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
    for (const QString& line : cut.split('\n')) EXPECT_LE(QFontMetrics(font).horizontalAdvance(line), 100);
}

}  // namespace
