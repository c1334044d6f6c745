#pragma once

#include <QString>
#include <QStringList>

// What the status line calls an order write while it is on its way, in the words its window shows.
namespace writeNames {

// "Buy 75 NIFTY DEC 24500 CE": the quantity and the contract as the trader saw them, with " for client1"
// when it is placed for a client.
QString order(bool isBuy, const QString& quantity, const QString& contract, const QString& forUser = {});
// "1 order", "12 orders".
QString count(qsizetype n, const QString& one, const QString& many);
// A question's list of what it acts on: the first three names, then how many more ("GOLD DEC,
// SILVER DEC, CRUDE JAN and 2 more").
QString firstThree(const QStringList& names);
// "Square off 3 positions: GOLD DEC, SILVER DEC, CRUDE JAN?"
QString question(const QString& verb, const QStringList& names, const QString& one, const QString& many);

}  // namespace writeNames
