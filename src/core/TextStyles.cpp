#include "core/TextStyles.h"

#include "core/AppColors.h"

namespace {

QFont poppins(qreal pointSize, QFont::Weight weight) {
    QFont f(QString::fromLatin1(fontNames::poppins));
    f.setPointSizeF(pointSize);
    f.setWeight(weight);
    return f;
}

}  // namespace

QFont poppinsRegular(qreal pointSize) { return poppins(pointSize, QFont::Normal); }
QFont poppinsMedium(qreal pointSize) { return poppins(pointSize, QFont::Medium); }
QFont poppinsSemiBold(qreal pointSize) { return poppins(pointSize, QFont::DemiBold); }
QFont poppinsExtraBold(qreal pointSize) { return poppins(pointSize, QFont::ExtraBold); }

QFont arialRegular(qreal pointSize) {
    QFont f(QString::fromLatin1(fontNames::arial));
    f.setPointSizeF(pointSize);
    return f;
}

TextStyles::TextStyles() : TextStyles(isDarkModeNow()) {}

TextStyles::TextStyles(bool darkMode) {
    const AppColors colors(darkMode);
    normal = {poppinsMedium(14), colors.mainText};
    focused = {poppinsMedium(14), colors.mainText};
    white = {poppinsMedium(14), colors.white};
}
