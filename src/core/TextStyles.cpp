/*
 * Builds the fonts and colour styles that screens draw text with. Font sizes pass through
 * wholePixels on the way to QFont, and the default TextStyles constructor reads the current mode
 * and delegates to the one taking it as an argument. Colours are fixed at construction, so a mode
 * change needs a new TextStyles.
 */
#include "core/TextStyles.h"

#include <QtMath>
#include <algorithm>

#include "core/AppColors.h"

// 13.6 gives 14; 0.3 rounds to 0 and is raised to 1, because QFont takes only pixel sizes above
// zero.
int wholePixels(qreal size) { return std::max(1, qRound(size)); }

namespace {

QFont poppins(qreal pixels, QFont::Weight weight) {
    QFont f(QString::fromLatin1(fontNames::poppins));
    f.setPixelSize(wholePixels(pixels));
    f.setWeight(weight);
    return f;
}

}  // namespace

QFont poppinsRegular(qreal pixels) { return poppins(pixels, QFont::Normal); }
QFont poppinsMedium(qreal pixels) { return poppins(pixels, QFont::Medium); }
QFont poppinsSemiBold(qreal pixels) { return poppins(pixels, QFont::DemiBold); }
QFont poppinsExtraBold(qreal pixels) { return poppins(pixels, QFont::ExtraBold); }

QFont arialRegular(qreal pixels) {
    QFont f(QString::fromLatin1(fontNames::arial));
    f.setPixelSize(wholePixels(pixels));
    return f;
}

QFont bodyFont() { return poppinsMedium(bodyTextPixels); }

TextStyles::TextStyles() : TextStyles(isDarkModeNow()) {}

TextStyles::TextStyles(bool darkMode) {
    const AppColors colors(darkMode);
    normal = {bodyFont(), colors.mainText};
    focused = {bodyFont(), colors.mainText};
    white = {bodyFont(), colors.white};
}
