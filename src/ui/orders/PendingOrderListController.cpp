#include "ui/orders/PendingOrderListController.h"

#include <QPointer>
#include <QSet>
#include <algorithm>

#include "core/AppCore.h"
#include "core/MissingIds.h"
#include "core/Toasts.h"
#include "core/WritesInFlight.h"
#include "model/NumText.h"
#include "model/SymbolIds.h"
#include "model/tradeExecuteModelClass.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/PriceLiveness.h"
#include "net/calls/Writes.h"
#include "ui/grid/NotLiveCells.h"
#include "ui/orders/ModifyOrderWindow.h"
#include "ui/orders/OrderForm.h"
#include "ui/orders/TradeInfoPopUpScreen.h"
#include "ui/orders/TradeListCells.h"
#include "ui/orders/WriteNames.h"
#include "ui/widgets/ContextMenuRegion.h"
#include "ui/widgets/Dialogs.h"

using myTradeListModelClass::TradeData;

namespace {

double tlaValue(const std::optional<Num>& n) { return n ? n->toDouble() : 0.0; }
QString tlaSide(const TradeData& row) {
    return row.tradeType == QLatin1String("buy") ? QStringLiteral("buy") : QStringLiteral("sell");
}
// The side's price of the row's last quote.
double tlaReferencePrice(const TradeData& row) {
    const auto& quote = row.scriptData.value();
    return (row.tradeType == QLatin1String("buy") ? quote.ask : quote.bid).toDouble();
}
orderForm::LotSizes tlaLotSizes(const TradeData& row) {
    return {.quote = row.scriptData.value().ls, .record = row.lotSize};
}
bool tlaOddLots(const TradeData& row) { return row.oddLotTrade && row.oddLotTrade->toInt() == 1; }
// What an order's update names: without any of them it would act on another order or on none.
bool tlaHasIds(const TradeData& row) { return row.tradeId && row.symbolId && row.exchangeId; }
// The ids of the loaded orders as the server gets them; nothing when one has none.
template <class Rows>
std::optional<QStringList> loadedOrderIds(const Rows& rows) {
    QStringList ids;
    for (const TradeData& row : rows) {
        if (!row.tradeId) return std::nullopt;
        ids.push_back(numText::asReceived(*row.tradeId));
    }
    return ids;
}

// The orders of `ids` with no write on their way.
QStringList freeOrderIds(const QStringList& ids) {
    QStringList free;
    for (const QString& id : ids)
        if (!WritesInFlight::shared().isBusy(writeRecords::order(id))) free.push_back(id);
    return free;
}

}  // namespace

GridColumnSet<TradeData> PendingOrderListController::greyingNotLive(GridColumnSet<TradeData> columns) {
    return notLiveCells::greyed<TradeData>(std::move(columns), {QStringLiteral("CMP")},
                                           [this](const TradeData& row) { return isPriceLive(row); });
}

bool PendingOrderListController::isPriceLive(const TradeData& row) const {
    return priceLiveness::isLive(tradeRows::symbolOf(row));
}

PendingOrderListController::PendingOrderListController(GridColumnSet<TradeData> columns,
                                                       std::shared_ptr<TimeSource> clock)
    : GridListController(greyingNotLive(std::move(columns)), &PendingOrderListController::tradeKey),
      clock_(std::move(clock)) {
    connect(&rows, &QAbstractItemModel::modelReset, this, [this] { followFeeds(0, rows.rowCount() - 1); });
    connect(&rows, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { followFeeds(first, last); });
    rows.setBeforeFlush([this] { markQuotedRows(); });
}

PendingOrderListController::~PendingOrderListController() = default;

std::optional<qint64> PendingOrderListController::tradeKey(const TradeData& row) { return tradeRows::key(row); }

void PendingOrderListController::followLiveness() {
    priceLiveness::follow(this, [this] {
        cmpColumn_.markEveryRow();
        rows.requestFlush();
    });
}

void PendingOrderListController::watchLots() {
    lotController.listen(this, [this](const QString&) { lotTextChanged(); });
}

const TradeData* PendingOrderListController::selectedTrade() const {
    const std::optional<qint64> key = rows.selectedKey();
    return key ? rows.find(*key) : nullptr;
}

void PendingOrderListController::selectTrade(std::optional<qint64> tradeId) {
    rows.select(tradeId);
    emit selectedOrderChanged();
}

void PendingOrderListController::refresh() {
    symbols_.rebuildIfStale();
    update();
    emit selectedOrderChanged();
}

// ---- live prices

template <class MakeQuote>
void PendingOrderListController::applyQuote(const Message& message, MakeQuote makeQuote) {
    if (!message.isLive() || !message.data) return;
    const getScriptFromSocket::ScriptData& data = *message.data;
    ltpLog_.note(data.symbol, data.ltp, clock_->now(), std::nullopt, message.ltpChangedMeanwhile);
    // Rows set outside a load (a test, an edit) are indexed at their first quote.
    symbols_.rebuildIfStale();
    if (symbols_.find(data.symbol).empty()) return;
    // One write for every row of the symbol: the rows read the feed when drawn or read, so a quote
    // costs the same however many rows the list holds (`data` may be moved from after this).
    const int id = symbolIds::idOf(data.symbol);
    LiveQuote::Feed& feed = *feedOf(data.symbol);
    feed.latest = makeQuote();
    feed.count = ++quoteCount_;
    if (static_cast<std::size_t>(id) >= isQuoted_.size()) isQuoted_.resize(static_cast<std::size_t>(id) + 1, 0);
    if (!isQuoted_[static_cast<std::size_t>(id)]) {
        isQuoted_[static_cast<std::size_t>(id)] = 1;
        quoted_.push_back(feed.latest->symbol);
        rows.requestFlush();
    }
    if (const TradeData* selected = selectedTrade(); selected && tradeRows::symbolOf(*selected) == feed.latest->symbol)
        emit selectedOrderChanged();
}

const std::shared_ptr<LiveQuote::Feed>& PendingOrderListController::feedOf(const QString& symbol) {
    const auto id = static_cast<std::size_t>(symbolIds::idOf(symbol));
    if (id >= feeds_.size()) feeds_.resize(id + 1);
    std::shared_ptr<LiveQuote::Feed>& feed = feeds_[id];
    if (!feed) feed = std::make_shared<LiveQuote::Feed>();
    return feed;
}

void PendingOrderListController::followFeeds(int first, int last) {
    for (int row = first; row <= last; ++row) {
        rows.updateAtSlot(rows.slotAt(row),
                          [&](TradeData& r) {
                              r.scriptData.follow(feedOf(tradeRows::symbolOf(r)), quoteCount_);
                              return false;
                          },
                          {});
    }
}

void PendingOrderListController::markQuotedRows() {
    if (quoted_.empty()) return;
    const auto quoted = [&](int id) {
        return id >= 0 && static_cast<std::size_t>(id) < isQuoted_.size() && isQuoted_[static_cast<std::size_t>(id)];
    };
    if (rows.shownRows(shown_)) {
        for (const int row : shown_) {
            const TradeData* r = rows.rowAt(row);
            if (r && quoted(symbolIds::find(tradeRows::symbolOf(*r)))) rows.markColumnsChanged(row, cmpColumn_.all());
        }
    } else {
        symbols_.rebuildIfStale();
        for (const QString& symbol : quoted_) {
            const std::vector<int>& places = symbols_.find(symbol);
            for (const int slot : places) rows.markColumnsChanged(rows.rowOfSlot(slot), cmpColumn_.all());
        }
    }
    for (const QString& symbol : quoted_) isQuoted_[static_cast<std::size_t>(symbolIds::find(symbol))] = 0;
    quoted_.clear();
}

void PendingOrderListController::takeQuote(const Message& message) {
    applyQuote(message, [&] { return std::make_shared<getScriptFromSocket::ScriptData>(*message.data); });
}

void PendingOrderListController::takeQuote(Message&& message) {
    applyQuote(message, [&] { return std::make_shared<getScriptFromSocket::ScriptData>(std::move(*message.data)); });
}

// ---- row menu

PendingOrderListController::MenuRules PendingOrderListController::menuRules(
    const myUserListModelClass::UserData* profile) {
    if (!profile) return {};
    const std::int64_t role = profile->role ? profile->role->toInt() : 0;
    return {.modify = role == 4 || role == 2 || role == 1,
            .cancel = role != 2 || profile->cancelTrade.value_or(0) == 1};
}

PendingOrderListController::MenuRules PendingOrderListController::menuRules() const {
    return menuRules(core().state().ownProfile.get());
}

void PendingOrderListController::onModifyOrderMenu() {
    ContextMenuController::removeAny();
    if (!selectedTrade()) {
        utilities::showWarningToast(selectToModify);
        return;
    }
    popUpFunctions::showPendingTradeInfoPopup(*this);
}

QString PendingOrderListController::questionLine(const TradeData& row) const {
    return tradeRows::pendingOrderLine(row, tradeRows::holdsSeveralUsers(rows));
}

bool PendingOrderListController::isOrderBusy(const TradeData* row) const {
    return row && row->tradeId && WritesInFlight::shared().isBusy(writeRecords::order(*row->tradeId));
}

bool PendingOrderListController::areAllOrdersBusy() const {
    // Asked at every start and end of a write while the row menu is open: fewer records on their way than
    // rows answers it without naming every row of a long day.
    if (WritesInFlight::shared().busyIds(writeRecords::orderKind).size() < rows.rowCount()) return false;
    const std::optional<QStringList> ids = loadedOrderIds(rows.rows());
    if (!ids || ids->isEmpty()) return false;
    const WritesInFlight& registry = WritesInFlight::shared();
    return std::all_of(ids->begin(), ids->end(),
                       [&](const QString& id) { return registry.isBusy(writeRecords::order(id)); });
}

void PendingOrderListController::onCancelOrderMenu() {
    ContextMenuController::removeAny();
    const TradeData* row = selectedTrade();
    if (!row) {
        utilities::showWarningToast(selectToCancel);
        return;
    }
    // No question on a cancel that cannot go now: the API layer refuses it unsent and says why.
    if (isOrderBusy(row)) {
        cancelTrade();
        return;
    }
    // "Yes" cancels the order the question names, whatever is selected by then.
    const std::optional<qint64> key = tradeKey(*row);
    QPointer<PendingOrderListController> self(this);
    utilities::showPermissionDialog(cancelQuestion, questionLine(*row), {}, [self, key] {
        if (!self) return;
        self->selectTrade(key);
        self->cancelTrade();
    });
}

void PendingOrderListController::onCancelAllOrderMenu() {
    ContextMenuController::removeAny();
    if (areAllOrdersBusy()) {
        cancelAllTrade();
        return;
    }
    // Only the pages loaded are cancelled; the question says so when more remain at the server, and how
    // many loaded orders wait for a write on their way.
    const std::int64_t loaded = rows.rowCount();
    QStringList notes;
    if (totalRecord() > loaded)
        notes.push_back(
            QStringLiteral("Only the %1 orders loaded of %2 will be cancelled.").arg(loaded).arg(totalRecord()));
    // "Yes" cancels the orders counted here, not one an event or a page brought meanwhile.
    std::optional<QStringList> counted = loadedOrderIds(rows.rows());
    if (counted) {
        const qsizetype waiting = counted->size() - freeOrderIds(*counted).size();
        if (waiting > 0)
            notes.push_back(QStringLiteral("%1 with a request on its way will not be cancelled.")
                                .arg(writeNames::count(waiting, QStringLiteral("order"), QStringLiteral("orders"))));
    }
    const QString note = notes.join(QLatin1Char('\n'));
    QPointer<PendingOrderListController> self(this);
    utilities::showPermissionDialog(cancelAllQuestion, note, {}, [self, counted = std::move(counted)] {
        if (self) self->cancelAllTrade(counted);
    });
}

// ---- cancel

QString PendingOrderListController::notCancelledText(qsizetype count) {
    return count == 1 ? QStringLiteral("1 order not cancelled: a request on it is still on its way.")
                      : QStringLiteral("%1 orders not cancelled: a request on each is still on its way.").arg(count);
}

void PendingOrderListController::cancelTrade() {
    const TradeData* row = selectedTrade();
    if (!row || !row->tradeId) {
        utilities::showWarningToast(selectOrder);
        return;
    }
    const qint64 key = *tradeKey(*row);
    dropdownFunctions::service().cancelTradeCall(
        *row->tradeId, this,
        [this, key](std::optional<AllApiCallService::CommonModel> reply) {
            // The API layer tells every end, a success too.
            if (!succeeded(reply)) return;
            // A cancel brings no event: a list on its way, made before the cancel, would bring the order back.
            editByWrite([this, key] {
                if (!rows.removeRow(key)) return;
                totalRecord.set(std::max<std::int64_t>(0, totalRecord() - 1));
                refresh();
            });
            selectTrade(std::nullopt);
            refresh();
        },
        {.description = QStringLiteral("Cancel ") + tradeRows::contractOf(*row)});
}

QString PendingOrderListController::leftListText(qsizetype cancelled, qsizetype counted, qsizetype left) {
    return QStringLiteral("%1 of %2 cancelled; %3 had already left the list").arg(cancelled).arg(counted).arg(left);
}

QString PendingOrderListController::sentForText(qsizetype sent, qsizetype counted, qsizetype left) {
    QString text = QStringLiteral("Sent for %1 of %2")
                       .arg(sent)
                       .arg(writeNames::count(counted, QStringLiteral("order"), QStringLiteral("orders")));
    if (left > 0) text += QStringLiteral("; %1 had already left the list").arg(left);
    return text + u'.';
}

void PendingOrderListController::cancelAllTrade() { cancelAllTrade(loadedOrderIds(rows.rows())); }

void PendingOrderListController::cancelAllTrade(const std::optional<QStringList>& counted) {
    if (!counted) {
        utilities::showWarningToast(missingIds::order);
        return;
    }
    // A counted order no longer listed was filled or cancelled meanwhile: it is not sent.
    QSet<QString> listed;
    for (const TradeData& row : rows.rows())
        if (row.tradeId) listed.insert(numText::asReceived(*row.tradeId));
    QStringList ids;
    for (const QString& id : *counted)
        if (listed.contains(id)) ids.push_back(id);
    const qsizetype left = counted->size() - ids.size();
    if (left > 0 && ids.isEmpty()) {
        utilities::showWarningToast(leftListText(0, counted->size(), left));
        return;
    }
    // An order with a write on its way stays out and is named; the others go. When every one waits, the
    // whole list goes to the API layer, which refuses it unsent and says why.
    const QStringList free = freeOrderIds(ids);
    const qsizetype waiting = ids.size() - free.size();
    const QStringList sent = free.isEmpty() ? ids : free;
    if (!free.isEmpty() && waiting > 0) utilities::showWarningToast(notCancelledText(waiting));
    // The server says nothing of an order it skipped (one filled meanwhile): the program says how many went,
    // after the server's own text, and the reload shows what is left.
    const QString note = sent.size() < counted->size() ? sentForText(sent.size(), counted->size(), left) : QString();
    dropdownFunctions::service().cancelAllTradeCall(
        sent, this,
        [this](std::optional<AllApiCallService::CommonModel> reply) {
            if (!succeeded(reply)) return;
            selectTrade(std::nullopt);
            // Orders on pages never loaded are still pending: the list shows what the server holds now.
            reloadShown();
            refresh();
        },
        {.description = QStringLiteral("Cancel ") +
                        writeNames::count(sent.size(), QStringLiteral("order"), QStringLiteral("orders")),
         .doneNote = note});
}

// ---- pending to success

void PendingOrderListController::pendingToSuccessTrade(bool isBuy) {
    const TradeData* row = selectedTrade();
    if (!row) {
        utilities::showWarningToast(selectOrder);
        return;
    }
    // No order goes to the market on a price that stopped moving, or on no price at all (a row
    // without a quote since its load would be executed at 0).
    const QString symbol = row->symbolName.value_or(QString());
    if (ltpLog_.isStale(symbol, pendingToSuccessSeconds, clock_->now()) || row->scriptData.value().symbol.isEmpty() ||
        !isPriceLive(*row)) {
        utilities::showWarningToast(invalidServerTime);
        return;
    }
    if (!tlaHasIds(*row)) {
        utilities::showWarningToast(missingIds::order);
        return;
    }
    dropdownFunctions::service().modifyTradeCall(
        *row->exchangeId, QStringLiteral("market"), row->productTypeMain.value_or(QString()), *row->symbolId,
        *row->tradeId, tlaValue(row->lotSize), row->currentPrice(), tlaValue(row->quantity), tlaReferencePrice(*row),
        tlaValue(row->totalQuantity), tlaSide(*row), this,
        [this](std::optional<AllApiCallService::TradeExecuteModel> reply) { tellOrderReply(reply, true); },
        orderWords(isBuy,
                   QStringLiteral("Execute ") +
                       writeNames::order(row->tradeType == QLatin1String("buy"),
                                         row->totalQuantity ? numText::asReceived(*row->totalQuantity) : QString(),
                                         tradeRows::contractOf(*row)) +
                       QStringLiteral(" at market")));
}

void PendingOrderListController::tellOrderReply(const std::optional<tradeExecuteModelClass::TradeExecuteModel>& reply,
                                                bool executed) {
    if (!reply) return;
    // A refusal the API layer told, a success too.
    if (succeeded(reply)) orderChanged(executed);
    update();
}

WriteWords PendingOrderListController::orderWords(bool isBuy, const QString& description) {
    return {.description = description, .doneColor = isBuy ? tradeListCells::buyColor : tradeListCells::sellColor};
}

// ---- modify

const TradeData* PendingOrderListController::modifyRow() const {
    return modifyTradeId_ ? rows.find(*modifyTradeId_) : nullptr;
}

void PendingOrderListController::openModifyWindow() {
    const TradeData* row = selectedTrade();
    if (!row) {
        utilities::showWarningToast(selectToModify);
        return;
    }
    modifyTradeId_ = tradeKey(*row);
    modifyIsBuy_ = row->tradeType == QLatin1String("buy");
    priceController.set(row->price ? numText::asReceived(*row->price) : QString());
    const std::optional<double> lotSize = orderForm::usableLotSize(row->lotSize);
    // The lot watcher writes the quantity from it.
    lotController.set(numText::fixed2(lotSize ? tlaValue(row->totalQuantity) / *lotSize : 0.0));
    lotTextChanged();
    // The modify window opens before the info window closes, so a controller that came with the info
    // window stays for it.
    modifyBuySellPopupDialog(modifyIsBuy_);
    popUpFunctions::closePendingTradeInfoPopup();
}

void PendingOrderListController::modifyBuySellPopupDialog(bool isBuy) {
    // The form is this window's from now on: an earlier modify's reply leaves it alone.
    const std::uint64_t opening = ++modifyOpening_;
    modifyWindowOpen_ = true;
    QPointer<PendingOrderListController> self(this);
    QWidget* shown = modifyOrderWindow::show(*this, isBuy, [self, opening] {
        if (self && self->modifyOpening_ == opening) self->modifyWindowOpen_ = false;
    });
    if (!shown) modifyWindowOpen_ = false;
}

void PendingOrderListController::lotTextChanged() {
    const TradeData* row = modifyRow();
    if (!row) return;
    const orderForm::LotOutcome outcome =
        orderForm::lotsChanged(lotController(), orderForm::modifyRules(), tlaLotSizes(*row), isValidQty(), qtyFocus);
    if (outcome.lots && *outcome.lots != lotController()) {
        lotController.set(*outcome.lots);  // runs this watcher again with the new text
        return;
    }
    if (outcome.quantity) qtyController.set(*outcome.quantity);
}

void PendingOrderListController::quantityEdited() {
    const TradeData* row = modifyRow();
    if (!row) return;
    const std::optional<orderForm::QuantityOutcome> outcome =
        orderForm::quantityEdited(qtyController(), orderForm::modifyRules(), tlaLotSizes(*row), tlaOddLots(*row));
    if (!outcome) return;
    isValidQty.set(outcome->isValidQty);
    if (outcome->lots) lotController.set(*outcome->lots);
    update();
}

void PendingOrderListController::lotStepped() {
    isValidQty.set(true);
    update();
}

QString PendingOrderListController::validateForm() const {
    const TradeData* row = modifyRow();
    const bool hasLots = row && orderForm::lotCount(qtyController(), lotController(), row->lotSize, tlaOddLots(*row));
    if (std::optional<QString> error = orderForm::inputError(qtyController(), isValidQty(), hasLots, priceController()))
        return *error;
    if (!orderForm::numberIn(lotController())) return orderForm::validQuantity;
    if (!orderForm::numberIn(priceController())) return orderForm::enterPrice;
    return {};
}

bool PendingOrderListController::initiateTrade(bool isBuy) {
    const TradeData* row = modifyRow();
    // Filled or cancelled since the window opened: no box can mend that.
    if (!row) {
        utilities::showWarningToast(noLongerPending);
        return false;
    }
    if (isModifyOrderBusy()) return false;
    if (const QString error = validateForm(); !error.isEmpty()) {
        utilities::showWarningToast(error);
        return false;
    }
    if (!tlaHasIds(*row)) {
        utilities::showWarningToast(missingIds::order);
        return false;
    }
    const double price = *orderForm::numberIn(priceController());
    const double lots = *orderForm::numberIn(lotController());
    dropdownFunctions::service().modifyTradeCall(
        *row->exchangeId, row->orderType.value_or(QString()), row->productTypeMain.value_or(QString()), *row->symbolId,
        *row->tradeId, tlaValue(row->lotSize), price, lots, tlaReferencePrice(*row),
        *orderForm::numberIn(qtyController()), tlaSide(*row), this,
        [this, opening = modifyOpening_](std::optional<AllApiCallService::TradeExecuteModel> reply) {
            tellOrderReply(reply, false);
            // The boxes are emptied for the window that sent it alone, not for one opened since.
            if (reply && modifyFormLeftBy(opening)) {
                qtyController.set(QString());
                priceController.set(QString());
            }
        },
        orderWords(isBuy, QStringLiteral("Modify %1 at %2")
                              .arg(writeNames::order(isBuy, qtyController().trimmed(), tradeRows::contractOf(*row)),
                                   QString::number(price, 'g', 12))));
    return true;
}
