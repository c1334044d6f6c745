/*
 * Checks that the font makers size in whole pixels and that a plain widget picks up the
 * application's body font. A table runs each maker with a requested size and compares the font's
 * own size with what the font database resolves.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <functional>

#include "core/TextStyles.h"
#include "ui/widgets/Fonts.h"

namespace type_sizes_test {

namespace {

// The std::function lets the named font makers and the lambdas below share one table.
struct SizeCase {
    const char* name;
    std::function<QFont(qreal)> make;
    qreal asked;
    int pixels;
};

// Every screen font is sized in whole logical pixels, so a text measures the same on any screen's dpi.
TEST(TypeSizesTest, FontsAreSetInWholePixels) {
    const auto poppinsFace = [](qreal size) { return fonts::face(QStringLiteral("Poppins-Medium"), size); };
    const auto storedFace = [](qreal size) { return fonts::face(QStringLiteral("ARIALBD"), size); };
    const SizeCase cases[] = {
        {"Regular 12", poppinsRegular, 12, 12},
        {"Medium 14", poppinsMedium, 14, 14},
        {"SemiBold 13.4 rounds down", poppinsSemiBold, 13.4, 13},
        {"ExtraBold 30", poppinsExtraBold, 30, 30},
        {"Arial 10.5 rounds up", arialRegular, 10.5, 11},
        {"a sliver is one pixel", poppinsExtraBold, 0.2, 1},
        {"face 12", poppinsFace, 12, 12},
        {"face 7.6 rounds up", storedFace, 7.6, 8},
        {"face 0.6 is one pixel", storedFace, 0.6, 1},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sizes go to the nearest pixel but not below one: 13.4 gives 13, 10.5 gives 11, and 0.2
        // gives 1 instead of 0.
        const QFont font = c.make(c.asked);
        EXPECT_EQ(font.pixelSize(), c.pixels);
        // Qt reports -1 as the point size of a font that was sized in pixels.
        EXPECT_EQ(font.pointSizeF(), -1) << "no point size beside it";
        EXPECT_EQ(QFontInfo(font).pixelSize(), c.pixels) << "as the font database draws it";
    }
}

TEST(TypeSizesTest, AnUnstyledWidgetDrawsInTheBodyFont) {
    // Has to come before the label is made, as the label is given no font of its own.
    fonts::setApplicationFont();
    QLabel label(QStringLiteral("Quantity"));
    const QFontInfo drawn(label.font());
    EXPECT_EQ(drawn.family(), QStringLiteral("Poppins")) << "the bundled face, not the machine's";
    EXPECT_EQ(drawn.pixelSize(), bodyTextPixels);
    EXPECT_EQ(label.font().weight(), TextStyles(false).normal.font.weight());
}

}  // namespace

}  // namespace type_sizes_test
