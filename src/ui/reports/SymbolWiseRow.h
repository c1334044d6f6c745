#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

#include "model/Num.h"
#include "model/accountSummaryNewListModelClass.h"

// One row of the symbol-wise reports: the server's record, the figures the window keeps on it
// (`currentPrice` is the CMP, `m2m` and `shareM2m` the live values) and its place in load order. The
// place is the row's key: pages only append, so a place never moves while the list lives, and a tap
// on a sorted grid finds the row clicked.
struct SymbolWiseRow {
    accountSummaryNewListModelClass::AccountSummaryNewListData record;
    qint64 place = 0;
};

// The row figures of the symbol-wise reports, as pure functions of a record.
namespace symbolWiseFigures {

using Data = accountSummaryNewListModelClass::AccountSummaryNewListData;

double value(const std::optional<Num>& n);  // 0 when absent
// MCX and CE/PE count lots, in any letter case.
bool isLotCounted(const std::optional<QString>& exchangeName);

// The live value of `quantity` held at `avgPrice`, every price as received: a short quantity is bought
// back at the ask, anything else sells at the bid.
double m2m(double quantity, double avgPrice, double bid, double ask);
// After a load: CMP is the ask of a short row and the bid of any other; m2m (and with `withShare`
// shareM2m, its sign choosing the side) from the prices the row holds now.
void valueRow(Data& row, bool withShare);
// A quote for the row: its bid, ask and ltp taken, CMP := ltp, and the values recomputed only when
// that ltp is not 0.
void takeQuote(Data& row, const Num& bid, const Num& ask, const Num& ltp, bool withShare);

// The position report's cells.
double netQuantity(const Data& row);       // N. QTY
double netShareQuantity(const Data& row);  // N. QTY %, and what its total adds
double averagePrice(const Data& row);      // A PRICE
double wbaPrice(const Data& row);          // W.B.A. PRICE
// The profit-and-loss cells.
double releasePL(const Data& row);  // RELEASE PL
double brokerage(const Data& row);  // BRK
double netPL(const Data& row);      // NET PL

}  // namespace symbolWiseFigures
