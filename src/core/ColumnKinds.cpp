/*
 * Works out default column widths from the cell font alone. A title is mapped to a kind, the kind
 * to a sample string made of the widest characters its format allows, and that string is measured
 * and padded. Every measurement uses cellFont(), so cells drawn in another font would no longer
 * match these widths.
 */
#include "core/ColumnKinds.h"

#include <QFontMetricsF>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "core/TextStyles.h"

namespace columnKinds {

namespace {

// The character of a set that is widest in the cell font.
QChar widestOf(const QString& set) {
    const QFontMetricsF metrics(cellFont());
    // Needs a non-empty set, as front() is read unchecked. Among equally wide characters the first
    // one stays.
    QChar widest = set.front();
    for (QChar c : set) {
        if (metrics.horizontalAdvance(c) > metrics.horizontalAdvance(widest)) widest = c;
    }
    return widest;
}

QString widestOf(const QStringList& texts) {
    const QFontMetricsF metrics(cellFont());
    // An empty list would dereference the end iterator; the callers pass fixed, non-empty lists.
    return *std::max_element(texts.begin(), texts.end(), [&](const QString& a, const QString& b) {
        return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
    });
}

// If 8 is the widest digit, digits(3) gives "888".
QString digits(int count) { return QString(count, widestOf(QStringLiteral("0123456789"))); }

// A number of `whole` digits with 2 decimals, after a minus sign.
QString signedFixed2(int whole) { return QLatin1Char('-') + digits(whole) + QLatin1Char('.') + digits(2); }

}  // namespace

QFont cellFont() { return poppinsRegular(12); }

Kind of(const QString& title) {
    // Titles match exactly, case and blanks included, which is why the date set holds both "ORDER
    // D/T" and "Order D/T". A title found in no set falls through to plain text.
    static const QSet<QString> quantities{
        "QTY",         "LOT QTY",  "LOT",        "BUY QTY",       "SELL QTY",       "NET QTY",   "QUANTITY",
        "N. QTY",      "T.B. QTY", "T.S. QTY",   "OLD QTY",       "MAX QTY",        "BREAKUP QTY",
        "BREAKUP LOT", "MAX LOT",  "LOT MAX",    "QTY MAX",       "BUY TOTAL QTY",  "SELL TOTAL QTY",
        "TOTAL QTY"};
    static const QSet<QString> amounts{
        "PRICE",        "CMP",          "M. PRICE",     "P/L",        "T. PRICE",     "BRK",      "R. PRICE",
        "NET AVG PRICE", "M2M AMT",     "OUR %",        "OLD PRICE",  "T.B. A PRICE", "T.S. A PRICE",
        "N. A PRICE",   "REL. P/L",     "MTM",          "MTM WITH BRK", "TOTAL",      "RELEASE P/L", "M2M",
        "NET P/L",      "OUR BRK",      "OUR",          "RELEASE PL", "NET PL",       "A PRICE",  "W.B.A. PRICE",
        "NET A. P.",    "TRADE P.",     "NET P.",       "REF. P.",    "CREDIT",       "EQUITY",   "BALANCE",
        "AMOUNT",       "REL.PL",       "CRD",          "EQTY",       "MARGIN",       "USED MARGIN",
        "FREE MARGIN",  "TOT. MARGIN",  "TARGET PRICE", "OPEN A PRICE"};
    static const QSet<QString> dateTimes{"ORDER D/T",      "L. M. ORDER D/T", "EXECUTION D/T", "Order D/T",
                                         "LAST LOGIN D/T", "EXE. D/T",        "UPDATE TIME",   "LOGIN TIME",
                                         "LOGOUT TIME",    "DATE TIME",       "RECEIVED ON",   "LAST UPDATED"};
    // The trailing blank in the last title is part of the key; without it that title would count
    // as text.
    static const QSet<QString> contracts{"SYMBOL", "SCRIPT", "SYMBOL NAME "};
    // The sets share no title, so the order of these tests decides nothing until one is added to
    // two sets.
    if (quantities.contains(title)) return Kind::quantity;
    if (amounts.contains(title)) return Kind::amount;
    if (dateTimes.contains(title)) return Kind::dateTime;
    if (contracts.contains(title)) return Kind::contract;
    return Kind::text;
}

QString widestText(Kind kind) {
    switch (kind) {
        case Kind::text:
            return QString();
        case Kind::quantity:
            // Fourteen characters: the sign, ten digits, the point and two decimals, such as
            // "-8888888888.88".
            return signedFixed2(10);
        case Kind::amount:
            return signedFixed2(9);
        case Kind::dateTime: {
            // One widest digit fills every place, giving for instance "88/88/8888 88:88:88 PM". It
            // need not be a real date, as only its width counts.
            const QString d = digits(1);
            const QString twoDigits = d + d;
            return twoDigits + u'/' + twoDigits + u'/' + twoDigits + twoDigits + u' ' + twoDigits + u':' + twoDigits +
                   u':' + twoDigits + u' ' + widestOf(QStringList{QStringLiteral("AM"), QStringLiteral("PM")});
        }
        case Kind::contract: {
            // Underlyings differ in their letters: ten capitals are given the width of the alphabet's
            // average one, a name of ten W would stand for no contract there is.
            const QFontMetricsF metrics(cellFont());
            const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
            const double average = metrics.horizontalAdvance(alphabet) / alphabet.size();
            QString underlying;
            while (metrics.horizontalAdvance(underlying + u'W') <= 10 * average) underlying += u'W';
            while (metrics.horizontalAdvance(underlying) < 10 * average) underlying += u'I';
            // Months are measured as whole words, since a month made of the widest letters would
            // be wider than any real one.
            const QString month = widestOf(QStringList{"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP",
                                                       "OCT", "NOV", "DEC"});
            return underlying + u' ' + month + u' ' + digits(6) + u' ' + widestOf(QStringList{"CE", "PE"});
        }
    }
    return QString();
}

// A sample 91.3 pixels wide gives 92 + 1 + 10 = 103, the 10 being the inset on both sides.
double width(Kind kind) {
    const QString text = widestText(kind);
    // Without this return, plain text would get 11 pixels of padding instead of the 0 that leaves
    // its width to the default table.
    if (text.isEmpty()) return 0;
    // Whole pixels, with a pixel to spare for the rounding of the text's own advance.
    return std::ceil(QFontMetricsF(cellFont()).horizontalAdvance(text)) + 1 + 2 * cellInset;
}

}  // namespace columnKinds
