#include "ui/widgets/Fonts.h"

#include <QDirIterator>
#include <QFontDatabase>

namespace fonts {

int loadBundledFonts() {
    int loaded = 0;
    QDirIterator it(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (QFontDatabase::addApplicationFont(it.next()) >= 0) ++loaded;
    }
    return loaded;
}

}  // namespace fonts
