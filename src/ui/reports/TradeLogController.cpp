/*
 * Supplies what is particular to the Trade Logs window: its titles and file names, its columns,
 * the key of a row and the request for a page. The base list controller receives the first three
 * through the constructor and obtains the request from listRequest. Replies go back through the
 * done callback as pages.
 */
#include "ui/reports/TradeLogController.h"

#include "core/ScreenIds.h"
#include "model/NumText.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"

namespace reportWindows {

// The static is built at the first call and lives until the program ends, so the returned
// reference stays valid for whoever keeps it.
const Differences& tradeLogs() {
    static const Differences d{
        .title = QStringLiteral("Trade Logs"),
        .screenId = ScreenIds::tradeLogs,
        .notFoundText = QStringLiteral("Trade log not found"),
        .files = {QStringLiteral("TradeLogs"), QStringLiteral("TradeLogs"), QStringLiteral("TradeLogs.xlsx")},
    };
    return d;
}

}  // namespace reportWindows

using tradeLogsModelClass::TradeLogData;

namespace {

// An absent price gives an empty cell, which keeps it apart from a price of 0.
QString tlPrice(const std::optional<Num>& n) { return n ? numText::price(*n) : QString(); }

}  // namespace

TradeLogController::TradeLogController()
    : ReportListController(reportWindows::tradeLogs(), tradeLogCells(), [](const TradeLogData& row) {
          // The trade id is the row's key; a record without one has no key.
          return row.tradeId ? std::optional<qint64>(row.tradeId->toInt()) : std::nullopt;
      }) {}

reportWindows::Cells<TradeLogData> TradeLogController::tradeLogCells() {
    using namespace reportWindows;
    using R = const TradeLogData&;
    // Number and time columns add a function that gives the value behind the text. Compared as
    // text, "100" would come before "20".
    return {
        {QStringLiteral("U. NAME"), [](R r) { return text(r.userName); }},
        {QStringLiteral("EXCH"), [](R r) { return text(r.exchangeName); }},
        {QStringLiteral("SYMBOL"), [](R r) { return text(r.symbolTitle); }},
        {QStringLiteral("O. U. TYPE"), [](R r) { return text(r.oldOrderTypeValue); }},
        {QStringLiteral("U. TYPE"), [](R r) { return text(r.orderTypeValue); }},
        {QStringLiteral("OLD QTY"), [](R r) { return plain(r.oldTotalQuantity); }, true,
         [](R r) { return byNumber(r.oldTotalQuantity); }},
        {QStringLiteral("QTY"), [](R r) { return plain(r.totalQuantity); }, true,
         [](R r) { return byNumber(r.totalQuantity); }},
        {QStringLiteral("OLD PRICE"), [](R r) { return tlPrice(r.oldPrice); }, true,
         [](R r) { return byNumber(r.oldPrice); }},
        {QStringLiteral("PRICE"), [](R r) { return tlPrice(r.price); }, true, [](R r) { return byNumber(r.price); }},
        {QStringLiteral("UPDATE TIME"), [](R r) { return dateTime(r.updatedAt); }, false,
         [](R r) { return byTime(r.updatedAt); }},
        {QStringLiteral("ORDER D/T"), [](R r) { return dateTime(r.createdAt); }, false,
         [](R r) { return byTime(r.createdAt); }},
        {QStringLiteral("MODIFY BY"), [](R r) { return text(r.userUpdatedName); }},
    };
}

TradeLogController::PageRequest TradeLogController::listRequest() {
    // A client has no Username field: its requests never name a user.
    const std::optional<Num> user = core().state().ownRole() == 4 ? std::nullopt : selectedUser().userId;
    // The filters are copied when the request is made, so every page asked through this function
    // uses the same ones, even if the fields are changed in between.
    return [this, user, end = requestEndDate(), exchange = idOrAll(selectedExchange().exchangeId),
            start = requestStartDate(), symbol = idOrAll(selectedSymbol().symbolId)](std::int64_t page, PageDone done) {
        // The end date goes before the exchange and the start date after it; keep this order when
        // adding a filter.
        dropdownFunctions::service().tradeLogsListCall(page, end, exchange, start, symbol, user, this,
                                                       [done](std::optional<AllApiCallService::TradeLogsModel> reply) {
                                                           // An empty reply is handed on as well, so done also
                                                           // hears of a failed load.
                                                           done(reportWindows::pageOf(std::move(reply)));
                                                       });
    };
}
