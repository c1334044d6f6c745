/*
 * Turns a typed amount into words by cutting its whole part into crore, lakh, thousand, hundred
 * and a rest below one hundred, then joining the groups that are not zero. The form's caption is
 * this same conversion applied to its credit field.
 */
#include "ui/users/NumericToWord.h"

#include <QStringList>
#include <cmath>

#include "model/Json.h"
#include "ui/users/CreateUserController.h"

// The credit caption: amounts in words the Indian way (crore, lakh, thousand, hundred).

namespace {

// The index is the number itself. The empty entry for 0, like the first two of the tens table, is
// not reached by the calls below.
const char* const numWordOnes[] = {"",         "ONE",     "TWO",     "THREE",     "FOUR",     "FIVE",    "SIX",
                                   "SEVEN",    "EIGHT",   "NINE",    "TEN",       "ELEVEN",   "TWELVE",  "THIRTEEN",
                                   "FOURTEEN", "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
const char* const numWordTens[] = {"",      "",      "TWENTY",  "THIRTY", "FORTY",
                                   "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};

// 1..99 in words.
QString numWordBelowHundred(std::int64_t n) {
    // Numbers below 20 have words of their own; above that 45 gives "FORTY FIVE" and 40 just
    // "FORTY".
    if (n < 20) return QString::fromLatin1(numWordOnes[n]);
    QString words = QString::fromLatin1(numWordTens[n / 10]);
    if (n % 10) words += QLatin1Char(' ') + QString::fromLatin1(numWordOnes[n % 10]);
    return words;
}

}  // namespace

std::optional<std::int64_t> wholeNumberOf(const QString& text) {
    const std::optional<Num> n = json::numberFromText(text.trimmed().toStdString());
    if (!n) return std::nullopt;
    // An infinite value or one that is not a number has no whole part to return.
    if (n->isReal() && !std::isfinite(n->toDouble())) return std::nullopt;
    return n->toInt();
}

QString creditInWords(const QString& credit) {
    const std::optional<std::int64_t> whole = wholeNumberOf(credit);
    if (!whole) return {};
    std::int64_t n = *whole < 0 ? -*whole : *whole;
    // Zero would leave all groups empty, and so no words at all.
    if (n == 0) return QStringLiteral("ZERO");
    QStringList parts;
    // 12345678 splits into 1 crore, 23 lakh, 45 thousand, 6 hundred and 78. From 100 crore up the
    // crore count goes through this function again: 123 crore reads "ONE HUNDRED AND TWENTY THREE
    // CRORE".
    const std::int64_t crore = n / 10000000;
    const std::int64_t lakh = n / 100000 % 100;
    const std::int64_t thousand = n / 1000 % 100;
    const std::int64_t hundred = n / 100 % 10;
    const std::int64_t rest = n % 100;
    // The field holds at most 9 digits; a longer amount counts its crores the same way.
    if (crore)
        parts << (crore < 100 ? numWordBelowHundred(crore) : creditInWords(QString::number(crore))) +
                     QStringLiteral(" CRORE");
    if (lakh) parts << numWordBelowHundred(lakh) + QStringLiteral(" LAKH");
    if (thousand) parts << numWordBelowHundred(thousand) + QStringLiteral(" THOUSAND");
    if (hundred) parts << numWordBelowHundred(hundred) + QStringLiteral(" HUNDRED");
    if (rest) {
        // "AND" needs something before it: 105 gives "ONE HUNDRED AND FIVE", 5 only "FIVE".
        if (!parts.isEmpty()) parts << QStringLiteral("AND");
        parts << numWordBelowHundred(rest);
    }
    QString words = parts.join(QLatin1Char(' '));
    if (*whole < 0) words.prepend(QStringLiteral("MINUS "));
    return words;
}

QString CreateUserController::numericToWord() const { return creditInWords(creditController()); }
