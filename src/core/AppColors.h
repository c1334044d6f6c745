#pragma once

#include <QColor>
#include <QLinearGradient>

// The current run's dark-mode flag; false when no run exists.
bool isDarkModeNow();

// The palette. Built anew where a colour is needed; the theme entries follow the dark-mode flag at
// the moment of building.
struct AppColors {
    AppColors();  // from the current run's dark-mode flag (light when there is none)
    explicit AppColors(bool darkMode);

    // Fixed entries.
    QColor deepBlue{0xFF275EE0};      // focused text-field border, filter icon
    QColor primaryBlue{0xFF2173FD};   // buy side, rising and positive values, headers, buttons
    QColor red{0xFFFF0000};           // sell side, falling and negative values, error toasts
    QColor pink{0xFFFB7CD7};
    QColor skyBlue{0xFF87CEEB};
    QColor pureBlue{0xFF0000FF};
    QColor white{0xFFFFFFFF};
    QColor darkGrey{0xFF303535};
    QColor hintGrey{0xFFA1A3B0};      // hint and unfocused label texts
    QColor headerTint{0xFFEEFAFF};    // behind the select-all box of grid headers
    QColor black{0xFF000000};
    QColor borderGrey{0xFF9B9BAD};    // borders of floating windows
    QColor lightGrey{0xFFEBECED};
    QColor lightGrey2{0xFFE0E0E0};
    QColor darkGrey2{0xFF393939};
    QColor lightBlue{0xFFA2C4FE};
    QColor paleTint1{0xFFF9F9FD};
    QColor paleTint2{0xFFEDF1FD};
    QColor paleTint3{0xFFFDF3ED};
    QColor paleTint4{0xFFFEFAF7};
    QLinearGradient gradientDown;     // top to bottom, light blue to pale blue
    QLinearGradient gradientUp;       // top to bottom, pale blue to light blue

    // Theme entries.
    QColor textFieldBackground;
    QColor mainText;  // also the shared text styles; at 20 % opacity the shadow of cards
    QColor userSearchText;
    QColor textFieldBorder;
    QColor cardBackground;
    QColor separator;
    QColor labelText;
    QColor switchedOff;
    QColor neutralButton;

    QColor cardShadow() const;
};

// A figure made from a price that is not live (the quote stream was lost since it came), in grey: on
// light rows, and on the market watch's dark rows.
namespace notLiveGrey {
inline constexpr QRgb onLight = 0xFF9A9A9A;
inline constexpr QRgb onDark = 0xFF8C8C8C;
}  // namespace notLiveGrey
