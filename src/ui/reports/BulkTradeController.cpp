/*
 * Lists bulk trades page by page, narrowed by exchange, symbol and user, and lets a click on a
 * row's symbol open the trades behind it. listRequest builds the call that fetches a page,
 * bulkTradeCells turns each row into text, and redirectTradeScreen carries the row's exchange and
 * symbol over to the trades window.
 */
#include "ui/reports/BulkTradeController.h"

#include "core/ScreenIds.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/orders/TradesWindows.h"

namespace reportWindows {

const Differences& bulkTrades() {
    static const Differences d{
        .title = QStringLiteral("Bulk Trades"),
        .screenId = ScreenIds::bulkTrade,
        .notFoundText = QStringLiteral("Bulk trade not found"),
        .files = {QStringLiteral("Bulk Trades"), QStringLiteral("BulkTrades"), QStringLiteral("BulkTrade.xlsx")},
        .recordCount = false,
        .filterWidth = 270,
        .sortable = false,
    };
    return d;
}

}  // namespace reportWindows

using bulkTradeModelClass::BulkTradeData;

// A row is identified by its alert id as a number; one without an id gives nullopt, not a 0 that
// could pass for a real id.
BulkTradeController::BulkTradeController()
    : ReportListController(reportWindows::bulkTrades(), bulkTradeCells(), [](const BulkTradeData& row) {
          return row.bulkTradeAlertId ? std::optional<qint64>(row.bulkTradeAlertId->toInt()) : std::nullopt;
      }) {}

reportWindows::Cells<BulkTradeData> BulkTradeController::bulkTradeCells() {
    using namespace reportWindows;
    using R = const BulkTradeData&;
    // The symbol's click action holds its own copy of the row, so it still works after the list
    // has been reloaded. The quantity columns show two decimals but keep the raw number for
    // comparing.
    return {
        {QStringLiteral("EXCHANGE"), [](R r) { return text(r.exchangeName); }},
        {QStringLiteral("SYMBOL"),
         [](R r) { return text(r.symbolTitle); },
         false,
         {},
         {},
         [](R r) -> std::function<void()> { return [row = r] { redirectTradeScreen(row); }; }},
        {QStringLiteral("BUY TOTAL QTY"), [](R r) { return fixed2(r.buyTotalQuantity); }, true,
         [](R r) { return byNumber(r.buyTotalQuantity); }, [](R r) { return plain(r.buyTotalQuantity); }},
        {QStringLiteral("SELL TOTAL QTY"), [](R r) { return fixed2(r.sellTotalQuantity); }, true,
         [](R r) { return byNumber(r.sellTotalQuantity); }, [](R r) { return plain(r.sellTotalQuantity); }},
        {QStringLiteral("TOTAL QTY"), [](R r) { return fixed2(r.totalQuantity); }, true,
         [](R r) { return byNumber(r.totalQuantity); }, [](R r) { return plain(r.totalQuantity); }},
        {QStringLiteral("DATE & TIME"), [](R r) { return dateTime(r.endDate); }, false,
         [](R r) { return byTime(r.endDate); }},
    };
}

// Returns false, with nothing opened, when one of the five fields is missing; a row with a symbol
// id but no title is refused too. Otherwise the answer is that of openTradesFromAlert.
bool BulkTradeController::redirectTradeScreen(const BulkTradeData& row) {
    // Checked before the opener so that such a row leaves no open-screen name or controller behind.
    if (!row.exchangeId || !row.exchangeName || !row.symbolId || !row.symbolName || !row.symbolTitle) return false;
    return openTradesFromAlert(
        {.exchange = exchangeListModelClass::ExchangeData{.exchangeId = row.exchangeId, .name = row.exchangeName},
         .symbol = allSymbolListModelClass::GlobalSymbolData{
             .symbolId = row.symbolId,
             .symbolName = row.symbolName,
             .symbolTitle = row.symbolTitle,
         }});
}

BulkTradeController::PageRequest BulkTradeController::listRequest() {
    // The filter values are captured when the request is built, so page 2 asks for the same
    // exchange, symbol and user as page 1 even if the boxes have changed in between. Exchange and
    // symbol go through idOrAll, while the user id is passed as it stands, set or not.
    return [this, exchange = idOrAll(selectedExchange().exchangeId), symbol = idOrAll(selectedSymbol().symbolId),
            user = selectedUser().userId](std::int64_t page, PageDone done) {
        dropdownFunctions::service().bulkTradeListCall(page, exchange, symbol, user, this,
                                                       [done](std::optional<AllApiCallService::BulkTradeModel> reply) {
                                                           done(reportWindows::pageOf(std::move(reply)));
                                                       });
    };
}
