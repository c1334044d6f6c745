#include "model/DateFormats.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTime>
#include <QTimeZone>

namespace utilities {

namespace {

enum class Zone { Local, Own };

QString format(const DateTime& value, Zone zone, QStringView pattern) {
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    const DateTime shown = zone == Zone::Local ? value.toLocal() : value;
    // Held as UTC so Qt prints the fields exactly as given and applies no zone of its own.
    const QDateTime fields(QDate(shown.year(), shown.month(), shown.day()),
                           QTime(shown.hour(), shown.minute(), shown.second(), shown.millisecond()), QTimeZone::utc());
    return english.toString(fields, pattern);
}

}  // namespace

QString serverFormatDateTime(const DateTime& value) { return format(value, Zone::Local, u"yyyy-MM-dd HH:mm:ss"); }

QString shortDateForBackend(const DateTime& value) { return format(value, Zone::Local, u"yyyy-MM-dd"); }

// "AP" is Qt's upper-case AM/PM marker; it also turns hh into the 12-hour clock.
QString shortFullDateTime(const DateTime& value) { return format(value, Zone::Local, u"dd/MM/yyyy hh:mm:ss AP"); }

QString shortFullDateTimeTrade(const DateTime& value) { return format(value, Zone::Own, u"dd/MM/yyyy hh:mm:ss AP"); }

QString shortTime(const DateTime& value) { return format(value, Zone::Local, u"hh:mm AP"); }

QString shortDate(const DateTime& value) { return format(value, Zone::Local, u"dd/MM/yyyy"); }

QString shortFullDate(const DateTime& value) { return format(value, Zone::Own, u"dd MMMM, yyyy"); }

bool hasDecimalGreaterThanZero(const QString& text) {
    if (!text.contains(u'.')) return true;
    const QStringList pieces = text.split(u'.');
    if (pieces.size() < 2) return true;
    const QString& decimals = pieces[1];
    if (decimals.isEmpty()) return true;
    // Anything but plain digits (a sign, letters, an exponent) counts as not whole, like a non-zero
    // digit: this check cannot vouch for such a text. Comparing digits also spares an overflow.
    for (const QChar c : decimals) {
        if (c != u'0') return false;
    }
    return true;
}

}  // namespace utilities
