#pragma once

#include <QString>

// What the status line calls an order write while it is on its way, in the words its window shows.
namespace writeNames {

// "Buy 1 NIFTY DEC 24500 CE", with " for client1" when it is placed for a client.
QString order(bool isBuy, double lots, const QString& contract, const QString& forUser = {});
// "1 order", "12 orders".
QString count(qsizetype n, const QString& one, const QString& many);

}  // namespace writeNames
