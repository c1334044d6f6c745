#include "ui/orders/PositionController.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "core/UserPick.h"
#include "model/NumText.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/PriceLiveness.h"
#include "net/SymbolSubscription.h"
#include "net/calls/IdRules.h"
#include "ui/grid/FilterBoxes.h"
#include "ui/orders/OrderForm.h"
#include "ui/orders/OrderTerms.h"
#include "ui/orders/PositionCells.h"
#include "ui/orders/PositionValuation.h"
#include "ui/userdetails/UserWindowOpeners.h"

using positionModelClass::positionListData;

PositionController::PositionController(std::shared_ptr<TimeSource> clock)
    : dataSource(*this),
      clock_(std::move(clock)),
      symbolSlots_(dataSource, this, [](const positionListData& row) { return row.symbolName.value_or(QString()); }) {
    filterBoxes_.add(selectedUserType, selectedUser, selectedExchange, selectedSymbol);
    filterBoxes_.addText([this] { return userSearchController; });
    // What the subscription check may take as known.
    connect(&dataSource, &QAbstractItemModel::modelReset, this, [this] { namesSeen_ = {}; });
    // Only a row gone after one came may be the one that came; the others' names stay known.
    connect(&dataSource, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (namesSeen_.inserts > 0) namesSeen_.removed = true;
    });
    connect(&dataSource, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        namesSeen_.inserts += last - first + 1;
        if (const positionListData* row = dataSource.rowAt(first)) namesSeen_.inserted = row->symbolName;
    });
}

PositionController::~PositionController() = default;

int PositionController::role() const { return AppCore::exists() ? static_cast<int>(core().state().ownRole()) : 0; }

void PositionController::onInit() {
    BaseController::onInit();
    SocketService& stream = SocketService::shared();
    stream.attachReceiver(QuoteReceiver::Position, &PositionController::listenPositionScriptFromSocket);
    priceLiveness::follow(
        this, [this] { redrawLiveColumns(); }, [this] { reloadForEvent(); });
    // The stored layout replaces the defaults when it is read; the list does not wait for it.
    screenColumnData::getColumnListFromDB(ScreenIds::netPosition, columnList);
    QStringList titles;
    for (const ColumnItem& item : columnList) titles.push_back(item.title.value_or(QString()));
    dataSource.setColumnTitles(titles);
    setIsFilterOpen(false);
    update();

    const auto& constants = core().state().constants;
    arrValidity = constants ? constants->productType : std::vector<constantModelClass::Type>{};
    arrOrderType = constants ? constants->orderType : std::vector<constantModelClass::Type>{};
    const int r = role();
    std::erase_if(arrOrderType, [r](const constantModelClass::Type& t) {
        const QString id = t.id.value_or(QString());
        if (t.name.value_or(QString()).toUpper() == QLatin1String("ALL")) return true;
        if ((r == 1 || r == 3) && id == orderTerms::stopLoss) return true;
        return r == 3 && id == orderTerms::limit;
    });
    const auto market = std::find_if(arrOrderType.begin(), arrOrderType.end(),
                                     [](const constantModelClass::Type& t) { return t.id == orderTerms::market; });
    if (market != arrOrderType.end()) selectedOrderType.set(*market);

    isApplyLoading.set(true);
    callForRoleList();
    getPositionList();
    lotController.listen(this, [this](const QString&) { lotTextChanged(); });
}

void PositionController::onClose() {
    SocketService::shared().detachReceiver(QuoteReceiver::Position);
    BaseController::onClose();
}

// ---- loading

void PositionController::callForRoleList() {
    dropdownFunctions::service().userRoleListCallForPosition(
        this, [this](std::optional<AllApiCallService::UserRoleListModel> reply) {
            if (!reply || !reply->isSuccess()) return;
            arrUserType = std::move(reply->data);
            update();
        });
}

void PositionController::getPositionList(bool isFromClear, bool isFromfilter) {
    if (!isFromfilter) {
        reloadShown();
        return;
    }
    (isFromClear ? isClearLoading : isApplyLoading).set(true);
    load(boxesQuery());
}

PositionController::Query PositionController::boxesQuery() const {
    Query query{.exchangeId = selectedExchange().exchangeId,
                .symbolId = selectedSymbol().symbolId,
                .userId = selectedUser().userId};
    // An "ALL" entry's -1 counts as a filter, though the request sends it as empty.
    query.filtered = selectedUserType().roleId || query.userId || query.exchangeId || query.symbolId;
    query.clientTypeApplied = selectedUserType().roleId && selectedUserType().roleId->toInt() == 4;
    query.boxes = filterBoxes_.take();
    return query;
}

void PositionController::reloadShown() {
    // The newest list asked for is the one about to be shown; before any list came, the boxes' query.
    if (queued_) return;
    if (isApiCallRunning || !shownList_.shown()) {
        load(isApiCallRunning ? shownList_.asked() : boxesQuery());
        return;
    }
    Query again = *shownList_.shown();
    again.boxes.reset();
    load(std::move(again));
}

void PositionController::reloadShownForEvent() {
    // No load is out (the bound waits for it to end).
    if (isApiCallRunning || !shownList_.shown()) {
        reloadShown();
        return;
    }
    Query again = *shownList_.shown();
    again.boxes.reset();
    again.keepsTicks = true;
    load(std::move(again));
}

tradeEventTargets::PositionFilter PositionController::shownFilter() const {
    const std::optional<Query>& shown = shownList_.shown();
    if (!shown) return {};
    // "ALL" (-1) narrows nothing.
    using idRules::chosenId;
    return {.exchangeId = chosenId(shown->exchangeId),
            .symbolId = chosenId(shown->symbolId),
            .byUser = chosenId(shown->userId).has_value() || shown->clientTypeApplied};
}

void PositionController::load(Query query) {
    query.unasked = unaskedLoads::isUnasked();
    if (isApiCallRunning) {
        queued_ = std::move(query);
        return;
    }
    sendPositionList(std::move(query));
}

void PositionController::sendPositionList(Query query) {
    isApiCallRunning = true;
    shownList_.ask(std::move(query));
    shownMark_.asked();
    // What events change from now on may or may not be in the reply.
    editsDuringLoad_.open();
    update();
    const Query& asked = shownList_.asked();
    dropdownFunctions::service().positionListCall(
        1, asked.exchangeId, asked.symbolId, asked.userId, this,
        [this](std::optional<positionModelClass::PositionModel> reply) { positionListReplied(std::move(reply)); });
}

void PositionController::positionListReplied(std::optional<positionModelClass::PositionModel> reply) {
    isApiCallRunning = false;
    if (queued_) {
        // The rows asked for now belong to an older query.
        Query next = std::move(*queued_);
        queued_.reset();
        sendPositionList(std::move(next));
        return;
    }
    QStringList names;
    // A failed load (no reply, or a refusal) keeps the rows as they are, and what they were asked with.
    if (reply && reply->isSuccess()) {
        // The marks and the user acted for are those of the query that brought the rows.
        const Query& shown = shownList_.landed();
        shownMark_.landed();
        freshness_.landed();
        if (shown.boxes) shownBoxes_ = shown.boxes;
        isFilterApplied = shown.filtered;
        isUserApplied = shown.userId.has_value();
        isClientTypeApplied = shown.clientTypeApplied;
        appliedUserId_ = shown.userId;
        if (shown.keepsTicks) {
            QSet<qint64> ticked;
            for (const positionListData& row : arrPosition())
                if (row.isSelected && row.symbolId) ticked.insert(row.symbolId->toInt());
            for (positionListData& row : reply->data)
                row.isSelected = row.symbolId && ticked.contains(row.symbolId->toInt());
        }
        // The reply in place of every row, then what events changed while it was out. An event's
        // reload leaves the grid where the trader had it.
        takeRows(std::move(reply->data), shown.keepsTicks);
        editsDuringLoad_.replay(*this);
        // Every row shown joins the quote stream, one an event brought meanwhile too: the list may not
        // have shown it when the event came, and no other window need have subscribed it.
        names = symbolNames();
    } else {
        editsDuringLoad_.close();
        sumTotals();
        // The boxes name the rows shown again (before any list came there is none to name).
        if (shownList_.asked().boxes && shownBoxes_) filterBoxes_.show(*shownBoxes_, *shownList_.asked().boxes);
        if (shownList_.asked().unasked) {
            freshness_.failedUnasked();
        } else {
            listLoads::sayFailed(reply);
        }
    }
    hasDataSource_ = true;
    followTicks();
    isClearLoading.set(false);
    isApplyLoading.set(false);
    update();
    symbolSubscription::subscribe(names);
    eventReloads_.loadEnded();
}

void PositionController::takeRows(std::vector<Row> rows, bool keepView) {
    for (positionListData& row : rows) positionValuation::valueRow(row);
    if (keepView) {
        dataSource.refreshRows(std::move(rows));
    } else {
        dataSource.setRows(std::move(rows));
    }
    sumTotals();
}

namespace {

positionValuation::Totals figuresOf(const positionListData& row) {
    return {row.m2m.toDouble(), row.ourShare.toDouble()};
}

bool isFinite(const positionValuation::Totals& t) { return std::isfinite(t.m2m) && std::isfinite(t.our); }

}  // namespace

void PositionController::sumTotals() {
    // This sum covers whatever quotes asked for meanwhile.
    totalsSoon_.cancel();
    positionValuation::Totals sums;
    for (const positionListData& row : arrPosition()) {
        const positionValuation::Totals figures = figuresOf(row);
        sums.m2m += figures.m2m;
        sums.our += figures.our;
    }
    // Events and quotes move the totals from here on.
    running_.reset(sums);
    showTotals();
}

void PositionController::moveTotals(const positionValuation::Totals& before, const positionValuation::Totals& after) {
    // A figure that is no number would stay in a running total after its row changed again.
    if (!isFinite(before) || !isFinite(after) || !isFinite(running_.value())) {
        sumTotals();
        return;
    }
    running_.move(before, after);
}

void PositionController::showTotals() {
    totalsSoon_.cancel();
    const positionValuation::Totals sums = running_.value();
    const bool live = arePricesLive();
    const bool changed = sums.m2m != totalM2M() || sums.our != totalOur() || live != totalsLive_;
    totalsLive_ = live;
    totalM2M.set(sums.m2m);
    totalOur.set(sums.our);
    if (changed) emit totalsChanged();
}

// ---- filter panel

// The rows shown, their marks and the user the actions act for stay until the new list comes.
void PositionController::onApply() {
    if (userPick::refused(userSearchController, selectedUser())) return;
    getPositionList(false, true);
}

void PositionController::onClear() {
    selectedExchange.set({});
    selectedSymbol.set({});
    if (userSearchController) userSearchController->set(QString());
    selectedUserType.set({});
    selectedUser.set({});
    update();
    getPositionList(true, true);
}

void PositionController::onRoleChanged() {
    selectedUser.set({});
    if (userSearchController) userSearchController->set(QString());
    update();
}

// ---- live prices

double PositionController::getPlPer(double profitAndLossSharing, double m2mAmount) {
    return positionValuation::getPlPer(profitAndLossSharing, m2mAmount);
}

bool PositionController::isPriceLive(const Row& row) const {
    return shownMark_.isLive(row.symbolName.value_or(QString()));
}

bool PositionController::arePricesLive() const { return shownMark_.allLive(dataSource.rows()); }

void PositionController::redrawLiveColumns() {
    liveColumns_.markEveryRow();
    showTotals();
    update();
}

int PositionController::selectedPositionIndex() const {
    const std::optional<qint64> key = dataSource.selectedKey();
    return key ? dataSource.rowOf(*key) : -1;
}

void PositionController::listenPositionScriptFromSocket(const Message& message) {
    if (!message.isLive() || !message.data) return;
    const getScriptFromSocket::ScriptData& data = *message.data;
    ltpLog_.note(data.symbol, data.ltp, clock_->now(), std::nullopt, message.ltpChangedMeanwhile);

    const int slot = symbolSlots_.first(data.symbol);
    if (slot != SymbolSlots::none) {
        // The row keeps its own copy; a quote no row holds is never copied.
        const LiveQuote::Quote quote = std::make_shared<getScriptFromSocket::ScriptData>(data);
        positionListData& held = dataSource.atSlot(slot);
        const bool isShort = held.totalQuantity && held.totalQuantity->toDouble() < 0;
        const auto cmpOf = [isShort](const positionListData& r) {
            const std::optional<Num>& side = isShort ? r.ask : r.bid;
            return side ? side->toDouble() : std::numeric_limits<double>::quiet_NaN();
        };
        const auto isBlue = [](const positionListData& r) {
            return r.scriptData.value().close.toDouble() < r.scriptData.value().ltp.toDouble();
        };
        const double cmpBefore = cmpOf(held);
        const bool blueBefore = isBlue(held);
        const positionValuation::Totals before = figuresOf(held);
        held.scriptData.set(quote);
        held.bid = quote->bid;
        held.ask = quote->ask;
        held.ltp = quote->ltp;
        positionValuation::valueRow(held);
        const positionValuation::Totals after = figuresOf(held);
        const int row = dataSource.rowOfSlot(slot);
        // The columns are found once per quote; only the cells that changed are announced.
        const auto changed = [&](int column) {
            if (column >= 0) dataSource.markChanged(row, column, column);
        };
        if (cmpOf(held) != cmpBefore || isBlue(held) != blueBefore) changed(liveColumns_[cmpColumn]);
        if (after.m2m != before.m2m) changed(liveColumns_[m2mColumn]);
        if (after.our != before.our) changed(liveColumns_[ourColumn]);
        moveTotals(before, after);
        totalsSoon_.schedule([this] { showTotals(); });
    }

    // The order window's price follows a market order's side, on the row the window trades.
    if (selectedOrderType().name == QLatin1String("Market")) {
        const positionListData* target = orderRow();
        if (target && target->symbolName == data.symbol)
            priceController.set(numText::asReceived(target->tradeType == QLatin1String("buy") ? data.ask : data.bid));
    }
}

// ---- order window

void PositionController::lotTextChanged() {
    const positionListData* bound = orderRow();
    if (!bound) return;
    const positionListData& row = *bound;
    // Before its first quote (ls 0 or absent) the row's own lot size counts, never a zero one.
    const std::optional<Num>& ls = row.scriptData.value().ls;
    orderForm::LotSizes sizes{.quote = orderForm::usableLotSize(ls) ? ls : row.lotSize, .record = row.lotSize};
    const orderForm::LotOutcome outcome =
        orderForm::lotsChanged(lotController(), orderForm::positionRules(), sizes, isValidQty(), qtyFocus);
    if (outcome.quantity) qtyController.set(*outcome.quantity);
}

// ---- the "trade" event

int PositionController::slotOfKey(const tradeEventTargets::RowKey& symbolId) const {
    if (symbolId.isAbsent()) {
        const std::vector<int>& keyless = dataSource.slotsWithoutKey();
        return keyless.empty() ? SymbolSlots::none : keyless.front();
    }
    // Rows match by RowKey (5 and 5.0 alike); the grid's index finds the candidates by whole number.
    int found = SymbolSlots::none;
    dataSource.anySlotOf(symbolId.asInteger(), [&](int slot) {
        if (tradeEventTargets::RowKey(dataSource.atSlot(slot).symbolId) != symbolId) return false;
        found = slot;
        return true;
    });
    return found;
}

bool PositionController::hasPosition(const tradeEventTargets::RowKey& symbolId) const {
    return slotOfKey(symbolId) != SymbolSlots::none;
}

void PositionController::removePosition(const tradeEventTargets::RowKey& symbolId) {
    const int slot = slotOfKey(symbolId);
    if (slot == SymbolSlots::none) return;
    const positionValuation::Totals gone = figuresOf(dataSource.atSlot(slot));
    dataSource.removeAtSlot(slot);
    followTicks();
    moveTotals(gone, {});
    showTotals();
}

// A row an event brings is valued from its own prices at once: left at M2M 0 until its symbol's next
// quote, it would pull the totals, Equity and Total down for as long as the symbol is quiet.
void PositionController::insertPositionAtTop(Row&& position) {
    positionValuation::valueRow(position);
    const positionValuation::Totals figures = figuresOf(position);
    dataSource.insertRow(0, std::move(position));
    followTicks();
    moveTotals({}, figures);
    showTotals();
}

void PositionController::replacePosition(Row&& position) {
    const int slot = slotOfKey(tradeEventTargets::RowKey(position.symbolId));
    if (slot == SymbolSlots::none) return;
    positionValuation::valueRow(position);
    positionListData& held = dataSource.atSlot(slot);
    const positionValuation::Totals before = figuresOf(held);
    const bool renamed = held.symbolName != position.symbolName;
    if (renamed) {
        symbolSlots_.forget(held.symbolName.value_or(QString()), slot);
        namesSeen_.stamp = 0;
    }
    // The tick is the trader's, not the event's: it stays with the position.
    const bool ticked = held.isSelected;
    held = std::move(position);
    held.isSelected = ticked;
    if (renamed) symbolSlots_.note(held.symbolName.value_or(QString()), slot);
    dataSource.markChanged(dataSource.rowOfSlot(slot));
    moveTotals(before, figuresOf(held));
    showTotals();
}

void PositionController::addMissingSymbolNames(SymbolNameList& subscribed) {
    // The row that came since the list last held every row's name is the only one that may be
    // missing; anything else asks every row, as the list may have lost names meanwhile.
    if (namesSeen_.stamp != 0 && namesSeen_.stamp == subscribed.stamp() && namesSeen_.inserts <= 1 &&
        !namesSeen_.removed) {
        if (namesSeen_.inserts == 1 && namesSeen_.inserted) subscribed.addMissing({*namesSeen_.inserted});
    } else {
        subscribed.addMissing(symbolNames());
    }
    namesSeen_ = {.stamp = subscribed.stamp()};
}

QStringList PositionController::symbolNames() const {
    QStringList names;
    for (const positionListData& row : arrPosition())
        if (row.symbolName) names.push_back(*row.symbolName);
    return names;
}

void PositionController::refresh() {
    // The rows' edits announced their own cells and rows already.
    update();
}

// ---- NET QTY

void PositionController::openPositionPopup(qint64 symbolId) {
    if (role() == 4) return;
    const positionListData* row = dataSource.find(symbolId);
    if (!row) return;
    // The user of the rows shown, not one typed in the filter box since.
    popUpFunctions::showOpenPositionPopUp(row->symbolId, appliedUserId_, row->exchangeId);
}
