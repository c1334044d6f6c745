#include "core/ContractText.h"

#include <QRegularExpression>

namespace contractText {

namespace {

// The first expiry a name shows, by the three ways names write one; the leftmost match is the expiry,
// as an option's strike and type come after it.
const QRegularExpression& expiryPattern() {
    static const QString month = QStringLiteral("(?:JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC)");
    static const QRegularExpression pattern(
        // A word of its own: "DEC", "27JUN", "27 JUN", "JUN24", "27-JUN-2024".
        QStringLiteral("(?<=[\\s_-])(?:\\d{1,2}[\\s-]?)?%1(?:[\\s-]?\\d{2,4})?(?=[\\s_-]|$)").arg(month) +
            // A date in digits: "27/06/2024", "2024-06-27".
            QStringLiteral("|(?<=[\\s_-])\\d{1,4}[/.-]\\d{1,2}[/.-]\\d{1,4}(?=\\s|$)") +
            // A year and month inside a symbol code: "CRUDEOIL27JANFUT", "NIFTY24DEC24000CE".
            QStringLiteral("|(?<=[A-Z&])\\d{2}%1(?=FUT|\\d|\\s|$)").arg(month),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

}  // namespace

qsizetype expiryAt(const QString& name) {
    const QRegularExpressionMatch m = expiryPattern().match(name);
    if (!m.hasMatch()) return -1;
    const qsizetype at = m.capturedStart();
    // With nothing of the name before it there is nothing to shorten.
    return name.left(at).trimmed().isEmpty() ? -1 : at;
}

QString elided(const QString& name, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(name) <= width) return name;
    const qsizetype at = expiryAt(name);
    if (at < 0) return metrics.elidedText(name, Qt::ElideRight, width);
    // The blank before the expiry stays, so the cut name and the expiry read as two words.
    qsizetype headEnd = at;
    while (headEnd > 0 && name.at(headEnd - 1).isSpace()) --headEnd;
    const QString head = name.left(headEnd);
    const QString end = name.mid(headEnd);
    const QString ellipsis(QChar(0x2026));
    const int least = metrics.horizontalAdvance(ellipsis);
    // Widths of parts need not add up to the width of the whole (kerning, rounding): a few pixels less.
    int room = width - metrics.horizontalAdvance(end);
    for (int tries = 0; tries < 4 && room >= least; ++tries, --room) {
        const QString cut = metrics.elidedText(head, Qt::ElideRight, room);
        if (!cut.isEmpty() && metrics.horizontalAdvance(cut + end) <= width) return cut + end;
    }
    // Not even the expiry fits beside a cut name: it comes first, cut at its own end.
    return metrics.elidedText(ellipsis + name.mid(at), Qt::ElideRight, width);
}

}  // namespace contractText
