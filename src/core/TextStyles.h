#pragma once

#include <QColor>
#include <QFont>

// Family names the screens ask for; the faces are loaded from the resources at start-up.
namespace fontNames {
inline constexpr const char* poppins = "Poppins";
// Where a screen names Arial, Debian's metric-compatible face is used.
inline constexpr const char* arial = "Liberation Sans";
}  // namespace fontNames

// Type sizes are logical pixels like every other size on screen: a size in points would draw each
// text a third larger than the widths and rows measured for it. Fonts take whole pixels: a fractional
// size rounds to the nearest, and never below one.
int wholePixels(qreal size);

// The Poppins faces the screens name ("Poppins-Regular", "Poppins-Medium", ...) at a pixel size.
QFont poppinsRegular(qreal pixels);
QFont poppinsMedium(qreal pixels);
QFont poppinsSemiBold(qreal pixels);
QFont poppinsExtraBold(qreal pixels);
// "ARIALR".
QFont arialRegular(qreal pixels);

// The windows' body text: the application's default font, so a widget no screen styles draws in the
// program's face and size rather than the machine's.
inline constexpr int bodyTextPixels = 14;
QFont bodyFont();

struct TextStyle {
    QFont font;
    QColor color;
};

// The three shared styles, all in the body font (14 px Poppins-Medium): two in the main text colour
// (a text field uses the second while focused), the third in white (toasts).
struct TextStyles {
    TextStyles();
    explicit TextStyles(bool darkMode);

    TextStyle normal;
    TextStyle focused;
    TextStyle white;
};
