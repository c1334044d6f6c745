/*
 * Holds the fixed tables of families, styles and sizes with one chosen index into each, and turns
 * the choice into a face name and a size. The select methods check an index, store it and call
 * update(), while apply() alone writes to the watch and the store. A style index has meaning only
 * within the chosen family, so the two have to change together.
 */
#include "ui/marketwatch/FontChangeController.h"

#include <QVariant>

#include "core/AppCore.h"
#include "storage/KeyValueStore.h"
#include "ui/marketwatch/MarketWatchController.h"

namespace {

// Parallel to the styles of the Arial entry in the constructor: style 4, "Narrow", is ARIALN here.
// A style added or moved there needs the same change here.
const QStringList fontChangeArialFaces = {
    QStringLiteral("ARIALBD"),  QStringLiteral("ARIALBI"), QStringLiteral("ArialCEBoldItalic"),
    QStringLiteral("ARIALI"),   QStringLiteral("ARIALN"),  QStringLiteral("ARIALNB"),
    QStringLiteral("ARIALNBI"), QStringLiteral("ARIALNI"), QStringLiteral("ARIALR"),
    QStringLiteral("ARIBLK"),
};

}  // namespace

FontChangeController::FontChangeController() {
    // Index i holds size 7 + i, so index 7 is size 14 and the last index, 11, is size 18.
    for (int size = 7; size <= 18; ++size) arrFontSize.push_back(size);
    const QStringList three = {QStringLiteral("Bold"), QStringLiteral("Medium"), QStringLiteral("Regular")};
    // Arial has to stay first, because faceName() recognises it by index 0.
    arrFontFamily = {
        {QStringLiteral("Arial"),
         {QStringLiteral("Bold"), QStringLiteral("Bold Italiq"), QStringLiteral("Obliq"), QStringLiteral("Italiq"),
          QStringLiteral("Narrow"), QStringLiteral("Narrow Bold"), QStringLiteral("Narrow Bold Italiq"),
          QStringLiteral("Narrow Italiq"), QStringLiteral("Regular"), QStringLiteral("Black")}},
        {QStringLiteral("Gilroy"), three},
        {QStringLiteral("Inter"), three},
        {QStringLiteral("Lato"), three},
        {QStringLiteral("Manrope"), three},
        {QStringLiteral("Montserrat"), three},
        {QStringLiteral("NunitoSans"), three},
        {QStringLiteral("OpenSans"), three},
        {QStringLiteral("Poppins"), three},
        {QStringLiteral("Raleway"), three},
        {QStringLiteral("Roboto"), three},
        {QStringLiteral("Cabin"), {QStringLiteral("SemiBold")}},
        {QStringLiteral("NotoSans"), {QStringLiteral("Medium")}},
    };
}

QString FontChangeController::faceName(int familyIndex, int styleIndex) const {
    if (familyIndex < 0 || familyIndex >= static_cast<int>(arrFontFamily.size())) return {};
    const FontFamily& f = arrFontFamily[static_cast<std::size_t>(familyIndex)];
    if (styleIndex < 0 || styleIndex >= f.family.size()) return {};
    if (familyIndex == 0) return fontChangeArialFaces.value(styleIndex);
    return f.name + QLatin1Char('-') + f.family.at(styleIndex);
}

int FontChangeController::selectedSize() const {
    // The index is a public field, so it is checked again here; out of range gives the first size,
    // 7.
    if (selectedSizeIndex < 0 || selectedSizeIndex >= static_cast<int>(arrFontSize.size())) return arrFontSize.front();
    return arrFontSize[static_cast<std::size_t>(selectedSizeIndex)];
}

void FontChangeController::selectFamily(int index) {
    if (index < 0 || index >= static_cast<int>(arrFontFamily.size())) return;
    selectedFamilyIndex = index;
    // Families differ in their number of styles: Arial's style 9 would lie past the end of Cabin,
    // which has one.
    selectedStyleIndex = 0;
    update();
}

void FontChangeController::selectStyle(int index) {
    if (index < 0 || index >= arrFontFamily[static_cast<std::size_t>(selectedFamilyIndex)].family.size()) return;
    selectedStyleIndex = index;
    update();
}

void FontChangeController::selectSize(int index) {
    if (index < 0 || index >= static_cast<int>(arrFontSize.size())) return;
    selectedSizeIndex = index;
    update();
}

MarketWatchController* FontChangeController::watch() const {
    return AppCore::current().registry().find<MarketWatchController>();
}

void FontChangeController::apply() {
    const QString face = selectedFaceName();
    const double size = selectedSize();
    // Without a registered watch the choice is still stored, and the watch reads both keys in its
    // onInit().
    MarketWatchController* w = watch();
    if (w) {
        w->fontStyle = face;
        w->fontSize = size;
    }
    KeyValueStore& store = core().store();
    store.setValue(storeKeys::marketWatchFontSize, QVariant(size));
    store.setValue(storeKeys::marketWatchFontStyle, face);
    if (w) w->update();
}
