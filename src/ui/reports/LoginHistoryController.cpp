/*
 * Supplies the shared report list with the texts, row key, cells and request for one user's
 * sign-ins and sign-outs. listRequest settles which user is meant and returns a closure that sends
 * the page number along with that user; each reply is turned into a page by pageOf and handed back
 * through done.
 */
#include "ui/reports/LoginHistoryController.h"

#include "core/ScreenIds.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"

namespace reportWindows {

const Differences& loginHistory() {
    static const Differences d{
        .title = QStringLiteral("Login History"),
        .screenId = ScreenIds::loginHistory,
        .notFoundText = QStringLiteral("Login history not found"),
        .files = {QStringLiteral("Login History"), QStringLiteral("LoginHistory"), QStringLiteral("LoginHistory.xlsx")},
        .recordCount = false,
        .firstButton = QStringLiteral("Apply"),
        .narrowPdf = true,
    };
    return d;
}

}  // namespace reportWindows

using loginHistoryModelClass::LoginHistoryData;

// Rows are keyed by login history id; a row without one has no key.
LoginHistoryController::LoginHistoryController()
    : ReportListController(reportWindows::loginHistory(), loginCells(), [](const LoginHistoryData& row) {
          return row.loginHistoryId ? std::optional<qint64>(row.loginHistoryId->toInt()) : std::nullopt;
      }) {}

reportWindows::Cells<LoginHistoryData> LoginHistoryController::loginCells() {
    using namespace reportWindows;
    using R = const LoginHistoryData&;
    // The two time columns bring their own sort value, so they order by time and not by the
    // formatted text.
    return {
        {QStringLiteral("LOGIN TIME"), [](R r) { return dateTime(r.loginDate); }, false,
         [](R r) { return byTime(r.loginDate); }},
        {QStringLiteral("LOGOUT TIME"), [](R r) { return dateTime(r.logoutDate); }, false,
         [](R r) { return byTime(r.logoutDate); }},
        {QStringLiteral("USERNAME"), [](R r) { return text(r.userName); }},
        {QStringLiteral("USER TYPE"), [](R r) { return text(r.role); }},
        {QStringLiteral("DEVICE ID"), [](R r) { return text(r.deviceId); }},
        {QStringLiteral("IP ADDRESS"), [](R r) { return text(r.ip); }},
    };
}

LoginHistoryController::PageRequest LoginHistoryController::listRequest() {
    std::optional<Num> user = selectedUser().userId;
    if (!user && core().state().ownProfile) user = core().state().ownProfile->userId;
    // done is called even though nothing is sent, so the caller still gets an outcome.
    if (!user) return [](std::int64_t, PageDone done) { done(Outcome::askedNothing()); };
    // The user id is copied into the closure, so pages fetched through it belong to one user even
    // if the filter changes in between.
    return [this, user = *user](std::int64_t page, PageDone done) {
        dropdownFunctions::service().loginHistoryListCall(
            page, user, this, [done](std::optional<AllApiCallService::LoginHistoryModel> reply) {
                done(reportWindows::pageOf(std::move(reply)));
            });
    };
}
