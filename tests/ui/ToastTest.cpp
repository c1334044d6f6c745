/*
 * Exercises the toast host and its cards: queue order and priority, muting, closing, tapping,
 * placement, size, text wrapping and the dropping of stale news. Requests enter through the
 * utilities show functions; the tests then read the visible card, the pending count or the
 * messages collected from the toastShown signal. One card shows at a time, so a test that needs to
 * inspect a new card first waits until visibleToast() is null. The fixture shortens the display
 * time to keep those waits brief, and the burst test also replaces the clock.
 */
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>

#include <functional>

#include <map>

#include "support/FakeTimeSource.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "core/Toasts.h"
#include "ui/widgets/Fonts.h"

namespace toast_test {

namespace {

class ToastTest : public UiFixture {
protected:
    void SetUp() override {
        // Cut and laid out in the faces the program shows.
        fonts::loadBundledFonts();
        UiFixture::SetUp();
        // A short display time lets tests that sit through several cards finish quickly. Tests
        // with many cards or a fake clock set their own value afterwards.
        toasts().setDisplayMs(150);
    }

    // Renders the card and samples it three pixels from the right edge at half height, to read the
    // background rather than the text in the middle.
    QColor cardColour(ToastCard* card) {
        return card->grab().toImage().pixelColor(card->width() - 3, card->height() / 2);
    }
};

TEST_F(ToastTest, ToastsShowOneAtATimeInTheOrderAsked) {
    // Filled as cards appear, so it records the order of showing and not the order of asking.
    QStringList order;
    QObject::connect(&toasts(), &ToastHost::toastShown, window.get(),
                     [&](ToastCard* card) { order << card->request().message; });
    utilities::showWarningToast("first");
    utilities::showErrorToast("second");
    utilities::showSuccessToast("third");

    ASSERT_NE(toasts().visibleToast(), nullptr);
    EXPECT_EQ(toasts().visibleToast()->request().message, "first");
    // The card on screen is not counted as pending: three asked, one shown, two waiting.
    EXPECT_EQ(toasts().pendingCount(), 2);

    // The signal for the first card has come without any wait, so a card asked for on an empty
    // screen shows within the call itself.
    EXPECT_EQ(order, QStringList({"first"}));
    ASSERT_TRUE(waitUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, QStringList({"first", "second", "third"}));
    EXPECT_TRUE(waitUntil([&] { return toasts().visibleToast() == nullptr; }));
}

// Words for loads the trader did not ask for wait behind the trader's own, each text once however often
// it is queued; the card on screen keeps its time, and two outcomes of two writes are both told.
TEST_F(ToastTest, TheTradersOwnWordsGoAheadOfBackgroundOnesQueuedTwiceShownOnce) {
    QStringList order;
    QObject::connect(&toasts(), &ToastHost::toastShown, window.get(),
                     [&](ToastCard* card) { order << card->request().message; });
    const auto background = [](const QString& text) { utilities::showWarningToast(text, {.background = true}); };
    // The screen is empty, so this one shows at once although it is a background toast. Its repeat
    // below matches the card on screen and is dropped.
    background("list A not updated");
    background("list B not updated");
    background("list A not updated");
    background("list B not updated");
    utilities::showErrorToast("Order: may have been carried out");
    background("list C not updated");
    utilities::showSuccessToast("Order placed");
    // Same words as the toast before it, but not marked as background, so both are shown.
    utilities::showSuccessToast("Order placed");

    ASSERT_NE(toasts().visibleToast(), nullptr);
    EXPECT_EQ(toasts().visibleToast()->request().message, "list A not updated") << "the card on screen stays";
    // Both conditions are needed, since a moment without a card while others still wait must not
    // end the wait.
    ASSERT_TRUE(waitUntil([&] { return toasts().visibleToast() == nullptr && toasts().pendingCount() == 0; }));
    // Eight requests give six cards: A keeps the screen, the three own toasts pass the waiting B,
    // then B and C follow in the order they were first asked.
    EXPECT_EQ(order, QStringList({"list A not updated", "Order: may have been carried out", "Order placed",
                                  "Order placed", "list B not updated", "list C not updated"}));
}

TEST_F(ToastTest, NothingShowsWhileToastsAreMuted) {
    state().isToastsMuted = true;
    utilities::showWarningToast("w");
    utilities::showWarningToast("w top", {.isFromTop = true});
    utilities::showErrorToast("e", {.isFromTop = true});
    utilities::showSuccessToast("s");
    // Muted toasts are discarded, not held back: nothing shows and nothing waits.
    EXPECT_EQ(toasts().visibleToast(), nullptr);
    EXPECT_EQ(toasts().pendingCount(), 0);

    state().isToastsMuted = false;
    utilities::showSuccessToast("back");
    ASSERT_NE(toasts().visibleToast(), nullptr);
    // The first card after unmuting is the new one, so none of the four muted requests came back.
    EXPECT_EQ(toasts().visibleToast()->request().message, "back");
}

// A toast without words tells nothing: whatever asks for one, none shows.
TEST_F(ToastTest, AToastWithoutTextNeverShows) {
    const std::function<void(const QString&)> shows[] = {
        [](const QString& t) { utilities::showWarningToast(t); },
        [](const QString& t) { utilities::showWarningToast(t, {.isFromTop = true}); },
        [](const QString& t) { utilities::showErrorToast(t); },
        [](const QString& t) { utilities::showErrorToast(t, {.isFromTop = true}); },
        [](const QString& t) { utilities::showSuccessToast(t); },
    };
    for (const auto& show : shows) {
        // A null string, an empty one and one of only whitespace all count as having no text.
        for (const QString& blank : {QString(), QStringLiteral(""), QStringLiteral("  \n")}) show(blank);
        EXPECT_EQ(toasts().visibleToast(), nullptr);
        EXPECT_EQ(toasts().pendingCount(), 0);
    }
    // A toast with words still shows straight away, so the blank requests left nothing behind that
    // blocks the host.
    utilities::showErrorToast("words");
    ASSERT_NE(toasts().visibleToast(), nullptr);
    EXPECT_EQ(toasts().visibleToast()->request().message, "words");
}

TEST_F(ToastTest, ClosingTheShownToastLetsItLeaveOnceAndLeavesTheWindows) {
    // With animations on, a closed card takes time to leave, which is what lets the second close
    // arrive while the first is still under way.
    toasts().setAnimationsEnabled(true);
    // A window in the stack serves as a witness: closing a toast must not close it.
    QWidget* open = stack().open(new QWidget);
    QStringList order;
    QObject::connect(&toasts(), &ToastHost::toastShown, window.get(),
                     [&](ToastCard* card) { order << card->request().message; });
    utilities::showWarningToast("first");
    utilities::showWarningToast("second");
    utilities::showWarningToast("third");
    // Closed again while it slides out, and its own time runs out meanwhile: only the next toast
    // follows it, and the window stays.
    utilities::closeShownToast();
    utilities::closeShownToast();
    EXPECT_TRUE(stack().isOpen(open));
    // The slide out adds to the display time, so this wait gets a longer limit.
    ASSERT_TRUE(waitUntil([&] { return order.size() >= 2; }, 5000));
    EXPECT_EQ(order, QStringList({"first", "second"}));
    ASSERT_NE(toasts().visibleToast(), nullptr);
    EXPECT_EQ(toasts().visibleToast()->request().message, "second");
    // The third toast is still waiting. Had the second close counted against the next card,
    // "second" would have been skipped or cut short and nothing would be pending here.
    EXPECT_EQ(toasts().pendingCount(), 1);
    EXPECT_TRUE(stack().isOpen(open));
}

TEST_F(ToastTest, OnlyABottomWarningCardRunsItsTapAction) {
    int taps = 0;
    utilities::showWarningToast("bottom", {.onTap = [&] { ++taps; }});
    // This one carries an action as well, so the unchanged count at the end shows that a card from
    // the top ignores it.
    utilities::showWarningToast("top", {.isFromTop = true, .onTap = [&] { ++taps; }});

    QTest::mouseClick(toasts().visibleToast(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);

    // The pointer is tested first because there may be no card at all while the two change over.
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
    // QRect::right() and bottom() name the last pixel inside the rectangle, hence the extra 1.
    // With a 1280 by 800 window and a margin of 16 the card ends at x 1263 and y 783.
    EXPECT_EQ(bottom->geometry().right(), 1280 - 16 - 1);
    EXPECT_EQ(bottom->geometry().bottom(), 800 - 16 - 1);
    EXPECT_EQ(cardColour(bottom).rgb(), QColor(Qt::red).rgb());

    ASSERT_TRUE(waitUntil([&] { return toasts().visibleToast() == nullptr; }));
    // The same red is asked for again, to show that a card from the top ignores it.
    utilities::showSuccessToast("saved", {.bgColor = QColor(Qt::red), .isFromTop = true});
    ToastCard* top = toasts().visibleToast();
    ASSERT_NE(top, nullptr);
    // A full-width bar at the top, always blue.
    EXPECT_EQ(top->geometry(), QRect(0, 0, 1280, top->height()));
    EXPECT_EQ(cardColour(top).rgb(), QColor(0xFF2173FD).rgb());
}

TEST_F(ToastTest, AToastStaysWholeInsideTheWindowAndOffAGridsRowsAndAKeptClearRow) {
    // A list window's grid over the lower part of the window and a totals row under it.
    QStandardItemModel rows(40, 3);
    // The grid spans y 300 to 740 and the totals row 740 to 770, while a card in its usual corner
    // ends at 783. With 40 rows filling the grid, that corner would cover both, so the card has to
    // go elsewhere.
    auto* grid = new QTableView(window.get());
    grid->setModel(&rows);
    grid->setGeometry(100, 300, 1100, 440);
    grid->show();
    auto* totals = new QWidget(window.get());
    // This property is how a widget tells the host to keep cards off it.
    totals->setProperty(ToastHost::keepClearProperty, true);
    totals->setGeometry(100, 740, 1100, 30);
    totals->show();
    const auto clearOfBoth = [&](const QRect& card) {
        // The viewport's rectangle is mapped into window coordinates so that it can be compared
        // with the card's geometry. Using the viewport leaves the grid's header out of the
        // protected area.
        const QRect shownRows(grid->viewport()->mapTo(window.get(), QPoint(0, 0)), grid->viewport()->size());
        return !card.intersects(shownRows) && !card.intersects(totals->geometry());
    };
    struct Case {
        const char* name;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"success", [] { utilities::showSuccessToast("Order placed for NIFTY 26 DEC 24500 CE"); }},
        {"warning", [] { utilities::showWarningToast("Please select order to cancel."); }},
        {"error", [] { utilities::showErrorToast("Something Went Wrong."); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous card must be gone, otherwise the new one would only be queued and the old
        // card would be measured again.
        ASSERT_TRUE(waitUntil([&] { return toasts().visibleToast() == nullptr; }));
        c.show();
        ToastCard* card = toasts().visibleToast();
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(window->rect().contains(card->geometry()));
        EXPECT_TRUE(clearOfBoth(card->geometry()));
    }

    // A grid with a few rows leaves its blank lower part free: the toast keeps its bottom corner.
    ASSERT_TRUE(waitUntil([&] { return toasts().visibleToast() == nullptr; }));
    // Two rows leave most of the viewport blank, and with the totals row hidden as well nothing
    // blocks the corner any more.
    rows.setRowCount(2);
    totals->hide();
    utilities::showWarningToast("few rows");
    ToastCard* card = toasts().visibleToast();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->geometry().bottom(), 800 - 16 - 1);
}

TEST_F(ToastTest, CardSizesByKind) {
    utilities::showErrorToast("failed");
    // An error card is a quarter of the window wide: 1280 * 25 / 100 is 320, by 50 high.
    EXPECT_EQ(toasts().visibleToast()->size(), QSize(1280 * 25 / 100, 50));
    ASSERT_TRUE(waitUntil([&] { return toasts().visibleToast() == nullptr; }));

    utilities::showWarningToast("Please select a user.");
    const QSize warning = toasts().visibleToast()->size();
    EXPECT_EQ(warning.width(), 1280 * 25 / 100);
    // A short warning has the same width of 320, but its height may vary between 50 and 100 with
    // the text.
    EXPECT_GE(warning.height(), 50);
    EXPECT_LE(warning.height(), 100);
    ASSERT_TRUE(waitUntil([&] { return toasts().visibleToast() == nullptr; }));

    // Six lines need more than 100: the card grows to hold them instead of cutting them, after it grew
    // as wide as a card goes.
    utilities::showWarningToast(QString("word ").repeated(200));
    ToastCard* tall = toasts().visibleToast();
    // The width stops at 40 percent of the window, 512 pixels here, and only the height grows
    // further.
    EXPECT_EQ(tall->width(), 1280 * 40 / 100);
    // Two hundred words would need more lines than this, so the text is held at the limit of six.
    EXPECT_EQ(tall->shownText().split('\n').size(), 6);
    EXPECT_GE(tall->height(), tall->findChild<QLabel*>()->sizeHint().height());
}

TEST_F(ToastTest, LongMessagesAreCutAtTheLineLimit) {
    QStringList tenLines;
    // The line breaks are part of the message, so the limit is reached by count alone, whatever
    // the font or card width.
    for (int i = 1; i <= 10; ++i) tenLines << QString("line %1").arg(i);
    const QString message = tenLines.join('\n');

    utilities::showWarningToast(message);
    const QString bottom = toasts().visibleToast()->shownText();
    EXPECT_EQ(bottom.split('\n').size(), 6);
    EXPECT_TRUE(bottom.startsWith("line 1\n"));
    // The sixth line closes with an ellipsis character to show that text was left out.
    EXPECT_TRUE(bottom.endsWith(QChar(0x2026)));
    ASSERT_TRUE(waitUntil([&] { return toasts().visibleToast() == nullptr; }));

    utilities::showWarningToast(message, {.isFromTop = true});
    // A card from the top allows three lines, half of what a bottom card does.
    EXPECT_EQ(toasts().visibleToast()->shownText().split('\n').size(), 3);
}

// The lines shown, without a closing ellipsis; whether there was one.
std::pair<QStringList, bool> shownLines(const QString& shown) {
    QString text = shown;
    const bool elided = text.endsWith(QChar(0x2026));
    // The ellipsis is a single character, so chopping one is enough: "one\ntwo…" gives the lines
    // "one" and "two" and true.
    if (elided) text.chop(1);
    return {text.split('\n'), elided};
}

TEST_F(ToastTest, TextsAreWrappedAtWordsAndFitTheirCard) {
    const QString sentence =
        "The order could not be placed because the market for this symbol is closed "
        "until tomorrow morning, please try again when it opens or contact your master";
    // Reaches the line limits through its own breaks, with lines far too short to need wrapping.
    const QString tenLines = "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten";
    // Has no space to break at, so it can only be split inside the word.
    const QString longWord = QString("x").repeated(120);
    const QString messages[] = {"Something Went Wrong.",   "Saved",  sentence,
                                sentence + " " + sentence, tenLines, longWord};

    struct Variant {
        const char* name;
        std::function<void(const QString&)> show;
        // The most lines a card of this variant may show: six at the bottom, three from the top.
        int lineLimit;
    };
    const Variant variants[] = {
        {"bottom warning", [](const QString& m) { utilities::showWarningToast(m); }, 6},
        {"bottom error", [](const QString& m) { utilities::showErrorToast(m); }, 6},
        {"bottom success", [](const QString& m) { utilities::showSuccessToast(m); }, 6},
        {"top warning", [](const QString& m) { utilities::showWarningToast(m, {.isFromTop = true}); }, 3},
        {"top error", [](const QString& m) { utilities::showErrorToast(m, {.isFromTop = true}); }, 3},
    };
    // Five variants times six messages make thirty cards one after another, so each stays up for
    // as short a time as possible.
    toasts().setDisplayMs(1);
    for (const Variant& v : variants) {
        for (const QString& message : messages) {
            SCOPED_TRACE(std::string(v.name) + ": " + message.left(30).toStdString());
            ASSERT_TRUE(waitUntil([&] { return toasts().visibleToast() == nullptr; }));
            v.show(message);
            ToastCard* card = toasts().visibleToast();
            ASSERT_NE(card, nullptr);
            // The event loop has not run since the card appeared, so the layout is applied by hand
            // before any geometry is read.
            card->layout()->activate();
            auto* label = card->findChild<QLabel*>("toastMessage");
            ASSERT_NE(label, nullptr);
            const QFontMetrics metrics(label->font());
            const auto [lines, elided] = shownLines(card->shownText());

            // Within the card, whole lines only, none wider than its box.
            EXPECT_TRUE(card->rect().contains(label->geometry()));
            EXPECT_LE(label->sizeHint().height(), label->height());
            // Counts whole lines by font height, so a last line cut through its letters would fail
            // here.
            EXPECT_LE(metrics.height() * int(lines.size()), label->contentsRect().height());
            // Measured with the label's own font. The ellipsis was taken off before, so this
            // checks the words alone.
            for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width());
            EXPECT_LE(lines.size(), v.lineLimit);
            // An ellipsis is there exactly when the line limit was reached and text was lost. Ten
            // short lines on a bottom card become six and get one; a text that just fills its
            // lines gets none.
            EXPECT_EQ(elided, lines.size() == v.lineLimit && card->shownText().size() < message.size());

            // Broken between words: the words come in order, a word is cut only by the ellipsis, and a
            // word wider than the box is the only one broken inside.
            if (message == longWord) continue;
            // Splitting on any whitespace treats the message's own line breaks like spaces, so it
            // can be compared with the shown lines joined by spaces.
            const QStringList words = message.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
            const QStringList shownWords = lines.join(' ').split(' ', Qt::SkipEmptyParts);
            ASSERT_LE(shownWords.size(), words.size());
            for (qsizetype i = 0; i < shownWords.size(); ++i) {
                // The last word before an ellipsis may be cut short, so it only has to be the
                // beginning of the word at the same position.
                if (elided && i == shownWords.size() - 1) {
                    EXPECT_TRUE(words[i].startsWith(shownWords[i])) << shownWords[i].toStdString();
                } else {
                    EXPECT_EQ(shownWords[i], words[i]);
                }
            }
            if (!elided) {
                // Without an ellipsis no word may be missing. The comparison above runs over the
                // shown words only and would not notice words lost at the end.
                EXPECT_EQ(shownWords.size(), words.size());
            }
        }
    }
}

// A long sentence reads across its card, not down its left half: in one or two lines at the common
// window sizes, its lines filling most of the room beside the icon.
TEST_F(ToastTest, ALongTextReadsAcrossItsCard) {
    const QString unknown =
        QStringLiteral("Order: no reply from the server. It may have been carried out: check before sending it again.");
    const struct {
        const char* name;
        std::function<void(const QString&)> show;
    } kinds[] = {
        {"error", [](const QString& m) { utilities::showErrorToast(m); }},
        {"warning", [](const QString& m) { utilities::showWarningToast(m); }},
        {"success", [](const QString& m) { utilities::showSuccessToast(m); }},
    };
    toasts().setDisplayMs(1);
    // Card widths are a share of the window's, so the text is tried at two sizes to make sure it
    // wraps well in both.
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        window->resize(size);
        for (const auto& kind : kinds) {
            SCOPED_TRACE(testing::Message() << kind.name << " at " << size.width() << "x" << size.height());
            ASSERT_TRUE(waitUntil([&] { return toasts().visibleToast() == nullptr; }));
            kind.show(unknown);
            ToastCard* card = toasts().visibleToast();
            ASSERT_NE(card, nullptr);
            card->layout()->activate();
            auto* label = card->findChild<QLabel*>("toastMessage");
            ASSERT_NE(label, nullptr);
            const QStringList lines = card->shownText().split('\n');
            EXPECT_LE(lines.size(), 2) << card->shownText().toStdString();
            // Joining the lines with spaces must give back the full message, so nothing was cut
            // and the breaks fell only between words.
            EXPECT_EQ(card->shownText().split(QRegularExpression("\\s+")).join(' '), unknown);
            // The text's box takes the card's width but for the icon and the margins beside it.
            EXPECT_GE(label->width(), card->width() * 3 / 4);
            // And the longest line fills most of it.
            const QFontMetrics metrics(label->font());
            int widest = 0;
            for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
            // The box alone being wide is not enough: text broken too early would leave it half
            // empty, so the longest line must cover two thirds of it.
            EXPECT_GE(widest, label->width() * 2 / 3);
            EXPECT_TRUE(window->rect().contains(card->geometry()));
        }
    }
}

TEST_F(ToastTest, ServerTextIsShownAsPlainText) {
    utilities::showErrorToast("<b>bold</b>");
    auto* label = toasts().visibleToast()->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // The format has to be checked as well as the text, because QLabel::text() returns the markup
    // unchanged even when the label renders it as rich text.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), "<b>bold</b>");
}

TEST(ElideToLinesTest, CutsByWidthAndKeepsShortTextWhole) {
    const QFont font;
    // Text that fits comes back unchanged, without an ellipsis.
    EXPECT_EQ(elideToLines("short", font, 400, 3), "short");
    const QString cut = elideToLines(QString("word ").repeated(100), font, 100, 2);
    EXPECT_EQ(cut.split('\n').size(), 2);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
    // The last line is measured with its ellipsis, so the cut has to leave room for it within the
    // 100 pixels.
    for (const QString& line : cut.split('\n')) EXPECT_LE(QFontMetrics(font).horizontalAdvance(line), 100);
}

TEST_F(ToastTest, ABurstOfEventToastsKeepsTheQueueShortAndShowsNoStaleNewsNorDropsTheUsersOwn) {
    auto clock = std::make_shared<FakeTimeSource>();
    // From here on the host takes its time from the fake clock, so cards come and go only as the
    // test advances it and the result does not depend on how fast the machine is.
    toasts().setTimeSource(clock);
    constexpr int displayMs = 3000;
    toasts().setDisplayMs(displayMs);
    struct Shown {
        QString message;
        bool fromEventChannel;
        std::int64_t atUs;
    };
    std::vector<Shown> shown;
    QObject::connect(&toasts(), &ToastHost::toastShown, window.get(), [&](ToastCard* card) {
        // The message and the fake time are copied out while the card is being shown, because the
        // card itself is gone by the time they are checked.
        shown.push_back({card->request().message, card->request().fromEventChannel, clock->now().epochMicros()});
    });

    // A busy desk: 50 trade toasts a second from the event channel, with the user's own failure and
    // the user's own success among them.
    constexpr int burst = 1000;
    // One toast every 20 ms for 1000 rounds is 20 seconds of burst, far more than cards of 3
    // seconds each can show.
    constexpr int everyMs = 20;
    // Keyed by the round in which they are raised: 400 falls at 8 seconds and 700 at 14, both with
    // the queue already under pressure.
    const std::map<int, std::function<void()>> ownToasts = {
        {400, [] { utilities::showErrorToast("Order rejected"); }},
        {700, [] { utilities::showSuccessToast("Order placed"); }},
    };
    std::map<QString, std::int64_t> raisedAt;
    int longestQueue = 0;
    for (int i = 0; i < burst; ++i) {
        const QString text = QStringLiteral("trade %1").arg(i);
        raisedAt[text] = clock->now().epochMicros();
        utilities::showSuccessToast(text, {.fromEventChannel = true});
        if (const auto own = ownToasts.find(i); own != ownToasts.end()) own->second();
        // Measured after the round's toasts are in and before time moves on, when the queue is at
        // its longest. The limit checked later is two news toasts plus two of the user's own, so
        // 4.
        longestQueue = std::max(longestQueue, toasts().pendingCount());
        clock->advance(everyMs);
    }
    // Ten display times, 30 seconds, are enough for the few cards still waiting to show and leave,
    // so the host must end up empty.
    clock->advance(10 * displayMs);
    EXPECT_EQ(toasts().pendingCount(), 0);
    EXPECT_EQ(toasts().visibleToast(), nullptr);

    // News is fresh for one display time, so at most two of it wait at once, besides the user's own.
    EXPECT_LE(longestQueue, 2 + static_cast<int>(ownToasts.size()));

    // Counted together with the user's own cards for the last check: 1000 * 20 / 3000 gives at
    // least 6 cards over the burst.
    int news = 0;
    QStringList own;
    for (const Shown& s : shown) {
        if (!s.fromEventChannel) {
            own << s.message;
            continue;
        }
        ++news;
        // Looked up first because operator[] on a map would insert a missing message with time 0
        // and hide the mistake.
        ASSERT_TRUE(raisedAt.contains(s.message)) << s.message.toStdString();
        // The clock gives microseconds and the display time is in milliseconds, hence the factor:
        // news may be at most 3,000,000 microseconds old when it appears.
        EXPECT_LE(s.atUs - raisedAt[s.message], std::int64_t(displayMs) * 1000) << s.message.toStdString();
    }
    // The user's own toasts are exempt from the age limit: both must appear, in the order they
    // were raised, however much news was dropped around them.
    EXPECT_EQ(own, QStringList({"Order rejected", "Order placed"}));
    // Dropping stale news never left the screen idle while the burst lasted.
    EXPECT_GE(news + own.size(), burst * everyMs / displayMs);
}

}  // namespace

}  // namespace toast_test
