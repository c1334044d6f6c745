/*
 * Fills the palette for the light or dark theme. The default constructor reads the current core's
 * flag and delegates to the other one; a palette keeps the theme it was built with, so a changed
 * flag shows only in palettes built later.
 */
#include "core/AppColors.h"

#include "core/AppCore.h"

namespace {

QLinearGradient verticalGradient(QColor top, QColor bottom) {
    // Object-bounding-box coordinates: the gradient stretches over whatever it fills.
    QLinearGradient g(0, 0, 0, 1);
    // In the default mode the 0 to 1 span would be one logical unit high, not the height of the
    // filled shape.
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

}  // namespace

bool isDarkModeNow() { return AppCore::exists() && AppCore::current().state().isDarkMode; }

AppColors::AppColors() : AppColors(isDarkModeNow()) {}

AppColors::AppColors(bool darkMode)
    : gradientDown(verticalGradient(QColor(0xFFA2C4FE), QColor(0xFFE8F0FF))),
      gradientUp(verticalGradient(QColor(0xFFE8F0FF), QColor(0xFFA2C4FE))) {
    if (darkMode) {
        textFieldBackground = QColor(0xFF000000);
        mainText = QColor(0xFFF0F0F0);
        userSearchText = QColor(0xFFF0F0F0);
        textFieldBorder = QColor(0xFFEBECEE);
        // QColor ignores the alpha byte of a QRgb value, so half opacity needs its own call.
        textFieldBorder.setAlphaF(0.5);
        cardBackground = QColor(0xFF1C1C1C);
        separator = QColor(0xFF111111);
        labelText = QColor(0xFFFFFFFF);
        switchedOff = QColor(0xFF000000);
        neutralButton = QColor(0xFF606060);
    } else {
        textFieldBackground = QColor(0xFFFFFFFF);
        mainText = QColor(0xFF303535);
        userSearchText = QColor(0xFF9B9BAD);
        textFieldBorder = QColor(0xFFEBEBEB);
        cardBackground = QColor(0xFFFEFFFE);
        separator = QColor(0xFFEBECED);
        labelText = QColor(0xFF9B9BAD);
        switchedOff = QColor(0xFF9B9BAD);
        neutralButton = QColor(0xFFEBEBEB);
    }
}

QColor AppColors::cardShadow() const {
    // A copy, so mainText itself stays opaque.
    QColor c = mainText;
    c.setAlphaF(0.2);
    return c;
}
