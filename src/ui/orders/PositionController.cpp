#include "ui/orders/PositionController.h"

#include <algorithm>
#include <limits>

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "model/NumText.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/SymbolSubscription.h"
#include "ui/orders/OrderForm.h"
#include "ui/orders/OrderTerms.h"
#include "ui/orders/PositionCells.h"
#include "ui/orders/PositionValuation.h"
#include "ui/userdetails/UserWindowOpeners.h"

using positionModelClass::positionListData;

PositionController::PositionController(std::shared_ptr<TimeSource> clock)
    : dataSource(*this), clock_(std::move(clock)) {
    // The quote's first row of a symbol moves with every structural change of the rows.
    connect(&dataSource, &QAbstractItemModel::modelReset, this, &PositionController::reindexSymbols);
    connect(&dataSource, &QAbstractItemModel::rowsInserted, this, &PositionController::reindexSymbols);
    connect(&dataSource, &QAbstractItemModel::rowsRemoved, this, &PositionController::reindexSymbols);
}

PositionController::~PositionController() = default;

int PositionController::role() const { return AppCore::exists() ? static_cast<int>(core().state().ownRole()) : 0; }

void PositionController::onInit() {
    BaseController::onInit();
    SocketService::shared().attachReceiver(QuoteReceiver::Position,
                                           &PositionController::listenPositionScriptFromSocket);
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
    // An "ALL" entry's -1 counts as a filter, though the request sends it as empty.
    isFilterApplied = selectedUserType().roleId || selectedUser().userId || selectedExchange().exchangeId ||
                      selectedSymbol().symbolId;
    if (isFromfilter) (isFromClear ? isClearLoading : isApplyLoading).set(true);
    if (isApiCallRunning) {
        queued_ = true;
        return;
    }
    sendPositionList();
}

void PositionController::sendPositionList() {
    isApiCallRunning = true;
    // What events change from now on may or may not be in the reply.
    editsDuringLoad_.open();
    update();
    dropdownFunctions::service().positionListCall(
        1, selectedExchange().exchangeId, selectedSymbol().symbolId, selectedUser().userId, this,
        [this](std::optional<positionModelClass::PositionModel> reply) { positionListReplied(std::move(reply)); });
}

void PositionController::positionListReplied(std::optional<positionModelClass::PositionModel> reply) {
    isApiCallRunning = false;
    if (queued_) {
        // The rows asked for now belong to an older filter.
        queued_ = false;
        sendPositionList();
        return;
    }
    QStringList names;
    // A failed load (no reply, or a refusal) keeps the rows as they are.
    if (reply && reply->isSuccess()) {
        for (const positionListData& row : reply->data)
            if (row.symbolName) names.push_back(*row.symbolName);
        // The reply in place of every row, then what events changed while it was out.
        takeRows(std::move(reply->data));
        editsDuringLoad_.replay(*this);
    } else {
        editsDuringLoad_.close();
        sumTotals();
    }
    hasDataSource_ = true;
    setIsAllSelected(false);
    isClearLoading.set(false);
    isApplyLoading.set(false);
    update();
    symbolSubscription::subscribe(names);
}

void PositionController::takeRows(std::vector<Row> rows) {
    for (positionListData& row : rows) positionValuation::valueRow(row);
    dataSource.setRows(std::move(rows));
    sumTotals();
}

void PositionController::sumTotals() {
    // This sum covers whatever quotes asked for meanwhile.
    totalsSoon_.cancel();
    // Summed afresh from the rows' figures, kept side by side so a quote's re-sum stays cheap.
    positionValuation::Totals sums;
    for (const positionValuation::Totals& row : rowFigures_) {
        sums.m2m += row.m2m;
        sums.our += row.our;
    }
    const bool changed = sums.m2m != totalM2M() || sums.our != totalOur();
    totalM2M.set(sums.m2m);
    totalOur.set(sums.our);
    if (changed) emit totalsChanged();
}

void PositionController::moveTotals(const positionValuation::Totals& before, const positionValuation::Totals& after) {
    if (after.m2m == before.m2m && after.our == before.our) return;
    totalM2M.set(totalM2M() + (after.m2m - before.m2m));
    totalOur.set(totalOur() + (after.our - before.our));
    emit totalsChanged();
}

void PositionController::reindexSymbols() {
    firstRowOfSymbol_.clear();
    firstRowOfId_.clear();
    const auto& rows = arrPosition();
    rowFigures_.resize(rows.size());
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const positionListData& row = rows[static_cast<std::size_t>(i)];
        noteFigures(i);
        if (row.symbolName) firstRowOfSymbol_.noteIfFirst(*row.symbolName, i);
        firstRowOfId_.emplace(tradeEventTargets::RowKey(row.symbolId), i);
    }
}

void PositionController::noteFigures(int row) {
    const positionListData& held = arrPosition()[static_cast<std::size_t>(row)];
    rowFigures_[static_cast<std::size_t>(row)] = {held.m2m.toDouble(), held.ourShare.toDouble()};
}

void PositionController::emptyRows() {
    dataSource.clear();
    // Events move the totals from here on: they start from the rows shown.
    sumTotals();
}

// ---- filter panel

void PositionController::onApply() {
    emptyRows();
    isUserApplied = selectedUser().userId.has_value();
    isClientTypeApplied = selectedUserType().roleId && selectedUserType().roleId->toInt() == 4;
    appliedUserId_ = selectedUser().userId;
    getPositionList(false, true);
}

void PositionController::onClear() {
    selectedExchange.set({});
    selectedSymbol.set({});
    isClientTypeApplied = false;
    isUserApplied = false;
    appliedUserId_.reset();
    if (userSearchController) userSearchController->set(QString());
    selectedUserType.set({});
    selectedUser.set({});
    emptyRows();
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

int PositionController::selectedPositionIndex() const {
    const std::optional<qint64> key = dataSource.selectedKey();
    return key ? dataSource.rowOf(*key) : -1;
}

void PositionController::listenPositionScriptFromSocket(const Message& message) {
    if (!message.isLive() || !message.data) return;
    const getScriptFromSocket::ScriptData& data = *message.data;
    ltpLog_.note(data.symbol, data.ltp, clock_->now(), std::nullopt, message.ltpChangedMeanwhile);

    const int row = firstRowOfSymbol_.find(data.symbol);
    if (row >= 0) {
        // The row keeps its own copy; a quote no row holds is never copied.
        const LiveQuote::Quote quote = std::make_shared<getScriptFromSocket::ScriptData>(data);
        positionListData& held = dataSource.rows()[static_cast<std::size_t>(row)];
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
        const positionValuation::Totals before = rowFigures_[static_cast<std::size_t>(row)];
        held.scriptData.set(quote);
        held.bid = quote->bid;
        held.ask = quote->ask;
        held.ltp = quote->ltp;
        positionValuation::valueRow(held);
        noteFigures(row);
        const positionValuation::Totals& after = rowFigures_[static_cast<std::size_t>(row)];
        // The columns are found once per quote; only the cells that changed are announced.
        const auto changed = [&](int column) {
            if (column >= 0) dataSource.markChanged(row, column, column);
        };
        if (cmpOf(held) != cmpBefore || isBlue(held) != blueBefore) changed(liveColumns_[cmpColumn]);
        if (after.m2m != before.m2m) changed(liveColumns_[m2mColumn]);
        if (after.our != before.our) changed(liveColumns_[ourColumn]);
        totalsSoon_.schedule([this] { sumTotals(); });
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

int PositionController::rowOfKey(const tradeEventTargets::RowKey& symbolId) const {
    const auto at = firstRowOfId_.find(symbolId);
    return at == firstRowOfId_.end() ? -1 : at->second;
}

bool PositionController::hasPosition(const tradeEventTargets::RowKey& symbolId) const {
    return rowOfKey(symbolId) >= 0;
}

void PositionController::removePosition(const tradeEventTargets::RowKey& symbolId) {
    const int row = rowOfKey(symbolId);
    if (row < 0) return;
    const positionValuation::Totals gone = rowFigures_[static_cast<std::size_t>(row)];
    const std::optional<qint64> key = PositionListDataSource::keyOf(arrPosition()[static_cast<std::size_t>(row)]);
    if (key && dataSource.rowOf(*key) == row) {
        dataSource.removeRow(*key);
    } else {
        std::vector<positionListData> kept = arrPosition();
        kept.erase(kept.begin() + row);
        dataSource.setRows(std::move(kept));
    }
    moveTotals(gone, {});
}

// A row an event brings is valued from its own prices at once: left at M2M 0 until its symbol's next
// quote, it would pull the totals, Equity and Total down for as long as the symbol is quiet.
void PositionController::insertPositionAtTop(Row&& position) {
    positionValuation::valueRow(position);
    dataSource.insertRow(0, std::move(position));
    moveTotals({}, rowFigures_.front());
}

void PositionController::replacePosition(Row&& position) {
    const int row = rowOfKey(tradeEventTargets::RowKey(position.symbolId));
    if (row < 0) return;
    positionValuation::valueRow(position);
    const positionValuation::Totals before = rowFigures_[static_cast<std::size_t>(row)];
    positionListData& held = dataSource.rows()[static_cast<std::size_t>(row)];
    const bool renamed = held.symbolName != position.symbolName;
    held = std::move(position);
    dataSource.markChanged(row);
    if (renamed)
        reindexSymbols();
    else
        noteFigures(row);
    moveTotals(before, rowFigures_[static_cast<std::size_t>(row)]);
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
    popUpFunctions::showOpenPositionPopUp(row->symbolId, selectedUser().userId, row->exchangeId);
}
