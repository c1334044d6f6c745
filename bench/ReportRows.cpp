/*
 * Builds each report's rows from loop indexes and fixed figures, so repeated calls give the
 * benchmarks the same load. Each builder sizes its vector first and fills the rows in place
 * through a reference. The account and symbol-wise builders stop there; the two per-user builders
 * also add positions through a shared template, then make a second pass that values the rows and
 * computes their figures. The symbol from quoteSymbol() is planted among the made-up ones, so that
 * a bench quote has rows to change. Rows are returned by value, so a caller may move or alter its
 * own.
 */
#include "ReportRows.h"

#include <QString>
#include <cstddef>

#include "QuoteBook.h"
#include "model/Num.h"

namespace bench {

namespace {

// Shared by the account and symbol-wise rows. The number of account users follows from it, 1000 /
// 100 = 10, and so does the quote's place in the symbol-wise list, 1000 / 2 = 500.
constexpr int reportRows = 1000;
constexpr int accountSymbols = 100;
constexpr int plUsers = 1000;
constexpr int plPositionsPerUser = 3;
// 1000 users with 3 positions make 3000, which over 300 symbols puts each symbol in ten positions.
// Changing any of these three figures changes how many rows one quote touches.
constexpr int plSymbols = 300;

// Symbol 0 is the one the bench quote carries.
QString accountSymbol(int symbol) {
    // Padded to three digits: symbol 7 gives ARB007FUT.
    return symbol == 0 ? quoteSymbol() : QStringLiteral("ARB%1FUT").arg(symbol, 3, 10, QLatin1Char('0'));
}

QString plSymbol(int symbol) {
    return symbol == 0 ? quoteSymbol() : QStringLiteral("PLQ%1FUT").arg(symbol, 3, 10, QLatin1Char('0'));
}

// Longs and shorts, sells and buys, so each case of the valuation runs.
template <class Position>
Position plPosition(int user, int slot) {
    // Numbers the positions through all users and wraps: user 100, slot 0 gives 300 % 300 = 0, the
    // quote's symbol again. As 3 divides 300, symbol 0 falls only on slot 0, and a user's three
    // symbols differ.
    const int symbol = (user * plPositionsPerUser + slot) % plSymbols;
    Position p;
    p.id = Num::integer(user * plPositionsPerUser + slot + 1);
    p.userId = Num::integer(1000 + user);
    p.symbolId = Num::integer(symbol + 1);
    p.symbolName = plSymbol(symbol);
    p.tradeType = slot == 1 ? QStringLiteral("sell") : QStringLiteral("buy");
    // Slot 0 gives 2 and slot 1 gives 3, a sell with a positive quantity. Slot 2 gives 4 for an
    // even user and -3 for an odd one, so a negative quantity occurs under "buy".
    const int quantity = slot == 2 && user % 2 ? -3 : 2 + slot;
    p.quantity = Num::integer(quantity);
    p.totalQuantity = Num::integer(quantity * 100);
    p.lotSize = Num::integer(100);
    p.price = 62450.5 + symbol;
    p.exchangeId = Num::integer(1 + symbol % 4);
    return p;
}

// Clients mostly, with masters and admins among them.
int plRole(int user) { return user % 10 == 0 ? 2 : user % 5 == 0 ? 3 : 4; }

}  // namespace

std::vector<ClientAccountReportController::Row> accountReportRows() {
    std::vector<ClientAccountReportController::Row> rows(reportRows);
    for (int i = 0; i < reportRows; ++i) {
        ClientAccountReportController::Row& r = rows[static_cast<std::size_t>(i)];
        // The symbols start again with each user: row 250 is symbol 50 of user 1002.
        const int symbol = i % accountSymbols;
        r.userId = Num::integer(1000 + i / accountSymbols);
        r.userName = QStringLiteral("arb%1").arg(i / accountSymbols);
        r.parentUserName = QStringLiteral("master1");
        r.exchangeName = symbol % 4 == 0 ? QStringLiteral("MCX") : QStringLiteral("NSE");
        r.symbolId = Num::integer(symbol + 1);
        r.symbolName = accountSymbol(symbol);
        r.symbolTitle = r.symbolName;
        // 3 and 100 share no factor, so the ten rows of one symbol cover all three cases: symbol 0
        // is flat in row 0, long in row 100 and short in row 200.
        const int quantity = i % 3 == 0 ? 0 : i % 3 == 1 ? 200 : -100;
        r.totalQuantity = Num::integer(quantity);
        r.totalLot = Num::integer(quantity / 100);
        r.buyTotalQuantity = Num::integer(300);
        // Keeps bought less sold equal to the net quantity: a row short by 100 has 300 bought and
        // 400 sold.
        r.sellTotalQuantity = Num::integer(300 - quantity);
        r.buyTotalPrice = Num::real(18735150.5);
        r.sellTotalPrice = Num::real(12490100.25);
        r.avgPrice = Num::real(62450.5 + symbol);
        r.bid = Num::real(62449.5 + symbol);
        r.ask = Num::real(62451.5 + symbol);
        r.brokerageTotal = Num::real(125.25);
        r.profitLoss = Num::real(-1250.5 + i);
        r.profitAndLossSharing = Num::integer(20);
        r.adminBrokerageTotal = Num::real(25.05);
    }
    return rows;
}

std::vector<ProfitLossRow> profitLossRows() {
    std::vector<ProfitLossRow> rows(plUsers);
    for (int u = 0; u < plUsers; ++u) {
        auto& r = rows[static_cast<std::size_t>(u)].record;
        r.userId = Num::integer(1000 + u);
        r.parentId = Num::integer(3);
        r.role = Num::integer(plRole(u));
        r.userName = QStringLiteral("plq%1").arg(u);
        r.profitLoss = Num::real(-1250.5 + u);
        r.brokerageTotal = Num::real(125.25);
        r.childUserProfitLossTotal = Num::real(3200.75 - u);
        r.childUserBrokerageTotal = Num::real(410.5);
        r.parentBrokerageTotal = Num::real(82.1);
        r.profitAndLossSharing = Num::integer(20);
        r.profitAndLossSharingDownLine = Num::integer(30);
        for (int p = 0; p < plPositionsPerUser; ++p)
            r.childUserDataPosition.push_back(
                plPosition<userWiseProfitLossSummaryModelClass::ChildUserDataPosition>(u, p));
    }
    // A separate pass, run when each record has its positions; valueFromSnapshot comes before
    // computeRow.
    for (ProfitLossRow& row : rows) {
        profitLossFigures::valueFromSnapshot(row);
        profitLossFigures::computeRow(row);
    }
    return rows;
}

std::vector<UserWiseRow> userWiseRows() {
    std::vector<UserWiseRow> rows(plUsers);
    for (int u = 0; u < plUsers; ++u) {
        auto& r = rows[static_cast<std::size_t>(u)].record;
        // Ids, roles, names and position figures match those of profitLossRows(), so a quote meets
        // the same ten users in both reports.
        r.userId = Num::integer(1000 + u);
        r.parentId = Num::integer(3);
        r.role = Num::integer(plRole(u));
        r.userName = QStringLiteral("plq%1").arg(u);
        r.profitLoss = Num::real(-1250.5 + u);
        r.brokerageTotal = Num::real(125.25);
        r.credit = Num::integer(100000);
        r.marginBalance = Num::real(95000.5);
        r.tradeMarginBalance = Num::real(12000.25 + u);
        r.userPositionTotalVolume = Num::real(6245050.0);
        for (int p = 0; p < plPositionsPerUser; ++p)
            r.childUserDataPosition.push_back(plPosition<profitLossListModelClass::ChildUserDataPosition>(u, p));
    }
    for (UserWiseRow& row : rows) {
        userWiseFigures::valueFromSnapshot(row);
        userWiseFigures::computeOnLoad(row);
    }
    return rows;
}

std::vector<SymbolWiseRow> symbolWiseRows() {
    const QString exchanges[] = {QStringLiteral("MCX"), QStringLiteral("NSE"), QStringLiteral("CE/PE"),
                                 QStringLiteral("CDS")};
    std::vector<SymbolWiseRow> rows(reportRows);
    for (int i = 0; i < reportRows; ++i) {
        auto& r = rows[static_cast<std::size_t>(i)].record;
        r.symbolName = i == reportRows / 2 ? quoteSymbol() : QStringLiteral("SWB%1FUT").arg(i, 4, 10, QChar('0'));
        r.symbolTitle = r.symbolName;
        r.symbolId = Num::integer(i + 1);
        // Id and name both come from i % 4, so they stay paired: 1 with MCX up to 4 with CDS.
        r.exchangeId = Num::integer(i % 4 + 1);
        r.exchangeName = exchanges[i % 4];
        const int quantity = i % 3 == 0 ? -300 : 200;
        r.totalQuantity = Num::integer(quantity);
        r.totalLot = Num::integer(quantity / 100);
        r.totalShareQuantity = Num::integer(quantity / 2);
        // Divided by 200.0 to keep the fraction: -300 gives -1.5, where whole-number division
        // would give -1.
        r.shareQuantity = Num::real(quantity / 200.0);
        r.avgPrice = Num::real(62450.456 + i);
        r.bid = Num::real(62460.5 + i);
        r.ask = Num::real(62461.5 + i);
        r.ltp = Num::real(62461 + i);
        r.brokerageTotal = Num::real(125.25);
        r.adminBrokerageTotal = Num::real(40.5);
        r.profitLoss = Num::real(-1250.5 + i);
        r.profitAndLossSharing = Num::integer(20);
    }
    return rows;
}

// The symbol-wise benchmark builds its columns from these texts and looks up "P/L" and "M2M" among
// them, so a changed spelling there ends in its "no live column" error.
QStringList symbolWiseTitles() {
    return {QStringLiteral("EXCH"),         QStringLiteral("SYMBOL"),  QStringLiteral("N. QTY"),
            QStringLiteral("N. QTY %"),     QStringLiteral("A PRICE"), QStringLiteral("BRK"),
            QStringLiteral("W.B.A. PRICE"), QStringLiteral("CMP"),     QStringLiteral("P/L"),
            QStringLiteral("P/L (%)"),      QStringLiteral("BRK %"),   QStringLiteral("RELEASE PL"),
            QStringLiteral("M2M"),          QStringLiteral("NET PL")};
}

}  // namespace bench
