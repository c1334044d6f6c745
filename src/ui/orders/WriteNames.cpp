/*
 * Builds the short texts for order writes, with question combining the counted noun from count and
 * the shortened list from firstThree.
 */
#include "ui/orders/WriteNames.h"

namespace writeNames {

QString order(bool isBuy, const QString& quantity, const QString& contract, const QString& forUser) {
    // All three values go in with one call, so a percent sign in the contract is not read as a
    // placeholder.
    QString name =
        QStringLiteral("%1 %2 %3").arg(isBuy ? QStringLiteral("Buy") : QStringLiteral("Sell"), quantity, contract);
    if (!forUser.isEmpty()) name += QStringLiteral(" for ") + forUser;
    return name;
}

// Only exactly 1 takes the singular; zero gives "0 orders".
QString count(qsizetype n, const QString& one, const QString& many) {
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
}

QString firstThree(const QStringList& names) {
    constexpr qsizetype named = 3;
    if (names.size() <= named) return names.join(QStringLiteral(", "));
    return QStringLiteral("%1 and %2 more")
        .arg(names.first(named).join(QStringLiteral(", ")))
        .arg(names.size() - named);
}

QString question(const QString& verb, const QStringList& names, const QString& one, const QString& many) {
    return QStringLiteral("%1 %2: %3?").arg(verb, count(names.size(), one, many), firstThree(names));
}

}  // namespace writeNames
