/*
 * Fixes the exact colours of the palette and of the shared text styles. A table gives each themed
 * colour its dark and light value, and one loop checks it against a palette built for each mode.
 */
#include <gtest/gtest.h>

#include "core/AppColors.h"
#include "core/TextStyles.h"

namespace app_colors_test {

namespace {

struct ThemeCase {
    const char* role;
    // A pointer to a data member lets the loop read the same colour from both palettes.
    QColor AppColors::*member;
    // The values are in 0xAARRGGBB form. The dark text-field border starts with 80, an alpha of
    // 128 out of 255, so it is about half transparent.
    QRgb dark;
    QRgb light;
};

const ThemeCase themeCases[] = {
    {"text-field background", &AppColors::textFieldBackground, 0xFF000000, 0xFFFFFFFF},
    {"main text", &AppColors::mainText, 0xFFF0F0F0, 0xFF303535},
    {"user search", &AppColors::userSearchText, 0xFFF0F0F0, 0xFF9B9BAD},
    {"text-field border", &AppColors::textFieldBorder, 0x80EBECEE, 0xFFEBEBEB},
    {"card background", &AppColors::cardBackground, 0xFF1C1C1C, 0xFFFEFFFE},
    {"separator", &AppColors::separator, 0xFF111111, 0xFFEBECED},
    {"label text", &AppColors::labelText, 0xFFFFFFFF, 0xFF9B9BAD},
    {"switched off", &AppColors::switchedOff, 0xFF000000, 0xFF9B9BAD},
    {"neutral button", &AppColors::neutralButton, 0xFF606060, 0xFFEBEBEB},
};

TEST(AppColorsTest, ThemeEntriesFollowTheDarkModeFlag) {
    const AppColors dark(true), light(false);
    for (const ThemeCase& c : themeCases) {
        SCOPED_TRACE(c.role);
        EXPECT_EQ((dark.*c.member).rgba(), c.dark);
        EXPECT_EQ((light.*c.member).rgba(), c.light);
    }
}

TEST(AppColorsTest, WithoutARunThePaletteIsLight) {
    const AppColors colors;
    // This is the light value from the table above, so a palette built without a flag must match
    // AppColors(false) here.
    EXPECT_EQ(colors.mainText.rgba(), 0xFF303535u);
    EXPECT_EQ(colors.primaryBlue.rgba(), 0xFF2173FDu);
    EXPECT_EQ(colors.red.rgba(), 0xFFFF0000u);
}

TEST(AppColorsTest, SharedTextStylesUseTheMainTextColourAndWhite) {
    const TextStyles dark(true);
    EXPECT_EQ(dark.normal.color.rgba(), 0xFFF0F0F0u);
    EXPECT_EQ(dark.focused.color.rgba(), 0xFFF0F0F0u);
    EXPECT_EQ(dark.white.color.rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(dark.normal.font.pixelSize(), 14);
    EXPECT_EQ(dark.normal.font.weight(), QFont::Medium);
}

}  // namespace

}  // namespace app_colors_test
