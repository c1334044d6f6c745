/*
 * Supplies the shared report list with what is particular to one user's credits and debits: the
 * window's texts, the row key, the cells and the request. The request's reply is checked, gets its
 * running balances filled in and is handed back as a page through done; the record count is then
 * taken from the rows held. The balances must be filled in before that, because the BALANCE cell
 * only reads them.
 */
#include "ui/reports/HistoryOfCreditController.h"

#include "core/ScreenIds.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"

namespace reportWindows {

// The static is built on first use and lives until the program ends, so the reference passed to
// the base constructor stays valid.
const Differences& creditHistory() {
    static const Differences d{
        .title = QStringLiteral("Credit History"),
        .screenId = ScreenIds::creditHistory,
        .notFoundText = QStringLiteral("Credit history not found"),
        .files = {QStringLiteral("Credit History"), QStringLiteral("CreditHistory"),
                  QStringLiteral("CreditHistory.xlsx")},
        .firstButton = QStringLiteral("Apply"),
    };
    return d;
}

}  // namespace reportWindows

using creditListModelClass::creditData;

// Rows are keyed by transaction id; a row without one has no key.
HistoryOfCreditController::HistoryOfCreditController()
    : ReportListController(reportWindows::creditHistory(), creditCells(), [](const creditData& row) {
          return row.transactionId ? std::optional<qint64>(row.transactionId->toInt()) : std::nullopt;
      }) {}

// Cell members are given by position, so the empty braces in AMOUNT hold places up to the colour
// function. That function matches "debit" exactly, and a row with another type, or none, takes
// otherColor.
reportWindows::Cells<creditData> HistoryOfCreditController::creditCells() {
    using namespace reportWindows;
    using R = const creditData&;
    // The text is for display only. The sort function returns the number itself, since as text
    // "10.00" would come before "9.00".
    auto balance = [](R r) { return numText::fixed2(r.runningBalance); };
    return {
        // The grid names the receiving user, the exports the sending one.
        {QStringLiteral("U. NAME"),
         [](R r) { return text(r.toUserName); },
         false,
         {},
         [](R r) { return text(r.fromUserName); }},
        {QStringLiteral("DATE TIME"), [](R r) { return dateTime(r.createdAt); }, false,
         [](R r) { return byTime(r.createdAt); }},
        {QStringLiteral("TYPE"), [](R r) { return text(r.transactionType); }},
        {QStringLiteral("AMOUNT"),
         [](R r) { return fixed2(r.amount); },
         true,
         [](R r) { return byNumber(r.amount); },
         {},
         {},
         {},
         [](R r) { return QColor::fromRgba(r.transactionType == QStringLiteral("debit") ? debitColor : otherColor); }},
        {QStringLiteral("BALANCE"), balance, true, [](R r) { return QVariant(r.runningBalance); }},
        {QStringLiteral("COMMENTS"), [](R r) { return text(r.comment); }},
    };
}

HistoryOfCreditController::PageRequest HistoryOfCreditController::listRequest() {
    std::optional<Num> user = selectedUser().userId;
    // With no user chosen the signed-in user's own id is used; if that is missing too, the request
    // reports askedNothing and sends nothing.
    if (!user && core().state().ownProfile) user = core().state().ownProfile->userId;
    if (!user) return [](std::int64_t, PageDone done) { done(Outcome::askedNothing()); };
    // The user id is copied, so changing the filter later does not alter a request already made.
    return [this, user = *user](std::int64_t page, PageDone done) {
        (void)page;
        dropdownFunctions::service().getCreditListCall(user, this,
                                                       [done](std::optional<AllApiCallService::CreditListModel> reply) {
                                                           if (!reply || !reply->isSuccess()) {
                                                               done(Outcome::refusal(reply));
                                                               return;
                                                           }
                                                           // This works on the whole list, and must come before
                                                           // the move below, after which the reply no longer
                                                           // holds the rows.
                                                           creditListModelClass::runningBalances(reply->data);
                                                           Page loaded;
                                                           loaded.rows = std::move(reply->data);
                                                           done(std::move(loaded));
                                                       });
    };
}

void HistoryOfCreditController::pageLoaded(const GridPaging::Ticket& ticket, int firstRow) {
    (void)ticket;
    (void)firstRow;
    totalRecord.set(rows.rowCount());
}
