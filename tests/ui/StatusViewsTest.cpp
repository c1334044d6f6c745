/*
 * Checks that the empty-state view carries its message in a label found by object name, and that
 * markup in the message appears as literal characters instead of italics.
 */
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

#include "ui/widgets/Dialogs.h"

namespace status_views_test {

TEST(StatusViewsTest, TheEmptyViewShowsItsMessageAsPlainText) {
    std::unique_ptr<QWidget> view(utilities::dataNotFoundView("<i>Positions not found</i>"));
    auto* label = view->findChild<QLabel*>("emptyViewText");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "<i>Positions not found</i>");
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->font().pixelSize(), 20);
}

}  // namespace status_views_test
