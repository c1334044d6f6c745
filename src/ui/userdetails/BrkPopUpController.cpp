/*
 * Loads, shows and edits the brokerage list of the viewed user in one of two modes, where the mode
 * decides the columns, the list call, the id sent for a row and the prices asked for. The list
 * methods go through startList and listRequest, and end in pageLoaded or pageFailed, which lower
 * the busy flags and run the waiting steps. An update gathers the ticked ids, checks the input,
 * sends, and on success reloads the list. Replies to the exchange and update calls hold a
 * QPointer, since the tab may be gone when they land.
 */
#include "ui/userdetails/BrkPopUpController.h"

#include <QPointer>
#include <algorithm>
#include <array>

#include "core/AppCore.h"
#include "core/Toasts.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/calls/Writes.h"
#include "ui/userdetails/UserDetailTabs.h"

namespace {

struct BrkColumn {
    // A reference, so an entry must name a string that outlives the static table, as the constants
    // of brkDataSource do.
    const QString& title;
    double width;
    bool editOnly;
    int onlyMode;  // -1: both modes
};

// The order here is the order on screen. An editor sees checkBox, exchange, turnoverWise and
// symbolWise in mode 0 (65 + 100 + 130 + 130 = 425 wide) and checkBox, exchange, script and
// symbolWise in mode 1 (65 + 100 + 180 + 130 = 475).
const std::vector<BrkColumn>& brkColumnTable() {
    static const std::vector<BrkColumn> table{
        {brkDataSource::checkBox, 65, true, -1},     {brkDataSource::exchange, 100, false, -1},
        {brkDataSource::script, 180, false, 1},      {brkDataSource::turnoverWise, 130, false, 0},
        {brkDataSource::symbolWise, 130, false, -1},
    };
    return table;
}

}  // namespace

// The base is constructed before this class's own members, so the lambdas may only capture `this`
// here; reading mode through them has to wait until construction has ended. The row key is the
// place, which is what handleImageClick later passes to updateRow.
BrkPopUpController::BrkPopUpController()
    : GridListController(
          brkDataSource::columns([this] { return mode; },
                                 [this](qint64 place) { handleImageClick(brkDataSource::checkBox, place); }),
          [](const BrkRow& row) { return std::optional<qint64>(row.place); }) {
    filterBoxes.add(selectedExchange);
}

BrkPopUpController::~BrkPopUpController() = default;

void BrkPopUpController::onInit() {
    BaseController::onInit();
    buildColumnList();
}

bool BrkPopUpController::canEdit() { return userDetailTabs::managesViewedUser(); }

QString BrkPopUpController::brokerageType() const {
    return mode == 0 ? QStringLiteral("turnoverwise") : QStringLiteral("symbolwise");
}

// Builds the list afresh from the table, so earlier moves, widths and hidden columns are dropped.
// It reads mode and canEdit() at the call and must therefore run after mode has changed.
void BrkPopUpController::buildColumnList() {
    const bool edit = canEdit();
    columnList.clear();
    for (const BrkColumn& column : brkColumnTable()) {
        if (column.editOnly && !edit) continue;
        if (column.onlyMode >= 0 && column.onlyMode != mode) continue;
        ColumnItem item;
        item.title = column.title;
        item.width = column.width;
        item.updatedWidth = column.width;
        // Counted after the skips, so positions have no gaps: in mode 0 without the edit right,
        // exchange gets 0, turnoverWise 1 and symbolWise 2.
        item.position = static_cast<std::int64_t>(columnList.size());
        columnList.push_back(std::move(item));
    }
    QStringList titles;
    for (const ColumnItem& item : columnList) titles.push_back(*item.title);
    rows.setColumnTitles(titles);
    update();
}

bool BrkPopUpController::isHiddenTitle(const QString& title) {
    // A title left out of the list for this mode or edit right counts as hidden, just like one
    // that is there but deselected.
    const auto at =
        std::find_if(columnList.begin(), columnList.end(), [&](const ColumnItem& item) { return item.title == title; });
    return at == columnList.end() || !at->isSelected;
}

void BrkPopUpController::refreshView() { update(); }

// ---- loading

void BrkPopUpController::getExchangeListUserWise(const Num& viewedUserId, std::function<void()> done) {
    QPointer<BrkPopUpController> self(this);
    // Kept by value to compare with the mode at the time of the reply, as the strip may be
    // switched in between.
    const int askedMode = mode;
    dropdownFunctions::service().getExchangeListUserWiseCall(
        viewedUserId, this,
        [self, done, askedMode](std::optional<AllApiCallService::ExchangeListModel> reply) {
            // A reply for the other mode would offer its exchanges here ("CE/PE" in symbol mode).
            if (self && reply && reply->isSuccess() && self->mode == askedMode) {
                std::vector<ExchangeData> list = std::move(reply->data);
                // Options never sold per symbol.
                if (askedMode == 1)
                    std::erase_if(list, [](const ExchangeData& e) { return e.name == QLatin1String("CE/PE"); });
                self->exchanges = std::move(list);
                self->update();
            }
            // Runs on a refusal, on a reply for the other mode and even when the controller is
            // gone, so `done` must not rely on the controller being alive.
            if (done) done();
        },
        brokerageType());
}

// The step is queued before the reload, so a load that ended at once would still find it. A step
// left by a superseded load stays queued and runs when the newer load ends.
void BrkPopUpController::startList(Observable<bool>* busy, std::function<void()> done) {
    if (done) loadDone_.push_back(std::move(done));
    // The rows shown stay until the new list comes, and stay on a failure. A new generation: the reply
    // of any list still out (another mode, exchange or Clear) is dropped.
    reload(busy);
    update();
}

void BrkPopUpController::exchangeWiseBrkList(bool isFromClear, std::function<void()> done) {
    // The flag handed over decides what the user sees: isLoading brings the spinner in place of
    // the grid, while quietLoad_ is watched by nothing on the tab and leaves the old rows in view.
    startList(isFromClear ? &isLoading : &quietLoad_, std::move(done));
}

void BrkPopUpController::symbolWiseBrkList(std::function<void()> done) { startList(&quietLoad_, std::move(done)); }

// Exchange, search text, user and mode are copied when the request is made, so changes after that
// do not mix into it. With no exchange picked, exchangeId is -1.
BrkPopUpController::PageRequest BrkPopUpController::listRequest() {
    const std::optional<Num>& picked = selectedExchange().exchangeId;
    // -1 is "none": the empty text for the exchange-wise list, -1 itself for the symbol-wise one.
    return [this, exchangeId = picked ? *picked : Num::integer(-1), search = searchText.trimmed(), user = userId,
            bySymbol = mode != 0, type = brokerageType()](std::int64_t page, PageDone done) {
        (void)page;
        // Both calls answer with the same model, so one handler serves them. The reply is handed
        // over as a whole list, which is why the page number is not used.
        const auto landed = [done](std::optional<AllApiCallService::UserWiseBrokerageListModel> reply) {
            if (!reply || !reply->isSuccess()) {
                done(Outcome::refusal(reply));
                return;
            }
            // Places start at 0 again with each reply, so a place from an earlier list must not be
            // used on this one.
            done(listPages::whole(brkDataSource::fromRecords(std::move(reply->data))));
        };
        if (!bySymbol) {
            dropdownFunctions::service().exchangeWiseBrokerageListCall(exchangeId, search, user, this, landed);
        } else {
            dropdownFunctions::service().symbolWiseBrokerageListCall(exchangeId, search, type, user, this, landed);
        }
    };
}

void BrkPopUpController::pageLoaded(const GridPaging::Ticket& ticket, int firstRow) {
    (void)ticket;
    (void)firstRow;
    // The new rows come unticked, and the rows are held by their place: no row may stay marked as
    // chosen.
    rows.selection().clear();
    setIsAllSelected(false);
    loadEnded();
}

// Rows and ticks are left as they were; just the busy state and the waiting steps are settled.
void BrkPopUpController::pageFailed(const GridPaging::Ticket& ticket) {
    (void)ticket;
    loadEnded();
}

// The flags drop before the waiting steps run, so a step that reads them finds the load ended.
void BrkPopUpController::loadEnded() {
    isLoading.set(false);
    isUpdateLoading.set(false);
    runLoadDone();
    update();
}

// The steps are moved out first because one of them may start another load and append to
// loadDone_. Iterating the member itself would then break, and the new step would run before its
// own load ended.
void BrkPopUpController::runLoadDone() {
    std::vector<std::function<void()>> waiting = std::move(loadDone_);
    loadDone_.clear();
    for (auto& step : waiting)
        if (step) step();
}

// ---- mode, exchange, Clear

void BrkPopUpController::onMenuClick(int index) {
    if (index < 0 || index >= menuTitles.size()) return;
    // Set before everything below: the exchange call, the columns and the choice of list all read
    // it.
    mode = index;
    getExchangeListUserWise(userId);
    // Whatever was loading belongs to the other mode.
    endLoads();
    rows.clear();
    setIsAllSelected(false);
    // The exchange picked belonged to the other mode's drop-down list, so the new mode starts with
    // none.
    selectedExchange.set({});
    listEmptied();
    buildColumnList();
    // Mode 1 starts no list here, because its rows are those of one exchange; the grid stays empty
    // until onExchangePicked.
    if (mode == 0) exchangeWiseBrkList();
    // The steps that waited on the ended load (the window's loader) go on.
    runLoadDone();
}

void BrkPopUpController::onExchangePicked() {
    if (mode == 1) {
        symbolWiseBrkList();
    } else {
        exchangeWiseBrkList();
    }
}

void BrkPopUpController::onClear() {
    selectedExchange.set({});
    // This search text lives in the shared application state and not in this controller, so
    // emptying selectedExchange does not reach it. The check guards core(), which needs an
    // AppCore.
    if (AppCore::exists()) core().state().dropdownSearch.exchangeEditingController.set(QString());
    endLoads();
    if (mode == 0) {
        // Every exchange again; the rows shown stay until they come.
        exchangeWiseBrkList(true);
    } else {
        // Nothing is asked until an exchange is picked.
        rows.clear();
        listEmptied();
        setIsAllSelected(false);
        update();
    }
    // The steps that waited on the ended load (the window's loader) go on.
    runLoadDone();
}

// ---- update

std::vector<Num> BrkPopUpController::tickedIds() const {
    std::vector<Num> picked;
    for (const BrkRow& row : rows.rows()) {
        if (!row.record.isRowSelected) continue;
        // A row without the mode's id cannot be named to the server: it is left out.
        const std::optional<std::int64_t>& id =
            mode == 0 ? row.record.userWiseExchangeId : row.record.userWiseBrokerageId;
        // With three ticked rows of which one lacks the id, two ids go out; if none has it, the
        // list is empty and validateField answers with selectScript.
        if (id) picked.push_back(Num::integer(*id));
    }
    return picked;
}

// Returns the first message that applies, or an empty text when all is in order. It looks at ids,
// so tickedIds() must have filled them before. A blank second price stops mode 0 but not mode 1,
// where that box is hidden, and a missing price is reported before a missing tick.
QString BrkPopUpController::validateField() const {
    if (firstPriceController().trimmed().isEmpty()) return priceMissing;
    if (mode == 0 && secondPriceController().trimmed().isEmpty()) return priceMissing;
    if (ids.empty()) return selectScript;
    return {};
}

void BrkPopUpController::onUpdate() {
    // A second press while an update is out would send the same change twice.
    if (isUpdateLoading()) return;
    if (mode == 1) {
        updateSymbolBrk();
    } else {
        updateExchangeBrk();
    }
}

// ids is filled before the check and sent unchanged after it, so what was validated is what goes
// out.
void BrkPopUpController::updateExchangeBrk() {
    ids = tickedIds();
    const QString message = validateField();
    if (!message.isEmpty()) {
        utilities::showWarningToast(message);
        return;
    }
    // Raised before the call, so that a reply, however early, finds the flag up and updateEnded
    // lowers it.
    isUpdateLoading.set(true);
    update();
    QPointer<BrkPopUpController> self(this);
    // Mind the order: the second box (symbol wise) goes before the first (exchange wise). Both are
    // text, so swapping them would compile.
    dropdownFunctions::service().updateExchangeWiseBrkCall(ids, secondPriceController().trimmed(),
                                                           firstPriceController().trimmed(), userId, this,
                                                           [self](std::optional<AllApiCallService::CommonModel> reply) {
                                                               if (!self) return;
                                                               self->updateEnded(reply && reply->isSuccess(), true);
                                                           });
}

// Same course as updateExchangeBrk, but only the first price is sent, and updateEnded is told to
// leave the second one alone.
void BrkPopUpController::updateSymbolBrk() {
    ids = tickedIds();
    const QString message = validateField();
    if (!message.isEmpty()) {
        utilities::showWarningToast(message);
        return;
    }
    isUpdateLoading.set(true);
    update();
    QPointer<BrkPopUpController> self(this);
    dropdownFunctions::service().updateSymbolWiseBrkCall(ids, firstPriceController().trimmed(),
                                                         QStringLiteral("symbolwise"), userId, this,
                                                         [self](std::optional<AllApiCallService::CommonModel> reply) {
                                                             if (!self) return;
                                                             self->updateEnded(reply && reply->isSuccess(), false);
                                                         });
}

// bothPrices comes from the call that was sent, while the reload below follows the mode of this
// moment: if the strip was switched while the update was out, the list now on show is the one
// reloaded.
void BrkPopUpController::updateEnded(bool done, bool bothPrices) {
    isUpdateLoading.set(false);
    update();
    // Nothing is lost on a failure: the ticks are still in the rows, and the next Update gathers
    // the ids again.
    ids.clear();
    setIsAllSelected(false);
    // The API layer tells every end; the prices stay for another try.
    if (!done) return;
    firstPriceController.set(QString());
    if (bothPrices) secondPriceController.set(QString());
    if (mode == 1) {
        symbolWiseBrkList();
    } else {
        exchangeWiseBrkList();
    }
}

// ---- selection

void BrkPopUpController::handleImageClick(const QString& columnName, qint64 place) {
    if (columnName != brkDataSource::checkBox) return;
    if (!rows.updateRow(place, [](BrkRow& row) { row.record.isRowSelected = !row.record.isRowSelected; })) return;
    // Select-all follows the rows: with two of three ticked, ticking the third turns it on, and
    // unticking any one turns it off.
    const bool every =
        std::all_of(rows.rows().begin(), rows.rows().end(), [](const BrkRow& row) { return row.record.isRowSelected; });
    setIsAllSelected(every);
    update();
}

// Changes the ticks of the rows only; isAllSelected_ is not set here.
void BrkPopUpController::isAllSelectedUpdate(bool selected) {
    const int count = rows.rowCount();
    for (int i = 0; i < count; ++i)
        rows.updateAt(
            i,
            [selected](BrkRow& row) {
                // Tells updateAt whether the tick really changed, so a row already in the wanted
                // state is reported as untouched. The check column is the only one named, as no
                // other cell depends on the tick.
                const bool changed = row.record.isRowSelected != selected;
                row.record.isRowSelected = selected;
                return changed;
            },
            std::array<int, 1>{rows.columnOf(brkDataSource::checkBox)});
    update();
}
