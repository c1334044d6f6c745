/*
 * Gives the shared report list what it needs for the bill summary: the window's settings, three
 * columns and a request that takes no filters and ignores the page number. The reply's rows are
 * moved into a single Page and handed to the list through done.
 */
#include "ui/reports/Billsummarycontroller.h"

#include "core/ScreenIds.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"

namespace reportWindows {

const Differences& billSummary() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const Differences d{
        .title = QStringLiteral("Bill Summery"),
        .screenId = ScreenIds::billSummary,
        .notFoundText = QStringLiteral("Bill summary not found"),
        .files = {QStringLiteral("Bill Summary"), QStringLiteral("BillSummary"), QStringLiteral("BillSummary.xlsx")},
        .recordCount = false,
        .filter = false,
    };
    return d;
}

}  // namespace reportWindows

using billSummaryListModelClass::BillSummaryData;

Billsummarycontroller::Billsummarycontroller()
    : ReportListController(reportWindows::billSummary(), billCells(),
                           [](const BillSummaryData& row) { return row.userName; }) {}

reportWindows::Cells<BillSummaryData> Billsummarycontroller::billCells() {
    using namespace reportWindows;
    using R = const BillSummaryData&;
    // P/L is displayed as text but also supplies its raw number, because as text "10.00" would
    // sort before "9.00".
    return {
        {QStringLiteral("P.U. NAME"), [](R r) { return text(r.parentUserName); }},
        {QStringLiteral("USER NAME"), [](R r) { return text(r.userName); }},
        {QStringLiteral("P/L"), [](R r) { return fixed2(r.profitLoss); }, true,
         [](R r) { return byNumber(r.profitLoss); }},
    };
}

Billsummarycontroller::PageRequest Billsummarycontroller::listRequest() {
    return [this](std::int64_t page, PageDone done) {
        (void)page;
        // The rows count whatever the statusCode; the reply has no pages, so the grid never asks for more.
        dropdownFunctions::service().billSummaryListCall(
            this, [done](std::optional<AllApiCallService::BillSummaryListModel> reply) {
                // No reply is passed on as nullopt, which keeps a failed load apart from a reply
                // with no rows.
                if (!reply) {
                    done(std::nullopt);
                    return;
                }
                // Only the rows are filled in; the other fields of Page keep their defaults.
                Page loaded;
                loaded.rows = std::move(reply->data);
                done(std::move(loaded));
            });
    };
}
