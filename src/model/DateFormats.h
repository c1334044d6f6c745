#pragma once

#include <QString>

#include "model/DateTime.h"

// The date and time texts shown on screen and sent to the back end, always in US English.
// Those marked "local" show a UTC value in the machine's zone; the others print the value's own fields.
namespace utilities {

QString serverFormatDateTime(const DateTime& value);    // local, "2024-04-01 01:45:00"
QString shortDateForBackend(const DateTime& value);     // local, "2024-04-01"
QString shortFullDateTime(const DateTime& value);       // local, "01/04/2024 01:45:00 AM"
QString shortFullDateTimeTrade(const DateTime& value);  // own fields, "31/03/2024 08:15:00 PM"
QString shortTime(const DateTime& value);               // local, "01:45 AM"
QString shortDate(const DateTime& value);               // local, "01/04/2024"
QString shortFullDate(const DateTime& value);           // own fields, "31 March, 2024"

// True when a number's text is whole: no point, or only zeros after the first one ("12", "12.", "12.00").
bool hasDecimalGreaterThanZero(const QString& text);

}  // namespace utilities
