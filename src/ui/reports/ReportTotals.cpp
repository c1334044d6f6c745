/*
 * Formats a footer total and picks its colour; NaN fails both comparisons and so ends black.
 */
#include "ui/reports/ReportTotals.h"

#include "model/NumText.h"

namespace reportTotals {

QString text(double total) { return numText::fixed2(total); }

QColor color(double total) {
    if (total > 0) return QColor(0xFF2173FD);
    if (total < 0) return QColor(0xFFFF0000);
    return QColor(0xFF000000);
}

}  // namespace reportTotals
