// The file name a download is saved under, taken from an address the server hands out (a bill, the
// bulk bills, a spreadsheet): whatever the address, the name is one plain file name in the download's
// own folder, never a path, never empty, never longer than a file system takes.

#include <QString>
#include <QUrl>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzEntry.h"
#include "FuzzSupport.h"
#include "net/Downloads.h"

namespace download_names_fuzz {

namespace {

// The longest base name kept, in characters; the extensions are short words of ours.
constexpr qsizetype longestBase = 100;

bool isPlainName(const QString& base) {
    if (base.isEmpty() || base.toUcs4().size() > longestBase) return false;
    for (const QChar c : base) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('.') || c == QLatin1Char(':') ||
            c.isNull() || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

}  // namespace

ZOLIQ_FUZZ_TARGET(download_names) {
    // The address arrives as text in a reply and is read as the download reads it.
    const QUrl address(QString::fromUtf8(fuzzSupport::bytes(data, size)));
    const QString base = downloads::baseName(address);
    if (!isPlainName(base)) std::abort();
    for (const char* extension : {"zip", "xlsx", "pdf"}) {
        const QString name = downloads::suggestedName(address, QString::fromLatin1(extension));
        if (name != base + QLatin1Char('.') + QLatin1String(extension)) std::abort();
    }
    return 0;
}

}  // namespace download_names_fuzz
