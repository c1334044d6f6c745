/*
 * Fetches and lists the price bars of a chosen symbol and interval. The View path goes through
 * onView, which stops at the first missing choice and otherwise starts the load; the load uses the
 * closure from listRequest, and the reply's bars come back through done. The exchange is required
 * but not sent: the request carries only the timing and the symbol.
 */
#include "ui/reports/IntradayHistoryController.h"

#include "core/ScreenIds.h"
#include "core/Toasts.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"

namespace reportWindows {

// clearLoads is off to match clearFilters, which leaves no symbol chosen, so a load straight after
// Clear could only end as askedNothing.
const Differences& intradayHistory() {
    static const Differences d{
        .title = QStringLiteral("Intraday History"),
        .screenId = ScreenIds::intradayHistory,
        .notFoundText = QStringLiteral("Intraday history not found"),
        .files = {QStringLiteral("Intraday History"), QStringLiteral("IntradayHistory"),
                  QStringLiteral("IntradayHistory.xlsx")},
        .filterWidth = 270,
        .clearLoads = false,
        .loadsOnOpen = false,
    };
    return d;
}

}  // namespace reportWindows

using intradayHistoryListModelClass::intradayHistoryData;

// Bars are keyed by their date text, which is why the key type is QString here; the sister reports
// use numeric ids.
Intradayhistorycontroller::Intradayhistorycontroller()
    : ReportListController(reportWindows::intradayHistory(), intradayCells(),
                           [](const intradayHistoryData& row) { return row.date; }) {}

reportWindows::Cells<intradayHistoryData> Intradayhistorycontroller::intradayCells() {
    using namespace reportWindows;
    using R = const intradayHistoryData&;
    // The grid shows prices with at least 2 decimals and every one they came with, the volume with 2;
    // the exports show the plain values.
    using Field = std::optional<Num> intradayHistoryData::*;
    // One pointer to member feeds three functions, so the shown text, the sort value and the
    // exported text cannot drift to different fields. Sorting uses the number: 9.5 comes before
    // 10.25, which text order would reverse.
    const auto number = [](const QString& title, Field field, QString (*shown)(const std::optional<Num>&)) {
        return reportWindows::Cell<intradayHistoryData>{title, [field, shown](R r) { return shown(r.*field); }, true,
                                                        [field](R r) { return byNumber(r.*field); },
                                                        [field](R r) { return plain(r.*field); }};
    };
    // The first title ends in a space, and that space is part of the string a lookup by title has
    // to match.
    return {
        {QStringLiteral("TIME STAMP "), [](R r) { return text(r.date); }},
        number(QStringLiteral("OPEN"), &intradayHistoryData::open, price),
        number(QStringLiteral("HIGH"), &intradayHistoryData::high, price),
        number(QStringLiteral("LOW"), &intradayHistoryData::low, price),
        number(QStringLiteral("CLOSE"), &intradayHistoryData::close, price),
        number(QStringLiteral("VOLUME"), &intradayHistoryData::volume, fixed2),
    };
}

// The base is initialised first. The last update draws the window at once, without waiting for the
// exchange list; a successful reply asks for another rebuild, and a failed one changes nothing.
void Intradayhistorycontroller::onInit() {
    ReportListController::onInit();
    // The field offers the shared exchange list; this reply only asks for a rebuild.
    dropdownFunctions::service().getExchangeListCall(this, [this](auto reply) {
        if (reply && reply->isSuccess()) update();
    });
    update();
}

// Each check returns after its warning, so one toast appears at a time: with only the exchange
// chosen, the user is asked for the symbol and not yet for the timing.
void Intradayhistorycontroller::onView() {
    if (!selectedExchange().exchangeId) {
        utilities::showWarningToast(QStringLiteral("Please select exchange."));
        return;
    }
    if (!selectedSymbol().symbolId) {
        utilities::showWarningToast(QStringLiteral("Please select symbol."));
        return;
    }
    if (!selectedTiming().id) {
        utilities::showWarningToast(QStringLiteral("Please select timing."));
        return;
    }
    load();
}

Intradayhistorycontroller::PageRequest Intradayhistorycontroller::listRequest() {
    const std::optional<Num> symbolId = selectedSymbol().symbolId;
    // Repeated here because a load that does not come through onView skips its checks; the closure
    // below needs a symbol to send.
    if (!symbolId) return [](std::int64_t, PageDone done) { done(Outcome::askedNothing()); };
    // Timing and symbol are copied now, so later changes to the filter do not reach this request.
    // A timing without an id goes out as an empty string.
    return
        [this, timing = selectedTiming().id.value_or(QString()), symbol = *symbolId](std::int64_t page, PageDone done) {
            (void)page;
            // A statusCode 200 reply replaces the bars (an empty one empties them); anything else keeps them.
            dropdownFunctions::service().intradayHistoryListCall(
                timing, symbol, this, [done](std::optional<AllApiCallService::IntradayHistoryListModel> reply) {
                    if (!reply || !reply->isSuccess()) {
                        done(Outcome::refusal(reply));
                        return;
                    }
                    Page loaded;
                    loaded.rows = std::move(reply->data);
                    done(std::move(loaded));
                });
        };
}

void Intradayhistorycontroller::pageLoaded(const GridPaging::Ticket& ticket, int firstRow) {
    (void)ticket;
    (void)firstRow;
    // The strip counts the bars held; the reply has no count of its own.
    totalRecord.set(rows.rowCount());
}

// Resets the three choices and the count only; the bars are not touched here. The next View starts
// again with the exchange warning.
void Intradayhistorycontroller::clearFilters() {
    selectedExchange.set({});
    selectedSymbol.set({});
    selectedTiming.set({});
    totalRecord.set(0);
}
