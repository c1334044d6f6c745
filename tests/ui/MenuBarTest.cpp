/*
 * Builds a menu bar for a signed-in role and checks that its labels read exactly as the entry tree
 * from menusFor spells them. shownText reduces an action's raw text to what the user sees; its own
 * test pins that rule before the fixture test relies on it. Bar and tree are then walked by index,
 * so both have to stand for the same role and keep the same order.
 */
#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "model/myUserListModelClass.h"
#include "support/UiFixture.h"
#include "ui/shell/MyMenuBar.h"

namespace menu_bar_test {

namespace {

// The text a menu shows for an action's text: "&&" is one "&", a lone "&" marks the mnemonic and
// is not shown.
QString shownText(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            // The bounds test comes first so that a trailing "&" never reads past the end. In
            // "Profit && Loss" the "&" at 7 finds its twin at 8, writes one "&" and skips the
            // twin.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

class MenuBarTest : public UiFixture {
protected:
    void signedInAs(std::int64_t role) {
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = Num::integer(role);
        profile->manualOrder = 1;
        state().ownProfile = profile;
    }
};

TEST(MenuText, ShownTextFollowsTheMnemonicRule) {
    EXPECT_EQ(shownText("Profit && Loss"), "Profit & Loss");
    EXPECT_EQ(shownText("&File"), "File");
    // The lone "&" goes but the spaces on both sides stay, hence the double space.
    EXPECT_EQ(shownText("Profit & Loss"), "Profit  Loss");
}

TEST_F(MenuBarTest, EveryLabelShowsAsWrittenWithoutAMnemonic) {
    signedInAs(1);  // the role with every entry
    MyMenuBar bar(nullptr);
    const std::vector<MenuEntry> tree = MyMenuBar::menusFor(nullptr, 1, true);
    // Asserted, not expected: the loop below indexes both lists with the same i.
    ASSERT_EQ(bar.actions().size(), qsizetype(tree.size()));
    int ampersands = 0;
    for (qsizetype i = 0; i < qsizetype(tree.size()); ++i) {
        const MenuEntry& top = tree[size_t(i)];
        QAction* topAction = bar.actions()[i];
        EXPECT_EQ(shownText(topAction->text()), top.label);
        QList<QAction*> children = topAction->menu() ? topAction->menu()->actions() : QList<QAction*>();
        ASSERT_EQ(children.size(), qsizetype(top.children.size())) << top.label.toStdString();
        for (qsizetype j = 0; j < children.size(); ++j) {
            const QString& label = top.children[size_t(j)].label;
            SCOPED_TRACE(label.toStdString());
            EXPECT_EQ(shownText(children[j]->text()), label);
            // The shown text alone can't prove this: "&File" reads as "File" and would still carry
            // a shortcut.
            EXPECT_TRUE(QKeySequence::mnemonic(children[j]->text()).isEmpty());
            EXPECT_EQ(bar.findAction({top.label, label}), children[j]);
            if (label.contains('&')) ++ampersands;
        }
    }
    // Without this count the loop would also pass on a tree that had no ampersand in it.
    EXPECT_EQ(ampersands, 3) << "Profit & Loss, User wise Profit & Loss, Rules & Regulations";
    EXPECT_NE(bar.findAction({"Report", "Profit & Loss"}), nullptr);
    EXPECT_NE(bar.findAction({"Tools", "Rules & Regulations"}), nullptr);
}

}  // namespace

}  // namespace menu_bar_test
