// The date reader: a text it accepts reads the same from UTF-8 and from UTF-16, and what it writes
// for that instant reads back as the same instant and zone mark.

#include <cstdlib>
#include <ctime>
#include <string_view>

#include <QString>

#include "FuzzEntry.h"
#include "model/DateTime.h"

namespace date_reader_fuzz {

ZOLIQ_FUZZ_TARGET(date_reader) {
    // The zone the terminal's users run in; local times resolve through it.
    static const bool zoneSet = [] {
        setenv("TZ", "Asia/Kolkata", 1);
        tzset();
        return true;
    }();
    (void)zoneSet;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<DateTime> read = DateTime::parseIso(text);
    const std::optional<DateTime> readWide =
        DateTime::parseIso(QStringView(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
    if (read.has_value() != readWide.has_value()) {
        // Bytes that are not UTF-8 change on the way to UTF-16; only valid text must agree.
        if (QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUtf8() ==
            QByteArray(text.data(), static_cast<qsizetype>(text.size())))
            std::abort();
        return 0;
    }
    if (!read) return 0;
    if (readWide && *readWide != *read) std::abort();

    const QString written = read->toIso();
    const std::optional<DateTime> again = DateTime::parseIso(QStringView(written));
    if (!again || again->epochMicros() != read->epochMicros() || again->isUtc() != read->isUtc()) std::abort();
    return 0;
}

}  // namespace date_reader_fuzz
