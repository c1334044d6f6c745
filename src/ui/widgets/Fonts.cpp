#include "ui/widgets/Fonts.h"

#include <QDirIterator>
#include <QFontDatabase>

namespace fonts {

int loadBundledFonts() {
    // Once per process: a face added twice would be listed twice.
    static int loadedOnce = -1;
    if (loadedOnce >= 0) return loadedOnce;
    int loaded = 0;
    QDirIterator it(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (QFontDatabase::addApplicationFont(it.next()) >= 0) ++loaded;
    }
    loadedOnce = loaded;
    return loaded;
}

}  // namespace fonts
