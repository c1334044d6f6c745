/*
 * Runs the Profit & Loss window's data: it asks the server for the rows of the chosen user, hands
 * them to the inherited ProfitLossBook for valuing and totalling, and keeps the book fed with
 * quotes. A load raises a busy flag and takes a number, and only the reply bearing the newest
 * number is used. A good reply replaces the rows and then subscribes to their symbols; a failed
 * one leaves rows and totals alone and restores the filter. Apply, Clear and onInit share this one
 * path.
 */
#include "ui/reports/ProfitAndLossController.h"

#include <QStringList>

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "core/UserPick.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/reports/ProfitAndLossColumns.h"
#include "ui/reports/ReportExports.h"
#include "ui/userdetails/UserWindowOpeners.h"

// make gets the pointer while the object is still being built, before filterBoxes_ and the other
// members exist, so it may keep the pointer but not call through it yet.
ProfitAndLossController::ProfitAndLossController(QObject* parent)
    : BaseController(parent), ProfitLossBook(profitAndLossColumns::make(this)) {
    filterBoxes_.add(selectedUser);
    // Asked for through a lambda at each use, because userSearchController can be null, as onClear
    // also allows for.
    filterBoxes_.addText([this] { return userSearchController; });
}

ProfitAndLossController::~ProfitAndLossController() = default;

void ProfitAndLossController::onInit() {
    BaseController::onInit();
    // Quotes may come from here on, before any rows; the symbol index is empty then, so they
    // change nothing.
    SocketService::shared().attachReceiver(QuoteReceiver::ProfitAndLoss,
                                           &ProfitAndLossController::listenUserWiseProfitLossScriptFromSocket);
    followLiveness(this);
    setIsFilterOpen(false);
    update();
    screenColumnData::getColumnListFromDB(gridScreen, columnList);
    // The cells are found by title before a grid shows them (the totals and taps read them too).
    QStringList titles;
    for (const GridColumn& column : updatetitles()) titles.push_back(column.name);
    dataSource.setColumnTitles(titles);
    // Comes after the titles are set, since the live cells of the arriving rows are looked up by
    // title.
    getProfitLossList();
}

void ProfitAndLossController::onClose() { BaseController::onClose(); }

bool ProfitAndLossController::isSocketConnect() const { return core().state().isSocketConnect.value_or(false); }

void ProfitAndLossController::getProfitLossList(bool isFromClear) {
    // With load 1 still out, pressing Apply makes generation_ 2: reply 1 finds 1 != 2 and leaves
    // without touching the flags, and reply 2 clears both, whichever button raised them.
    const std::uint64_t load = ++generation_;
    (isFromClear ? isClearLoading : isApplyLoading).set(true);
    update();
    loadAsked();
    dropdownFunctions::service().userWiseProfitLossListCall(
        selectedUser().userId, this,
        [this, load,
         boxes = filterBoxes_.take()](std::optional<AllApiCallService::UserWiseProfitLossSummaryModel> reply) {
            if (load != generation_) return;
            isApplyLoading.set(false);
            isClearLoading.set(false);
            // No reply, or one that says it failed: the rows and totals shown stay. A reply that says
            // nothing of its status is read for its rows.
            if (!reply || (reply->statusCode && !reply->isSuccess())) {
                // Before the first successful load there is nothing to go back to, so the boxes
                // keep what the user entered.
                if (shownBoxes_) filterBoxes_.show(*shownBoxes_, boxes);
                update();
                // A refusal in the server's own words, when it gave some.
                listLoads::sayFailed(reply);
                return;
            }
            shownBoxes_ = boxes;
            takeRows(valuedRows(std::move(reply->data)));
            update();
            // Reads the symbols from the held rows, so it must follow takeRows.
            subscribeSymbols();
        });
}

void ProfitAndLossController::onApply() {
    // A refused pick starts no load: the rows, the busy flags and the load number stay as they
    // are.
    if (userPick::refused(userSearchController, selectedUser())) return;
    getProfitLossList(false);
}

void ProfitAndLossController::onClear() {
    selectedUser.set(UserData{});
    if (userSearchController) userSearchController->set(QString());
    getProfitLossList(true);
}

void ProfitAndLossController::openUser(qint64 userId) {
    const ProfitLossRow* row = dataSource.find(userId);
    // A tap can name a user the newest list no longer holds; nothing opens then.
    if (!row) return;
    popUpFunctions::showUserDetailsPopUp(row->record.userId, row->record.userName.value_or(QString()));
}

void ProfitAndLossController::openSummary(qint64 userId) {
    const ProfitLossRow* row = dataSource.find(userId);
    // Role 4 is a client, whose row opens no summary; a row without a role counts as 0 and does
    // open one.
    if (!row || profitLossFigures::role(*row) == 4) return;
    popUpFunctions::showUserWisePLSummaryPopUp(row->record.role, row->record.userId,
                                               row->record.userName.value_or(QString()), true);
}

void ProfitAndLossController::onClickPDF() {
    reportExports::writePDF(reportExports::profitAndLoss(columnList, arrProfitLoss()),
                            reportExports::profitAndLossFiles, core().state().exportPageWidth);
}

void ProfitAndLossController::onClickExcel(bool isFromPDF) {
    (void)isFromPDF;
    reportExports::writeExcel(reportExports::profitAndLoss(columnList, arrProfitLoss()),
                              reportExports::profitAndLossFiles);
}
