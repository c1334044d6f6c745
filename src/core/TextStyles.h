#pragma once

#include <QColor>
#include <QFont>

// Family names the screens ask for; the faces are loaded from the resources at start-up.
namespace fontNames {
inline constexpr const char* poppins = "Poppins";
// Where a screen names Arial, Debian's metric-compatible face is used.
inline constexpr const char* arial = "Liberation Sans";
}  // namespace fontNames

// The Poppins faces the screens name ("Poppins-Regular", "Poppins-Medium", ...) at a point size.
QFont poppinsRegular(qreal pointSize);
QFont poppinsMedium(qreal pointSize);
QFont poppinsSemiBold(qreal pointSize);
QFont poppinsExtraBold(qreal pointSize);
// "ARIALR".
QFont arialRegular(qreal pointSize);

struct TextStyle {
    QFont font;
    QColor color;
};

// The three shared styles, 14-point Poppins-Medium: two in the main text colour (a text field uses
// the second while focused), the third in white (toasts).
struct TextStyles {
    TextStyles();
    explicit TextStyles(bool darkMode);

    TextStyle normal;
    TextStyle focused;
    TextStyle white;
};
