/*
 * Tests the support chat from its text helpers up to the open admin and user windows. The first
 * tests call the helpers for initials, line breaking and day labels directly, with tables of
 * inputs. The window tests share a fixture: it sets the own profile and the constants, opens a
 * window through its pop-up function, waits for the controller's load to end, then writes messages
 * into the controller and calls update() so the screen shows them. That order matters, because a
 * load still running could replace what the test wrote.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>
#include <QtTest/QTest>
#include <memory>
#include <vector>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "core/TradeEventTargets.h"
#include "model/DateFormats.h"
#include "model/constantModelClass.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/tools/AdminSupportChatController.h"
#include "ui/tools/AdminSupportChatScreen.h"
#include "ui/tools/ChatEntryRow.h"
#include "ui/tools/ChatMessageList.h"
#include "ui/tools/UserSupportChatController.h"
#include "ui/tools/UserSupportChatScreen.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

namespace support_chat_view_test {

using chatMessageListModelClass::chatMessageData;
using chatUserListModelClass::chatChannelData;

TEST(SupportChatInitialsTest, InitialsAreTheFirstLettersOfTheFirstTwoWords) {
    // Runs of blanks and tabs separate words and leading blanks make no empty word, so "  ravi
    // Kumar  Shah " gives r and K: the third word is dropped and the case is kept. A text without
    // words gives an empty string.
    const std::vector<std::pair<QString, QString>> cases = {
        {QString(), QString()},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("client1"), QStringLiteral("c")},
        {QStringLiteral("Ravi Kumar"), QStringLiteral("RK")},
        {QStringLiteral("  ravi   Kumar  Shah "), QStringLiteral("rK")},
        {QStringLiteral("a\tb"), QStringLiteral("ab")},
        // A whole character, never half of one: outside the basic plane, or with a mark after it.
        {QStringLiteral("\U0001F600 Smile"), QStringLiteral("\U0001F600S")},
        {QStringLiteral("\U0001D49C\U0001D49C"), QStringLiteral("\U0001D49C")},
        {QStringLiteral("e\u0301cole Zola"), QStringLiteral("e\u0301Z")},
        {QStringLiteral("Ravi \U0001F44D\U0001F3FD"), QStringLiteral("R\U0001F44D\U0001F3FD")},
    };
    for (const auto& [name, initials] : cases)
        EXPECT_EQ(AdminSupportChatController::getInitials(name), initials) << name.toStdString();
}

// A bubble breaks its text between words; only a word wider than the bubble is broken inside.
TEST(SupportChatWrapTest, BubblesBreakBetweenWordsAndOnlyAnOverlongWordInside) {
    // The case widths are measured from real text in this font instead of being fixed pixel
    // counts, so they follow the font metrics of the machine. They suit the bubble as long as
    // textLines measures in the same font.
    const QFontMetrics metrics(poppinsRegular(13));
    const QString sentence = QStringLiteral("Please check the order window once more");
    const QString longWord = QStringLiteral("Supercalifragilisticexpialidocious");
    struct Case {
        const char* name;
        QString text;
        int width;
        bool wordBroken;  // whether a line may end inside a word
    };
    // The first width stops inside "order", so a break by width alone would cut that word. The
    // last is a third of the long word, which therefore can't fit on one line.
    const Case cases[] = {
        {"a sentence", sentence, metrics.horizontalAdvance(QStringLiteral("Please check the ord")), false},
        {"a sentence in a wide bubble", sentence, metrics.horizontalAdvance(sentence) + 4, false},
        {"a word longer than the bubble", QStringLiteral("see ") + longWord + QStringLiteral(" now"),
         metrics.horizontalAdvance(longWord) / 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = ChatBubbleDelegate::textLines(c.text, c.width);
        ASSERT_FALSE(lines.isEmpty());
        // A break keeps the space at the end of the line it closes, so joining the lines with no
        // separator must give back the exact text.
        EXPECT_EQ(lines.join(QString()), c.text) << "nothing lost or added";
        bool inside = false;
        // The last line is left out, because it ends where the text ends and not at a break.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const bool atSpace = lines[i].endsWith(QLatin1Char(' '));
            inside |= !atSpace;
            if (!c.wordBroken) {
                EXPECT_TRUE(atSpace) << "\"" << lines[i].toStdString() << "\" ends inside a word";
            }
        }
        if (c.wordBroken) {
            EXPECT_TRUE(inside) << "the long word had to be broken";
            // Only the long word: the short ones stay whole on their lines.
            EXPECT_EQ(lines.front(), QStringLiteral("see "));
            // The tail of the long word either shares the last line with " now" or leaves too
            // little room, so that "now" stands alone. Which one happens depends on the font
            // metrics, so both are accepted.
            EXPECT_TRUE(lines.back().endsWith(QStringLiteral(" now")) || lines.back() == QStringLiteral("now"));
        }
        // The space kept at a line's end may hang past the bubble's width, so it is trimmed before
        // measuring.
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), c.width) << line.toStdString();
    }
    EXPECT_EQ(ChatBubbleDelegate::textLines(sentence, metrics.horizontalAdvance(sentence) + 4).size(), 1);
}

TEST(SupportChatDayLabelTest, DayLabelsFollowTheUtcCalendarDay) {
    // 20:00 UTC on the 14th is 01:30 on the 15th in Kolkata: "today" is still the UTC day, the 14th.
    const DateTime now = DateTime::fromFields(2026, 12, 14, 20, 0, 0, 0, 0, true);
    struct Case {
        DateTime created;
        QString label;
    };
    // Calendar days decide, not elapsed hours. 00:05 on the 14th is 19 h 55 min before now and
    // reads Today, while 23:59 on the 13th is just six minutes earlier and reads Yesterday. 23:59
    // on the 12th is two calendar days back and gets the full date.
    const std::vector<Case> cases = {
        {DateTime::fromFields(2026, 12, 14, 0, 5, 0, 0, 0, true), QStringLiteral("Today")},
        {DateTime::fromFields(2026, 12, 16, 9, 0, 0, 0, 0, true), QStringLiteral("Today")},  // later than now
        {DateTime::fromFields(2026, 12, 13, 23, 59, 0, 0, 0, true), QStringLiteral("Yesterday")},
        {DateTime::fromFields(2026, 12, 12, 23, 59, 0, 0, 0, true), QStringLiteral("12 December, 2026")},
        {DateTime::fromFields(2025, 1, 3, 8, 0, 0, 0, 0, true), QStringLiteral("03 January, 2025")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdminSupportChatScreen::timeAgo(c.created, now), c.label) << c.created.toIso().toStdString();
}

// Builds one message of the conversation with client 8. The recipient follows from the sender: 8
// writes to 1, and any other sender writes to 8. The role is passed separately because it, and not
// the id, tells a client (4) from a master (3) or the desk (1).
chatMessageData message(int id, std::int64_t sender, int role, const QString& text, DateTime at) {
    chatMessageData m;
    m.chatSupportId = Num::integer(id);
    m.senderId = Num::integer(sender);
    m.recipientId = Num::integer(sender == 8 ? 1 : 8);
    m.senderRole = Num::integer(role);
    m.message = text;
    m.createdAt = at;
    return m;
}

// Gives each window test an own profile with role 1 and id 1, the same id the constants name as
// super admin. Tests of the user window switch to client 8 with setRole before they open it.
class SupportChatViewTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = Num::integer(1);
        profile->userId = Num::integer(1);
        state().ownProfile = profile;
        auto constants = std::make_shared<constantModelClass::ConstantData>();
        constants->superAdminId = Num::integer(1);
        constants->superAdminUserName = QStringLiteral("superadmin");
        constants->allowChatWithSuperAdmin = true;
        state().constants = constants;
    }

    // Changes the profile that SetUp stored, so it needs SetUp to have run. The tests call it
    // before opening a window, so the window is built for the new role.
    void setRole(int role, std::int64_t userId) {
        state().ownProfile->role = Num::integer(role);
        state().ownProfile->userId = Num::integer(userId);
    }

    // Opens a window and returns its screen once the frame is placed and the load of controller C
    // has ended. The result is null when the topmost window is no FloatingDialog or holds no such
    // Screen, so callers assert on it first. Neither type can be deduced from the argument, so
    // callers name both.
    template <class Screen, class C>
    Screen* open(void (*opener)()) {
        opener();
        auto* frame = qobject_cast<FloatingDialog*>(stack().topMost());
        EXPECT_NE(frame, nullptr);
        if (!frame) return nullptr;
        EXPECT_TRUE(waitUntil([&] { return frame->isPlaced(); }));
        auto* screen = frame->findChild<Screen*>();
        EXPECT_TRUE(waitUntil([&] { return !core->registry().find<C>()->isLoading(); }));
        return screen;
    }

    // A conversation open with three messages: today's, yesterday's and one of three days back.
    void fill(SupportChatMessages& c, bool admin) {
        const DateTime now = DateTime::now();
        // One day in microseconds, 86,400,000,000. The LL suffix makes the whole product 64-bit,
        // since it would overflow a 32-bit int.
        const std::int64_t day = 24LL * 3600 * 1000 * 1000;
        // Newest first, the reverse of the order on screen: entry 2 here becomes row 0 of the
        // model. Taking whole days off now keeps the time of day, so the second message falls on
        // the previous UTC day at whatever hour the test runs.
        c.messageList = {
            message(3, 1, 1, QStringLiteral("<b>desk</b> & co"), now.toUtc()),
            message(2, 8, 4, QStringLiteral("client yesterday"), DateTime::fromEpochMicros(now.epochMicros() - day, true)),
            message(1, 4, 3, QStringLiteral("master long ago"),
                    DateTime::fromEpochMicros(now.epochMicros() - 3 * day, true)),
        };
        if (admin) {
            // The cast is unchecked, so admin may be true only when c really is the admin
            // controller.
            auto& a = static_cast<AdminSupportChatController&>(c);
            chatChannelData row;
            row.senderId = Num::integer(8);
            row.recipientId = Num::integer(1);
            row.senderUserName = QStringLiteral("<i>client1</i>");
            row.unreadCount = 0;
            row.isSelected = true;
            // Both lists and the selection get the same row, so the open conversation is one that
            // the lists contain.
            a.allChatList = {row};
            a.chatList = {row};
            a.selectedChat = row;
        }
        c.update();
    }
};

TEST_F(SupportChatViewTest, WithoutConversationsTheAdminWindowSaysSoAndHidesSearchAndEntry) {
    auto* screen = open<AdminSupportChatScreen, AdminSupportChatController>(popUpFunctions::showAdminSupportChatPopup);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->noChatLabel()->isVisible());
    EXPECT_EQ(screen->noChatLabel()->text(), QStringLiteral("No chat available"));
    EXPECT_FALSE(screen->userDetailViewWithSearch()->isVisible());
    EXPECT_FALSE(screen->buildEnterMessageRow()->isVisible());
    // The helper has already waited for the load to end, so the loading view must have given way
    // to the message.
    EXPECT_FALSE(screen->loadingView()->isVisible());
}

// The sender's role decides the side here: the client's message (role 4) goes left, those of the
// master and the desk go right.
TEST_F(SupportChatViewTest, AdminWindowDrawsClientsLeftOthersRightWithDayLabelsAndPlainTexts) {
    auto* screen = open<AdminSupportChatScreen, AdminSupportChatController>(popUpFunctions::showAdminSupportChatPopup);
    ASSERT_NE(screen, nullptr);
    auto* c = core->registry().find<AdminSupportChatController>();
    fill(*c, true);
    ASSERT_TRUE(screen->userDetailViewWithSearch()->isVisible());
    EXPECT_EQ(screen->openName()->text(), QStringLiteral("<i>client1</i>"));
    EXPECT_EQ(screen->openName()->textFormat(), Qt::PlainText);
    // The name is taken as typed, so "<i>client1</i>" is a single word and its initial is the
    // bracket.
    EXPECT_EQ(screen->openInitials()->text(), QStringLiteral("<"));
    EXPECT_EQ(screen->searchField()->label()->text(), QStringLiteral("Search user..."));

    ChatMessageView* list = screen->messageList();
    ChatMessageModel& model = list->messages();
    ASSERT_EQ(model.rowCount(), 3);
    // Oldest at the top, newest at the bottom.
    struct Row {
        QString text;
        QString label;
        bool right;
    };
    // The oldest row's label comes from the message's own time through the date formatter, so the
    // expectation holds on any day the test runs. Its message is entry 2 because the controller
    // keeps the newest first.
    const std::vector<Row> rows = {
        {QStringLiteral("master long ago"),
         utilities::shortFullDate(c->messageList[2].createdAt.value()), true},  // a master: right
        {QStringLiteral("client yesterday"), QStringLiteral("Yesterday"), false},  // a client: left
        {QStringLiteral("<b>desk</b> & co"), QStringLiteral("Today"), true},
    };
    for (int r = 0; r < 3; ++r) {
        const QModelIndex at = model.index(r);
        EXPECT_EQ(at.data(ChatMessageModel::TextRole).toString(), rows[std::size_t(r)].text);
        EXPECT_EQ(at.data(ChatMessageModel::DayLabelRole).toString(), rows[std::size_t(r)].label);
        EXPECT_EQ(at.data(ChatMessageModel::IsRightRole).toBool(), rows[std::size_t(r)].right);
        const QRect rowRect = list->visualRect(at);
        // The whole bubble has to lie in its half: a right one begins past the middle and a left
        // one ends before it. This works because the three texts are short.
        const QRect bubble = list->bubbles().bubbleRect(rowRect, at);
        if (rows[std::size_t(r)].right) {
            EXPECT_GT(bubble.left(), list->viewport()->width() / 2);
        } else {
            EXPECT_LT(bubble.right(), list->viewport()->width() / 2);
        }
    }
    // A pushed message is one row at the bottom; a second message of the same day moves no label.
    c->messageList.insert(c->messageList.begin(), message(4, 8, 4, QStringLiteral("again"), DateTime::now().toUtc()));
    c->update();
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.index(3).data(ChatMessageModel::TextRole).toString(), QStringLiteral("again"));
    // A label belongs to the first message of its day. Row 2 already carries Today, so the new row
    // 3 gets an empty one.
    EXPECT_EQ(model.index(3).data(ChatMessageModel::DayLabelRole).toString(), QString());
    EXPECT_EQ(model.index(2).data(ChatMessageModel::DayLabelRole).toString(), QStringLiteral("Today"));
}

TEST_F(SupportChatViewTest, SendButtonTurnsBlueOnAnyCharacterAndEnterSendsOnlyInTheAdminWindow) {
    auto* screen = open<AdminSupportChatScreen, AdminSupportChatController>(popUpFunctions::showAdminSupportChatPopup);
    ASSERT_NE(screen, nullptr);
    auto* c = core->registry().find<AdminSupportChatController>();
    fill(*c, true);
    ChatEntryRow* entry = screen->buildEnterMessageRow();
    EXPECT_EQ(entry->sendButton()->fillColor(), AppColors().borderGrey);
    QWidget* editor = entry->field()->editor();
    editor->setFocus();
    // A single space is enough to colour the button, though such a text can't be sent. The colour
    // follows whether the field holds a character, while sending looks for something other than
    // blanks.
    QTest::keyClick(editor, Qt::Key_Space);
    EXPECT_EQ(entry->sendButton()->fillColor(), AppColors().primaryBlue);
    // A blank text sends nothing: no debounced send is waiting.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(c->sendDebouncer.isPending());
    QTest::keyClicks(editor, QStringLiteral("hi"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Sending goes through a debouncer, so a pending call is the sign that Enter was accepted.
    EXPECT_TRUE(c->sendDebouncer.isPending());
    // Cancelled so the waiting send doesn't fire after the test's checks are done.
    c->sendDebouncer.cancel();
}

TEST_F(SupportChatViewTest, UserWindowPutsOwnMessagesRightAndEnterStartsANewLine) {
    // Client 8 is the sender of the middle message, so that one counts as the own message here.
    // The admin window draws the same message on the left.
    setRole(4, 8);
    auto* screen = open<UserSupportChatScreen, UserSupportChatController>(popUpFunctions::showUserSupportChatPopup);
    ASSERT_NE(screen, nullptr);
    auto* c = core->registry().find<UserSupportChatController>();
    EXPECT_EQ(screen->titleLabel()->text(), QStringLiteral("superadmin"));
    // Passing false leaves out the conversation rows, which exist only in the admin controller.
    fill(*c, false);
    ChatMessageModel& model = screen->messageList()->messages();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_FALSE(model.index(2).data(ChatMessageModel::IsRightRole).toBool());  // the desk's
    EXPECT_TRUE(model.index(1).data(ChatMessageModel::IsRightRole).toBool());   // the own

    ChatEntryRow* entry = screen->buildEnterMessageRow();
    ASSERT_TRUE(entry->field()->isMultiLine());
    QWidget* editor = entry->field()->editor();
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("one"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("two"));
    // Return put a line break into the text instead of sending, and the controller's copy of the
    // text follows the editor key by key.
    EXPECT_EQ(c->messageController(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(entry->sendButton()->fillColor(), AppColors().primaryBlue);
}

// The user window's message field grows a line at a time up to four: while its lines fit it shows
// them all, with no scroll bar (its arrows showed beside the one empty line); past four it scrolls.
TEST_F(SupportChatViewTest, TheUserWindowsMessageFieldScrollsOnlyPastItsFourLines) {
    setRole(4, 8);
    auto* screen = open<UserSupportChatScreen, UserSupportChatController>(popUpFunctions::showUserSupportChatPopup);
    ASSERT_NE(screen, nullptr);
    auto* c = core->registry().find<UserSupportChatController>();
    FormattedTextEdit* edit = screen->buildEnterMessageRow()->field()->textEdit();
    ASSERT_NE(edit, nullptr);
    // The cases run on one field in this order, so the closing empty text also proves that the
    // scroll bar goes away again after six lines needed it.
    const struct {
        const char* text;
        bool scrolls;
    } cases[] = {{"", false}, {"one", false}, {"one\ntwo", false}, {"1\n2\n3\n4", false}, {"1\n2\n3\n4\n5\n6", true},
                 {"", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        c->messageController.set(QString::fromLatin1(k.text));
        // The text is set from the controller's side, so pending events are run before the field's
        // size and scroll bar are read.
        flushEvents();
        QScrollBar* bar = edit->verticalScrollBar();
        EXPECT_EQ(bar->isVisibleTo(edit), k.scrolls);
        if (!k.scrolls) {
            // A maximum of 0 means there is nothing to scroll to. This catches a field that hides
            // its bar while part of the text is still out of view.
            EXPECT_EQ(bar->maximum(), 0) << "every line shows whole";
        }
    }
}

}  // namespace support_chat_view_test
