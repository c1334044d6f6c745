/*
 * Loads one group's limits for the viewed user, tracks which rows are ticked and sends new limits
 * for them. A load starts in quantitySettingList, takes its parameters from listRequest and ends
 * in pageLoaded or pageFailed, which both reset the loading flags. An update gathers the ticked
 * ids, validates, sends, and on success empties the inputs and loads the list again. Symbol
 * suggestions run beside this with a generation counter that discards outdated replies. userId and
 * groupId must be set before a load, since the request copies them.
 */
#include "ui/userdetails/QuantitySettingPopUpController.h"

#include <QPointer>

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "export/Exports.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/calls/Writes.h"
#include "ui/userdetails/QuantitySettingPopUpCells.h"
#include "ui/userdetails/UserDetailsPopUpController.h"

QuantitySettingPopUpController::QuantitySettingPopUpController()
    : GridListController(quantitySettingPopUpCells::columns([this](qint64 id) { toggleRow(id); }),
                         &QuantitySettingPopUpController::rowKey) {}

// The row's identity for the grid, and the same number that the check-box tap hands to toggleRow.
// A row without an id has no key, so toggleRow cannot address it.
std::optional<qint64> QuantitySettingPopUpController::rowKey(const Row& row) {
    if (!row.userWiseGroupDataAssociationId) return std::nullopt;
    return row.userWiseGroupDataAssociationId->toInt();
}

bool QuantitySettingPopUpController::isParentViewer() {
    if (!AppCore::exists()) return false;
    const MainState& state = AppCore::current().state();
    const auto& profile = state.ownProfile;
    // True only when the signed-in profile has an id and it equals the parent id stored for the
    // open user window; a missing profile counts as not the parent.
    return profile && profile->userId && profile->userId->toInt() == state.selectedUserForUserDetailPopupParentID;
}

void QuantitySettingPopUpController::onInit() {
    BaseController::onInit();
    screenColumnData::getColumnListFromDB(ScreenIds::userQuantitySetting, columnList);
    // Found by its title: a stored layout may have moved the check boxes away from the front.
    if (!isParentViewer())
        std::erase_if(columnList, [](const ColumnItem& c) { return c.title && *c.title == checkBoxTitle; });
    // Taken after the check-box column may have been removed, so the row model's titles match
    // columnList in number and order. A column without a title keeps its place as an empty string.
    QStringList titles;
    for (const ColumnItem& column : columnList) titles.push_back(column.title.value_or(QString()));
    rows.setColumnTitles(titles);
    update();
}

void QuantitySettingPopUpController::refreshView() { update(); }

// ---- the list

void QuantitySettingPopUpController::quantitySettingList(bool isFromClear) {
    // The new rows come unticked: no row may stay marked as chosen.
    rows.selection().clear();
    // The flag decides which button shows progress: Clear has its own, while Apply and the reload
    // after an update share isLoading.
    reload(isFromClear ? &isClearLoading : &isLoading);
    update();
}

void QuantitySettingPopUpController::onClear() {
    // The group stays.
    searchText.set(QString());
    // Text and suggestions are emptied before the load, because the request copies the search
    // text; the other order could send the old filter once more.
    clearSuggestions();
    quantitySettingList(true);
}

QuantitySettingPopUpController::PageRequest QuantitySettingPopUpController::listRequest() {
    // Group, trimmed search text and user are copied when the request is built, so typing on
    // afterwards does not alter a request already made.
    return [this, group = groupId, search = searchText().trimmed(), user = userId](std::int64_t page, PageDone done) {
        (void)page;
        dropdownFunctions::service().quantitySettingListCall(
            group, search, user, this, [done](std::optional<AllApiCallService::QuantitySettingListModel> reply) {
                Outcome loaded = listPages::fromReply(std::move(reply));
                // One request holds the whole list.
                if (loaded) loaded->totalPage = 1;
                // A reply without a count is taken as zero records; a failed reply has no value
                // here and passes on unchanged.
                if (loaded && !loaded->totalCount) loaded->totalCount = 0;
                done(std::move(loaded));
            });
    };
}

void QuantitySettingPopUpController::pageLoaded(const GridPaging::Ticket& ticket, int firstRow) {
    (void)ticket;
    (void)firstRow;
    loadEnded();
    // Only while this tab is still the one shown: the title bar's buttons act on the tab so named.
    auto* window = core().registry().find<UserDetailsPopUpController>();
    // The screen shows its content only while selectedMenuName equals this label, so a reply
    // arriving after a switch to another tab must not set it.
    if (window && window->tabViews.value(window->selectedViewIndex) == tabLabel) window->selectedMenuName = tabLabel;
}

void QuantitySettingPopUpController::pageFailed(const GridPaging::Ticket& ticket) {
    (void)ticket;
    loadEnded();
}

// Resets both flags whichever one the load was given. If Clear is pressed while an Apply is still
// running, the one ending that is reported must release both buttons.
void QuantitySettingPopUpController::loadEnded() {
    isLoading.set(false);
    isClearLoading.set(false);
}

// ---- suggestions

void QuantitySettingPopUpController::clearSuggestions() {
    // Raising the counter also cancels replies still on their way, so emptying the box or picking
    // a symbol cannot be undone by a late answer.
    ++keywordGeneration_;
    suggestions.clear();
    update();
}

void QuantitySettingPopUpController::getSymbolListByKeyword(const QString& keyword,
                                                            std::function<void(const std::vector<Symbol>&)> done) {
    clearSuggestions();
    if (keyword.isEmpty()) {
        if (done) done(suggestions);
        return;
    }
    // Remembers the counter as this call left it. Typing A and then AB from a counter of 0 gives
    // the calls 1 and 2; when the reply for A arrives, 1 differs from 2 and it is dropped without
    // calling `done`.
    const std::uint64_t generation = keywordGeneration_;
    dropdownFunctions::service().allSymbolListCall(
        keyword, Num::integer(-1), this,
        [this, generation, done = std::move(done)](std::optional<AllApiCallService::AllSymbolListModel> reply) {
            // Typed over since: the box shows another text.
            if (generation != keywordGeneration_) return;
            // On a failed reply the list stays empty, as it was cleared above, and `done` still
            // runs so that the caller can close its popup.
            if (reply) suggestions = std::move(reply->data);
            update();
            if (done) done(suggestions);
        });
}

// ---- selection

void QuantitySettingPopUpController::isAllSelectedUpdate(bool selected) {
    const int count = rows.rowCount();
    for (int i = 0; i < count; ++i) {
        const int column = rows.columnOf(checkBoxTitle);
        const int columns[] = {column};
        rows.updateAt(
            i,
            [selected](Row& r) {
                // Reports whether the row really changed, and names only the check-box column as
                // affected. allSelected_ is not touched here; it is set through setIsAllSelected.
                const bool changed = r.isSelected != selected;
                r.isSelected = selected;
                return changed;
            },
            columns);
    }
    update();
}

void QuantitySettingPopUpController::toggleRow(qint64 id) {
    if (!rows.updateRow(id, [](Row& r) { r.isSelected = !r.isSelected; }, {checkBoxTitle})) return;
    // The header box follows the rows: with two of three ticked, ticking the third sets it, and
    // unticking any one resets it. An unknown id has already returned, so there is at least one
    // row to look at.
    bool every = true;
    for (const Row& r : rows.rows())
        if (!r.isSelected) every = false;
    setIsAllSelected(every);
    update();
}

// ---- the update

QString QuantitySettingPopUpController::validateField() {
    // The first failing check gives the message, and an empty string means valid. Only the two lot
    // limits are required; the quantity limits may be blank. The last check reads selectedIds, so
    // updateQuantity must rebuild that list first.
    if (lotMax().trimmed().isEmpty()) return QStringLiteral("Please enter max lot");
    if (breakupLot().trimmed().isEmpty()) return QStringLiteral("Please enter breakup lot");
    if (selectedIds.isEmpty()) return QStringLiteral("Please select script");
    return QString();
}

void QuantitySettingPopUpController::updateQuantity() {
    // A second press while an update is under way is ignored.
    if (isUpdating()) return;
    // Rebuilt at each press, so a row ticked off since a refused press is left out.
    selectedIds.clear();
    for (const Row& r : rows.rows()) {
        // Rows without an id cannot be named in the request and are skipped, so ticking only such
        // rows ends in the "select script" message.
        if (!r.isSelected || !r.userWiseGroupDataAssociationId) continue;
        const QString id = QString::number(r.userWiseGroupDataAssociationId->toInt());
        if (!selectedIds.contains(id)) selectedIds.push_back(id);
    }
    const QString message = validateField();
    if (!message.isEmpty()) {
        utilities::showWarningToast(message);
        return;
    }
    isUpdating.set(true);
    update();
    QPointer<QuantitySettingPopUpController> self(this);
    // The four limits go out in a different order from the one on the panel. All are strings, so
    // the compiler would not notice two of them swapped.
    dropdownFunctions::service().updateQuantityCall(selectedIds, breakupQty().trimmed(), breakupLot().trimmed(),
                                                    lotMax().trimmed(), qtyMax().trimmed(), userId, this,
                                                    [self](std::optional<AllApiCallService::CommonModel> reply) {
                                                        if (!self) return;
                                                        // Reset before the result is looked at, so that a
                                                        // failed update also frees the button.
                                                        self->isUpdating.set(false);
                                                        self->update();
                                                        // The API layer tells every end; the inputs stay for another
                                                        // try.
                                                        if (!reply || !reply->isSuccess()) return;
                                                        self->qtyMax.set(QString());
                                                        self->lotMax.set(QString());
                                                        self->breakupLot.set(QString());
                                                        self->breakupQty.set(QString());
                                                        // The header tick is dropped before the reload,
                                                        // whose rows come back unticked.
                                                        self->setIsAllSelected(false);
                                                        self->selectedIds.clear();
                                                        self->quantitySettingList(false);
                                                    });
}

// ---- exports

const QStringList& QuantitySettingPopUpController::exportTitles() {
    // Whatever the grid shows, in this order.
    static const QStringList titles{"SCRIPT", "LOT MAX", "QTY MAX", "BREAKUP QTY", "BREAKUP LOT", "LAST UPDATED"};
    return titles;
}

QList<QStringList> QuantitySettingPopUpController::exportLines() const {
    // Copies the rows the model holds now, so both exports write the loaded list, ticked or not.
    std::vector<Row> all(rows.rows().begin(), rows.rows().end());
    return utilities::exportLines(exportTitles(), all, quantitySettingPopUpCells::exportText);
}

void QuantitySettingPopUpController::onClickPDF() {
    utilities::exportPDFFile(exportLines(), QStringLiteral("QuantitySettings"), QStringLiteral("Quantity Settings"),
                             exportTitles(), core().state().exportPageWidth);
}

void QuantitySettingPopUpController::onClickExcel() {
    utilities::exportExcelFile(QStringLiteral("QuantitySettings.xlsx"), exportTitles(), exportLines());
}
