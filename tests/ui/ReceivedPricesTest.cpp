/*
 * Feeds the price 83.2525 through order, trade, position, log, watch and report views and expects
 * the same text from each place listed. Small builders make one row per kind of record, filled
 * with that price, and the tests pair a label with a function that turns a row into cell or export
 * text. Loops then run those pairs for both sides or both signs of quantity, so the ask and the
 * bid are both read. The later tests swap in prices of two decimals or fewer and compare the views
 * with one another. No window is opened: the text functions are called directly.
 */
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "model/Num.h"
#include "model/getScriptFromSocket.h"
#include "model/myTradeListModelClass.h"
#include "model/positionModelClass.h"
#include "model/rejectLogLisTModelClass.h"
#include "ui/marketwatch/ScriptDetailContent.h"
#include "ui/marketwatch/WatchCells.h"
#include "ui/orders/AuditTradeListCells.h"
#include "ui/orders/PositionCells.h"
#include "ui/orders/SuccessTradeListCells.h"
#include "ui/orders/TradeInfoPopUpScreen.h"
#include "ui/orders/TradeListCells.h"
#include "ui/reports/ClientAccountReportDataSource.h"
#include "ui/reports/IntradayHistoryController.h"
#include "ui/reports/ReportExports.h"
#include "ui/reports/SymbolWisePositionReportController.h"
#include "ui/reports/TradeLogController.h"
#include "ui/reports/UserScriptPositionTrackController.h"
#include "ui/userdetails/OpenPositionPopUpDataSource.h"
#include "ui/userdetails/TradeListPopUpCells.h"

namespace received_prices_test {

using myTradeListModelClass::TradeData;
using positionModelClass::positionListData;

namespace {

// A contract of a 0.0025 tick: every price of it has four decimals.
const Num tickPrice = Num::real(83.2525);
const QString shown = QStringLiteral("83.2525");

// Returns a new quote on each call, so a test may change its own without touching another row.
// Bid, ask and ltp are equal, so the expected text does not depend on which of them a view reads.
std::shared_ptr<getScriptFromSocket::ScriptData> rpQuote() {
    auto quote = std::make_shared<getScriptFromSocket::ScriptData>();
    quote->symbol = QStringLiteral("USDINR");
    quote->bid = quote->ask = quote->ltp = tickPrice;
    return quote;
}

// The side goes into tradeType and decides which end of the quote CMP takes. Price and reference
// price are both the tick price, which lets one expected string serve every price column of the
// row.
TradeData rpOrder(const char* side) {
    TradeData row{.tradeId = Num::integer(7),
                  .userName = QString("client1"),
                  .symbolName = QString("USDINR"),
                  .symbolTitle = QString("USDINR 26DEC"),
                  .price = tickPrice,
                  .quantity = Num::integer(1),
                  .totalQuantity = Num::integer(1000),
                  .tradeType = QString(side),
                  .exchangeName = QString("CDS"),
                  .referencePrice = tickPrice};
    // The CMP columns need this quote, because the order itself carries no bid or ask. A test that
    // wants another CMP has to replace scriptData, since changing the order's price leaves the
    // quote at 83.2525.
    row.scriptData = LiveQuote(rpQuote());
    return row;
}

// The sign of quantity makes the position long or short: 2 gives a total of 2000 and -2 a total of
// -2000. Ask and bid are equal, so both directions must give the same CMP text.
positionListData rpPosition(qint64 quantity) {
    return {.symbolId = Num::integer(3),
            .symbolName = QString("USDINR"),
            .symbolTitle = QString("USDINR 26DEC"),
            .price = tickPrice,
            .quantity = Num::integer(quantity),
            .totalQuantity = Num::integer(quantity * 1000),
            .ask = tickPrice,
            .bid = tickPrice,
            .exchangeName = QString("CDS")};
}

using AccountRow = accountSummaryNewListModelClass::AccountSummaryNewListData;

// A report row of such a contract as a load leaves it: every price the server sends, CMP valued.
AccountRow rpAccountRow(qint64 quantity) {
    // valueRow gets nothing but the row, so the quantity, bid and ask have to be filled in before
    // it is called. Brokerage is left unset, which the W.B.A. PRICE check further down relies on.
    AccountRow row{.symbolTitle = QString("USDINR 26DEC"),
                   .exchangeName = QString("CDS"),
                   .buyTotalPrice = tickPrice,
                   .sellTotalPrice = tickPrice,
                   .totalQuantity = Num::integer(quantity),
                   .avgPrice = tickPrice,
                   .ask = tickPrice,
                   .bid = tickPrice};
    symbolWiseFigures::valueRow(row, true);
    return row;
}

// One cell of an export of `row` alone under the single column `title`.
using ExportOf = reportExports::Table (*)(const std::vector<tableColumnsModelClass::ColumnItem>&,
                                          const std::vector<AccountRow>&);
// Runs the real export builder and hands back its single text. A table of any other shape gives
// "(no cell)", so a builder that drops the row or the column fails the comparison with a readable
// message instead of an index out of range.
QString rpExported(ExportOf exportOf, const QString& title, const AccountRow& row) {
    tableColumnsModelClass::ColumnItem column;
    column.title = title;
    const reportExports::Table table = exportOf({column}, {row});
    return table.rows.size() == 1 && table.rows[0].size() == 1 ? table.rows[0][0] : QStringLiteral("(no cell)");
}

// Searches the info window's rows in order and returns the value of the first one whose label
// matches. A missing label gives, for example, "(no Rate)", which can never equal a price and so
// names the absent row in the failure.
QString rpInfoValue(const QString& label, const TradeData& order) {
    for (const auto& [name, value] : tradeInfo::rows(&order))
        if (name == label) return value;
    return QStringLiteral("(no %1)").arg(label);
}

}  // namespace

// Every cell and export cell that shows a price of such a contract, for a buy and a sell (CMP is
// the ask or the bid) and for a long and a short position.
TEST(ReceivedPricesTest, APriceShowsEveryDecimalItCameWithInEveryCellAndExport) {
    // Gives cell functions of different signatures one common shape, so a single loop can check
    // them all. The label appears only in the failure message.
    struct Place {
        const char* where;
        std::function<QString(const TradeData&)> text;
    };
    using PopUpKind = tradeListPopUpCells::ExportKind;
    // A new order column that shows a received price belongs in this table. The entries go through
    // the public text functions of each list, with screen text and export text listed apart
    // because they are separate functions that could format differently.
    const Place orderPlaces[] = {
        {"Pending Orders PRICE", [](const TradeData& r) { return tradeListCells::text("PRICE", r); }},
        {"Pending Orders CMP", [](const TradeData& r) { return tradeListCells::text("CMP", r); }},
        {"Pending Orders M. PRICE", [](const TradeData& r) { return tradeListCells::text("M. PRICE", r); }},
        {"Pending Orders export PRICE", [](const TradeData& r) { return tradeListCells::exportText("PRICE", r); }},
        {"Pending Orders export CMP", [](const TradeData& r) { return tradeListCells::exportText("CMP", r); }},
        {"Pending Orders export M. PRICE",
         [](const TradeData& r) { return tradeListCells::exportText("M. PRICE", r); }},
        {"user window Pending Orders PRICE", [](const TradeData& r) { return tradeListCells::popUpText("PRICE", r); }},
        {"user window Pending Orders CMP", [](const TradeData& r) { return tradeListCells::popUpText("CMP", r); }},
        {"user window Pending Orders export PRICE",
         [](const TradeData& r) { return tradeListCells::popUpExportText("PRICE", r); }},
        {"user window Pending Orders export CMP",
         [](const TradeData& r) { return tradeListCells::popUpExportText("CMP", r); }},
        {"info window Rate", [](const TradeData& r) { return rpInfoValue("Rate", r); }},
        {"info window Reference Price", [](const TradeData& r) { return rpInfoValue("Reference Price", r); }},
        {"Trades T. PRICE", [](const TradeData& r) { return successTradeListCells::text("T. PRICE", r); }},
        {"Trades R. PRICE", [](const TradeData& r) { return successTradeListCells::text("R. PRICE", r); }},
        {"Trades export T. PRICE", [](const TradeData& r) { return successTradeListCells::exportText("T. PRICE", r); }},
        {"Trades export R. PRICE", [](const TradeData& r) { return successTradeListCells::exportText("R. PRICE", r); }},
        {"user window Trades TRADE P.", [](const TradeData& r) { return tradeListPopUpCells::text("TRADE P.", r); }},
        {"user window Trades REF. P.", [](const TradeData& r) { return tradeListPopUpCells::text("REF. P.", r); }},
        {"user window Trades PDF TRADE P.",
         [](const TradeData& r) { return tradeListPopUpCells::exportText("TRADE P.", r, PopUpKind::Pdf); }},
        {"user window Trades spreadsheet REF. P.",
         [](const TradeData& r) { return tradeListPopUpCells::exportText("REF. P.", r, PopUpKind::Spreadsheet); }},
    };
    // The side matters to the CMP entries, which read the ask for one side and the bid for the
    // other. The remaining entries should not change with it, and are run twice at no cost to the
    // expectation.
    for (const char* side : {"buy", "sell"}) {
        const TradeData order = rpOrder(side);
        for (const Place& place : orderPlaces) EXPECT_EQ(place.text(order), shown) << place.where << ", " << side;
    }

    // The same pairing as for orders, over a position row.
    struct PositionPlace {
        const char* where;
        std::function<QString(const positionListData&)> text;
    };
    // One of these functions, positionCells::getDecimalText, takes a bare number and not the row,
    // hence the dereferenced price; rpPosition always sets it. The open positions window has its
    // own getDecimalText, which takes the whole row.
    const PositionPlace positionPlaces[] = {
        {"Net Position NET AVG PRICE",
         [](const positionListData& r) { return positionCells::text("NET AVG PRICE", r); }},
        {"Net Position CMP", [](const positionListData& r) { return positionCells::text("CMP", r); }},
        {"Net Position export NET AVG PRICE",
         [](const positionListData& r) { return positionCells::exportText("NET AVG PRICE", r); }},
        {"Net Position export CMP", [](const positionListData& r) { return positionCells::exportText("CMP", r); }},
        {"Net Position decimal text NET AVG PRICE",
         [](const positionListData& r) { return positionCells::getDecimalText("NET AVG PRICE", *r.price); }},
        {"open positions NET AVG PRICE",
         [](const positionListData& r) { return OpenPositionPopUpDataSource::getDecimalText("NET AVG PRICE", r); }},
        {"open positions CMP",
         [](const positionListData& r) { return OpenPositionPopUpDataSource::getDecimalText("CMP", r); }},
    };
    // With 2 the position is long and with -2 it is short, so CMP is read once from each end of
    // the quote. The average price must keep its decimals and gain no sign from a negative
    // quantity.
    for (const qint64 quantity : {2, -2}) {
        const positionListData position = rpPosition(quantity);
        for (const PositionPlace& place : positionPlaces)
            EXPECT_EQ(place.text(position), shown) << place.where << ", " << quantity;
    }

    tradeLogsModelClass::TradeLogData modified;
    // Old and new price are set alike, so the PRICE and OLD PRICE columns can share one expected
    // text.
    modified.oldPrice = modified.price = tickPrice;
    const auto logCells = TradeLogController::tradeLogCells();
    for (const QString& title : {QStringLiteral("PRICE"), QStringLiteral("OLD PRICE")}) {
        const auto cell =
            std::find_if(logCells.begin(), logCells.end(), [&](const auto& c) { return c.title == title; });
        // Has to stop the test here, because the iterator is dereferenced on the next line and a
        // missing title would leave it at the end of the list.
        ASSERT_NE(cell, logCells.end()) << title.toStdString();
        EXPECT_EQ(cell->text(modified), shown) << "trade logs " << title.toStdString();
        EXPECT_EQ(reportWindows::exportTextOf(logCells, title, modified), shown) << "trade logs export";
    }

    // A rejected order needs nothing but its price for this check; the other fields keep their
    // defaults.
    const rejectLogLisTModelClass::RejectLogData rejected{.price = tickPrice};
    EXPECT_EQ(auditTradeListCells::text("PRICE", rejected), shown) << "audit lists PRICE";
    EXPECT_EQ(auditTradeListCells::exportText("PRICE", rejected), shown) << "audit lists export PRICE";
}

// The report windows show a received price as the lists do; computed prices keep their two decimals.
TEST(ReceivedPricesTest, AReportShowsEveryDecimalAPriceCameWith) {
    struct Place {
        const char* where;
        std::function<QString(const AccountRow&)> text;
    };
    // Filled by loops over column titles, so that each title is checked both as a cell of the
    // window and as a cell of its export.
    std::vector<Place> places;
    for (const QString& title : {QStringLiteral("T.B. A PRICE"), QStringLiteral("T.S. A PRICE"),
                                 QStringLiteral("N. A PRICE"), QStringLiteral("CMP")}) {
        // The title is captured by value because the function runs after the loop that declared it
        // has ended. A reference would point at a string that no longer exists.
        places.push_back({"Account Report", [title](const AccountRow& r) {
                              return ClientAccountReportDataSource::getDecimalText(title, r);
                          }});
        places.push_back({"Account Report export",
                          [title](const AccountRow& r) { return rpExported(reportExports::accountReport, title, r); }});
    }
    // This report's window wraps the account row in a SymbolWiseRow, while its export takes the
    // account row as it is. Both start from the same loaded row, so the two texts can be compared
    // with the same string.
    for (const QString& title : {QStringLiteral("A PRICE"), QStringLiteral("CMP")}) {
        places.push_back({"Symbol Wise Position Report", [title](const AccountRow& r) {
                              return symbolWisePositionReportDataSource::getDecimalText(title, SymbolWiseRow{r});
                          }});
        places.push_back({"Symbol Wise Position Report export", [title](const AccountRow& r) {
                              return rpExported(reportExports::symbolWisePositionReport, title, r);
                          }});
    }
    for (const qint64 quantity : {2, -2}) {
        // Built anew for each sign, because the valued CMP depends on whether the row is long or
        // short and would be stale if only the quantity were changed.
        const AccountRow row = rpAccountRow(quantity);
        for (const Place& place : places) EXPECT_EQ(place.text(row), shown) << place.where << ", " << quantity;
        // W.B.A. PRICE is worked out from the average and the brokerage.
        EXPECT_EQ(symbolWisePositionReportDataSource::getDecimalText("W.B.A. PRICE", SymbolWiseRow{row}), "83.25");
    }

    const UserScriptPositionTrackController tracking;
    const positionTrackListModelClass::PositionTrackData tracked{.price = tickPrice};
    EXPECT_EQ(reportWindows::textOf(tracking.cells(), "OPEN A PRICE", tracked), shown) << "position tracking";
    EXPECT_EQ(reportWindows::exportTextOf(tracking.cells(), "OPEN A PRICE", tracked), shown)
        << "position tracking export";

    // All four fields hold the same price, so the loop below checks the decimals of a bar and not
    // which field a column reads.
    const intradayHistoryListModelClass::intradayHistoryData bar{
        .close = tickPrice, .high = tickPrice, .low = tickPrice, .open = tickPrice};
    const auto barCells = Intradayhistorycontroller::intradayCells();
    for (const char* title : {"OPEN", "HIGH", "LOW", "CLOSE"}) {
        EXPECT_EQ(reportWindows::textOf(barCells, title, bar), shown) << "intraday history " << title;
        EXPECT_EQ(reportWindows::exportTextOf(barCells, title, bar), shown) << "intraday history export " << title;
    }
}

// Prices of two decimals or fewer show two, as they always did.
TEST(ReceivedPricesTest, APriceOfTwoDecimalsOrFewerShowsTwo) {
    // Covers a whole number held as an integer, a real with one decimal and a real that happens to
    // be whole. All three have to be padded to two decimals, whatever the number's inner form.
    for (const Num price : {Num::integer(990), Num::real(83.2), Num::real(990.0)}) {
        TradeData order = rpOrder("buy");
        // Only the order's own price changes; the quote stays at 83.2525. That is why the checks
        // below read PRICE and Rate and leave CMP alone.
        order.price = price;
        // For the reals the expected text comes from Qt's fixed format: 83.2 gives "83.20" and
        // 990.0 gives "990.00". The integer case is spelled out as a literal.
        const QString two = price.isInteger() ? QStringLiteral("990.00") : QString::number(price.toDouble(), 'f', 2);
        EXPECT_EQ(tradeListCells::popUpText("PRICE", order), two);
        EXPECT_EQ(tradeListCells::exportText("PRICE", order), two);
        EXPECT_EQ(rpInfoValue("Rate", order), two);
    }
}

// One rule for a price in every view: at least two decimals, and every further decimal it came with.
// An order at 229.6 reads "229.60" alike in Pending Orders, the user window's tab, the watch and the
// market picture.
TEST(ReceivedPricesTest, APriceReadsAlikeInEveryView) {
    // Here the function takes the bare price, and each entry builds the row or quote its own view
    // needs. That is what lets an order list, a position list and a watch be compared over the
    // same input.
    struct Place {
        const char* where;
        std::function<QString(const Num& price)> text;
    };
    // Puts the price into the order and into both ends of its quote, so PRICE and CMP should read
    // alike for either side. The quote's ltp stays at 83.2525, since no column checked through
    // this helper depends on it.
    const auto order = [](const Num& price, const char* side) {
        TradeData row = rpOrder(side);
        row.price = price;
        auto quote = std::make_shared<getScriptFromSocket::ScriptData>(*rpQuote());
        quote->bid = quote->ask = price;
        row.scriptData = LiveQuote(quote);
        return row;
    };
    // Sets every price the watch and the market picture are asked for. The depth gets one level on
    // each side, using the same level type for both, because the market picture entry reads the
    // first bid and the first offer line and needs them to exist.
    const auto quoteOf = [](const Num& price) {
        getScriptFromSocket::ScriptData q = *rpQuote();
        q.bid = q.ask = q.ltp = q.open = q.high = q.low = q.close = price;
        q.lc = q.uc = price;
        auto depth = std::make_shared<getScriptFromSocket::Depth>();
        getScriptFromSocket::Buy level;
        level.price = price;
        depth->buy.push_back(level);
        depth->sell.push_back(level);
        q.depth = depth;
        return q;
    };
    std::vector<Place> places;
    for (const char* side : {"buy", "sell"}) {
        for (const char* title : {"PRICE", "CMP"}) {
            // The lambda keeps its own copies of the helper, the side and the title. The two
            // pointers stay valid after the loop because they refer to string literals.
            places.push_back({"Pending Orders", [order, side, title](const Num& p) {
                                  return tradeListCells::text(title, order(p, side));
                              }});
            places.push_back({"user window Pending Orders", [order, side, title](const Num& p) {
                                  return tradeListCells::popUpText(title, order(p, side));
                              }});
        }
    }
    places.push_back({"Trades T. PRICE",
                      [order](const Num& p) { return successTradeListCells::text("T. PRICE", order(p, "buy")); }});
    // The position is long, so its CMP is the bid and changing the bid alone is enough. The ask
    // keeps 83.2525, which would show up as a wrong text if the other end were read.
    places.push_back({"Net Position CMP", [](const Num& p) {
                          positionListData row = rpPosition(2);
                          row.bid = p;
                          return positionCells::text("CMP", row);
                      }});
    for (const char* title :
         {"BUY PRICE", "SELL PRICE", "LTP", "OPEN", "HIGH", "LOW", "CLOSE", "LOWER CKT", "UPPER CKT"})
        places.push_back({"watch", [quoteOf, title](const Num& p) {
                              const getScriptFromSocket::ScriptData q = quoteOf(p);
                              return watchCells::cell(QString::fromLatin1(title), q, q, {true}).text;
                          }});
    // Folds all price texts of the market picture into one string. When they agree, a single text
    // such as "229.60" is left; when one differs, the result reads like "229.60|229.6" and the
    // failure shows both forms.
    places.push_back({"market picture", [quoteOf](const Num& p) {
                          const scriptDetailContent::Content c = scriptDetailContent::of(quoteOf(p));
                          static const QStringList prices{"LTP", "L. CRKT", "Open", "High", "Low", "Close", "U. CRKT"};
                          QStringList texts;
                          // Both halves of the picture are walked and lines under other labels are
                          // skipped. The values are gathered first and reduced to distinct ones
                          // only after the depth prices have been added.
                          for (const auto* lines : {&c.left, &c.right})
                              for (const scriptDetailContent::PriceLine& line : *lines)
                                  if (prices.contains(line.label)) texts << line.value;
                          texts << c.bid.lines.at(0).price << c.offer.lines.at(0).price;
                          texts.removeDuplicates();
                          return texts.join(QLatin1Char('|'));
                      }});
    // The four prices cover padding one decimal to two, an integer, a whole real and a price whose
    // four decimals must all survive: "229.60", "990.00", "990.00" and "83.2525".
    for (const Num& price : {Num::real(229.6), Num::integer(990), Num::real(990.0), tickPrice}) {
        // The expectation comes from the shared price formatter, so this test proves that the
        // views agree with it. The exact strings are pinned by literals in the tests above.
        const QString expected = numText::price(price);
        for (const Place& place : places)
            EXPECT_EQ(place.text(price), expected) << place.where << " at " << expected.toStdString();
    }
}

}  // namespace received_prices_test
