/*
 * Turns stored face names into fonts. The bundled files are registered with Qt first; a name is
 * then looked up in a registry built once from the Arial table and from each open family crossed
 * with four styles. An unknown name ends at the default face, so face() has a result for any
 * string.
 */
#include "ui/widgets/Fonts.h"

#include <QApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QHash>
#include <utility>

#include "core/TextStyles.h"

namespace fonts {

int loadBundledFonts() {
    // Once per process: a face added twice would be listed twice.
    static int loadedOnce = -1;
    // A result of 0 counts as done too, so the search is not repeated when no face was loaded.
    if (loadedOnce >= 0) return loadedOnce;
    int loaded = 0;
    QDirIterator it(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Qt returns -1 for a file it cannot load; such a file is skipped and not counted.
        if (QFontDatabase::addApplicationFont(it.next()) >= 0) ++loaded;
    }
    loadedOnce = loaded;
    return loaded;
}

void setApplicationFont() { QApplication::setFont(bodyFont()); }

namespace {

// The open families by the name the font window shows, with the family their files declare.
struct FontsOpenFamily {
    // This also forms the first half of the registry key, so changing it orphans names already
    // stored.
    const char* shown;
    const char* family;
};
constexpr FontsOpenFamily fontsOpenFamilies[] = {
    {"Inter", "Inter"},
    {"Lato", "Lato"},
    {"Manrope", "Manrope"},
    {"Montserrat", "Montserrat"},
    {"NunitoSans", "Nunito Sans"},
    {"OpenSans", "Open Sans"},
    {"Poppins", "Poppins"},
    {"Raleway", "Raleway"},
    {"Roboto", "Roboto"},
    {"Cabin", "Cabin"},
    {"NotoSans", "Noto Sans"},
    // Gilroy is not free to ship; Manrope is the closest open geometric face.
    {"Gilroy", "Manrope"},
};

QHash<QString, Face> fontsBuildRegistry() {
    const QString liberation = QString::fromLatin1(fontNames::arial);
    // Liberation Sans has Regular, Bold, Italic and Bold Italic only: the narrow faces ask for a
    // condensed width and Black takes Bold.
    const auto arial = [&](QFont::Weight weight, bool italic, bool narrow) {
        return Face{liberation, weight, italic, narrow ? int(QFont::Condensed) : int(QFont::Unstretched)};
    };
    QHash<QString, Face> faces = {
        {QStringLiteral("ARIALBD"), arial(QFont::Bold, false, false)},
        {QStringLiteral("ARIALBI"), arial(QFont::Bold, true, false)},
        {QStringLiteral("ArialCEBoldItalic"), arial(QFont::Bold, true, false)},
        {QStringLiteral("ARIALI"), arial(QFont::Normal, true, false)},
        {QStringLiteral("ARIALN"), arial(QFont::Normal, false, true)},
        {QStringLiteral("ARIALNB"), arial(QFont::Bold, false, true)},
        {QStringLiteral("ARIALNBI"), arial(QFont::Bold, true, true)},
        {QStringLiteral("ARIALNI"), arial(QFont::Normal, true, true)},
        {QStringLiteral("ARIALR"), arial(QFont::Normal, false, false)},
        {QStringLiteral("ARIBLK"), arial(QFont::Bold, false, false)},
    };
    const std::pair<const char*, QFont::Weight> styles[] = {
        {"Regular", QFont::Normal}, {"Medium", QFont::Medium}, {"SemiBold", QFont::DemiBold}, {"Bold", QFont::Bold}};
    for (const FontsOpenFamily& f : fontsOpenFamilies) {
        for (const auto& [style, weight] : styles) {
            // For example, "NunitoSans-SemiBold" maps to the family "Nunito Sans" at DemiBold.
            // Twelve families in four styles give 48 faces beside the ten Arial ones.
            faces.insert(QString::fromLatin1(f.shown) + QLatin1Char('-') + QString::fromLatin1(style),
                         Face{QString::fromLatin1(f.family), weight, false, QFont::Unstretched});
        }
    }
    return faces;
}

// Built at the first lookup and never changed afterwards, so iterators into it stay valid.
const QHash<QString, Face>& fontsRegistry() {
    static const QHash<QString, Face> faces = fontsBuildRegistry();
    return faces;
}

}  // namespace

// The match is exact, including case: "arialbd" is not found.
std::optional<Face> knownFace(const QString& name) {
    const auto it = fontsRegistry().constFind(name);
    if (it == fontsRegistry().cend()) return std::nullopt;
    return *it;
}

// Dereferenced without a check, so the registry must keep its "ARIALBD" entry; every unknown name
// depends on it.
Face defaultFace() { return *knownFace(QStringLiteral("ARIALBD")); }

Face faceOf(const QString& name) { return knownFace(name).value_or(defaultFace()); }

QFont face(const QString& faceName, qreal pixels) {
    const Face f = faceOf(faceName);
    QFont font(f.family);
    font.setWeight(f.weight);
    font.setItalic(f.italic);
    font.setStretch(f.stretch);
    // Qt rejects pixel sizes of 0 or less, so the font then keeps its default size.
    if (pixels > 0) font.setPixelSize(wholePixels(pixels));
    return font;
}

}  // namespace fonts
