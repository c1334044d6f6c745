/*
 * Drives two windows, Trade Margin and Script Master, over the same margin list request.
 * TradeMarginListController holds what they share: the row key, the request built from exchange
 * and search text, and the clearing of those filters. The two derived controllers supply their own
 * titles and columns, and Script Master also has its own View and Clear steps.
 */
#include "ui/reports/TradeMarginController.h"

#include "core/ScreenIds.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"

namespace reportWindows {

const Differences& tradeMargin() {
    // Unlike Script Master, this window sets clearLoads and loadsOnOpen to false, so the two
    // differ in when they load although they send the same request.
    static const Differences d{
        .title = QStringLiteral("Trade Margin"),
        .screenId = ScreenIds::tradeMargin,
        .notFoundText = QStringLiteral("Trade margin not found"),
        .files = {QStringLiteral("Trade Margin"), QStringLiteral("TradeMargin"), QStringLiteral("TradeMargin.xlsx")},
        .clearLoads = false,
        .loadsOnOpen = false,
        .bottomColors = std::pair{QColor(0xFFEBECED), QColor(0xFF111111)},
    };
    return d;
}

const Differences& scriptMaster() {
    // The fields left out keep the defaults of Differences. Those named have to follow the order
    // in which the struct declares them.
    static const Differences d{
        .title = QStringLiteral("Script Master"),
        .screenId = ScreenIds::scriptMaster,
        .notFoundText = QStringLiteral("Script not found"),
        .files = {QStringLiteral("Script Master"), QStringLiteral("ScriptMaster"), QStringLiteral("ScriptMaster.xlsx")},
    };
    return d;
}

}  // namespace reportWindows

using tradeMarginListModelClass::TradeMarginData;

TradeMarginListController::TradeMarginListController(const reportWindows::Differences& differences,
                                                     reportWindows::Cells<TradeMarginData> cells)
    : ReportListController(differences, std::move(cells), [](const TradeMarginData& row) {
          // Rows are keyed by symbol, and a record without a symbol id has no key.
          return row.symbolId ? std::optional<qint64>(row.symbolId->toInt()) : std::nullopt;
      }) {}

TradeMarginListController::PageRequest TradeMarginListController::listRequest() {
    // The search goes as typed; "ALL" and no exchange both go as -1.
    return [this, exchange = idOrAll(selectedExchange().exchangeId), search = searchController()](std::int64_t page,
                                                                                                  PageDone done) {
        // The exchange and the search text were copied when the request was made, so only the page
        // differs between calls. Here the exchange comes before the page, while the trade log call
        // takes the page first.
        dropdownFunctions::service().tradeMarginListCall(
            exchange, page, search, this, [done](std::optional<AllApiCallService::TradeMarginListModel> reply) {
                // done is called for an empty reply too, which lets the list end its wait after a
                // failure.
                done(reportWindows::pageOf(std::move(reply)));
            });
    };
}

// Resets the fields and sends no request; a caller that wants the unfiltered list has to load it
// afterwards.
void TradeMarginListController::clearFilters() {
    selectedExchange.set({});
    searchController.set(QString());
}

// tradeMarginCells is static, so it can be called here, before the base it is passed to exists.
TradeMarginController::TradeMarginController()
    : TradeMarginListController(reportWindows::tradeMargin(), tradeMarginCells()) {}

reportWindows::Cells<TradeMarginData> TradeMarginController::tradeMarginCells() {
    using namespace reportWindows;
    using R = const TradeMarginData&;
    // The two margin columns show two decimals but also give the number itself and a plain text,
    // so the rounding stays in the displayed cell.
    return {
        {QStringLiteral("EXC."), [](R r) { return text(r.exchangeName); }},
        {QStringLiteral("SCRIPT"), [](R r) { return text(r.symbolTitle); }},
        {QStringLiteral("EXPIRY DATE"), [](R r) { return dateTime(r.expiryDate); }, false,
         [](R r) { return byTime(r.expiryDate); }},
        {QStringLiteral("MARGIN (%)"), [](R r) { return fixed2(r.tradeMargin); }, true,
         [](R r) { return byNumber(r.tradeMargin); }, [](R r) { return plain(r.tradeMargin); }},
        {QStringLiteral("MARGIN (AMOUNT)"), [](R r) { return fixed2(r.tradeMarginAmount); }, true,
         [](R r) { return byNumber(r.tradeMarginAmount); }, [](R r) { return plain(r.tradeMarginAmount); }},
    };
}

ScriptMasterController::ScriptMasterController()
    : TradeMarginListController(reportWindows::scriptMaster(), scriptMasterCells()) {}

reportWindows::Cells<TradeMarginData> ScriptMasterController::scriptMasterCells() {
    using namespace reportWindows;
    using R = const TradeMarginData&;
    // The expiry date has a time value beside its text; the other columns have their text alone.
    return {
        {QStringLiteral("EXCH"), [](R r) { return text(r.exchangeName); }},
        {QStringLiteral("SCRIPT"), [](R r) { return text(r.symbolTitle); }},
        {QStringLiteral("EXPIRY DATE"), [](R r) { return dateTime(r.expiryDate); }, false,
         [](R r) { return byTime(r.expiryDate); }},
        {QStringLiteral("TRADE ATTR."), [](R r) { return text(r.tradeAttribute); }},
        {QStringLiteral("ALLOW TRADE"), [](R r) { return text(r.allowTradeValue); }},
    };
}

// A new load generation each time, so a second tap supersedes the load still out; no busy flag the
// view shows, so the rows stay on screen until the reply.
void ScriptMasterController::onView() {
    reload();
    update();
}

void ScriptMasterController::onClear() {
    // The filters go first, because listRequest copies them when it makes the request. In the
    // other order the list could still be asked for with the old exchange and search.
    clearFilters();
    onView();
}
