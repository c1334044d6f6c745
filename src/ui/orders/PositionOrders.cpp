// The position order window of the "Net Position" window: opening it from the keys, its quantity and
// lot coupling, its checks, what an order is sent as and its reply.

#include <QPointer>
#include <cmath>

#include "core/AppColors.h"
#include "core/AppCore.h"
#include "core/MissingIds.h"
#include "core/Toasts.h"
#include "model/NumText.h"
#include "model/tradeExecuteModelClass.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/calls/Writes.h"
#include "ui/orders/OrderForm.h"
#include "ui/orders/OrderTerms.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/PositionOrderWindowView.h"
#include "ui/orders/WriteNames.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

using positionModelClass::positionListData;

namespace {

bool positionOrderOddLots(const positionListData& row) { return row.oddLotTrade && row.oddLotTrade->toInt() == 1; }

double positionOrderPrice(const std::optional<Num>& price) { return price ? price->toDouble() : 0.0; }

}  // namespace

const PositionController::Row* PositionController::orderRow() const {
    const int at = orderSymbolId_ ? dataSource.rowOf(*orderSymbolId_) : selectedPositionIndex();
    if (at < 0 || at >= static_cast<int>(arrPosition().size())) return nullptr;
    return &arrPosition()[static_cast<std::size_t>(at)];
}

bool PositionController::prepareOrderWindow(bool isBuy) {
    if (role() != 4 || orderWindowType != -1) return false;
    const int selected = selectedPositionIndex();
    if (selected < 0 || selected >= static_cast<int>(arrPosition().size())) return false;
    const positionListData* row = &arrPosition()[static_cast<std::size_t>(selected)];
    // A tap on another row during the key debounce must not move the order there.
    orderSymbolId_ = dataSource.selectedKey();
    orderWindowType = isBuy ? 1 : 2;
    qtyController.set(row->lotSize ? numText::asReceived(*row->lotSize) : QString());
    // Both sides start at the bid; the row's own bid until its first quote replaces it.
    priceController.set(row->bid ? numText::asReceived(*row->bid) : QString());
    symbolController.set(row->symbolName.value_or(QString()));
    exchangeController.set(row->exchangeName.value_or(QString()));
    isValidQty.set(true);
    update();
    return true;
}

void PositionController::buySellPopupDialog(bool isBuy) {
    // Esc or another close meanwhile opens nothing.
    if (orderWindowType != (isBuy ? 1 : 2) || orderWindow_) return;
    WindowStack* stack = WindowStack::current();
    if (!stack) return;
    // The boxes are this window's from now on: an earlier order's reply leaves them alone.
    ++orderWindowOpening_;
    QWidget* view = positionOrderWindowView::build(*this, isBuy);
    popUpFunctions::Popup popup;
    popup.name = QStringLiteral("positionOrderWindow");
    popup.width = popUpFunctions::Length::px(positionOrderWindowView::width);
    popup.box = {.rounded = true};
    popup.tapOutsideCloses = false;
    QPointer<PositionController> self(this);
    // Whichever way the window goes, no order window is open after it.
    popup.onClose = [self] {
        if (!self) return;
        self->orderWindow_ = nullptr;
        self->orderSymbolId_.reset();
        if (self->orderWindowType != -1) {
            self->orderWindowType = -1;
            self->update();
        }
    };
    orderWindow_ = popUpFunctions::showPopup(view, std::move(popup));
}

void PositionController::closeOrderWindow() {
    orderWindowType = -1;
    orderSymbolId_.reset();
    update();
    if (orderWindow_) {
        if (WindowStack* stack = WindowStack::current()) stack->close(orderWindow_);
    }
}

void PositionController::cancelOrderWindow() {
    qtyController.set(QString());
    priceController.set(QString());
    closeOrderWindow();
}

void PositionController::onQuantityEdited(const QString& quantity) {
    const positionListData* row = orderRow();
    if (!row) return;
    const orderForm::LotSizes sizes{.quote = row->scriptData.value().ls, .record = row->lotSize};
    const std::optional<orderForm::QuantityOutcome> outcome =
        orderForm::quantityEdited(quantity, orderForm::positionRules(), sizes, positionOrderOddLots(*row));
    if (!outcome) return;
    isValidQty.set(outcome->isValidQty);
    if (outcome->lots) lotController.set(*outcome->lots);
    update();
}

void PositionController::onLotStepped() {
    isValidQty.set(true);
    update();
}

QString PositionController::validateForm() const {
    const positionListData* row = orderRow();
    // The bound row left the list (a trade event, a reload): there is nothing to trade.
    if (!row) return pleaseSelectPosition;
    const QString typeId = selectedOrderType().id.value_or(QString());
    if (typeId != orderTerms::limit &&
        ltpLog_.refusesOrder(row->symbolName.value_or(QString()), row->tradeSecond, clock_->now()))
        return staleOrderText;
    // A greyed row's price is from before the stream was lost: an order at the market would go at it.
    if (typeId != orderTerms::limit && typeId != orderTerms::stopLoss && !isPriceLive(*row)) return staleOrderText;
    const bool hasLots =
        orderForm::lotCount(qtyController(), lotController(), row->lotSize, positionOrderOddLots(*row)).has_value();
    return orderForm::inputError(qtyController(), isValidQty(), hasLots, priceController()).value_or(QString());
}

void PositionController::initiateTrade(bool isBuy) {
    const QString message = validateForm();
    if (!message.isEmpty()) {
        utilities::showWarningToast(message);
        return;
    }
    // Validation found the row and its lot count.
    const positionListData row = *orderRow();
    if (!row.exchangeId || !row.symbolId) {
        utilities::showWarningToast(missingIds::script);
        return;
    }
    const bool oddLots = positionOrderOddLots(row);
    const double lots = orderForm::lotCount(qtyController(), lotController(), row.lotSize, oddLots).value_or(0);
    const double totalQuantity = orderForm::numberIn(qtyController()).value_or(0);
    const double typed = orderForm::numberIn(priceController()).value_or(0);
    const QString quantityTyped = qtyController().trimmed();
    const QString typeId = selectedOrderType().id.value_or(QString());
    const bool isStopLoss = typeId == orderTerms::stopLoss;
    // The row's own prices: the reply's until its first quote, then each quote's.
    const double sidePrice = positionOrderPrice(isBuy ? row.ask : row.bid);
    const double workingPrice = isStopLoss ? positionOrderPrice(row.ltp) : sidePrice;

    closeOrderWindow();

    QPointer<PositionController> self(this);
    auto reply = [self, opening = orderWindowOpening_](std::optional<AllApiCallService::TradeExecuteModel> answer) {
        // No reply, or a refusal: the API layer told it (also when Net Position closed meanwhile).
        if (!self || !answer) return;
        self->update();
        // Emptied for the window that sent it alone, not for one opened since.
        if (opening == self->orderWindowOpening_ && self->orderWindowType == -1 && self->orderWindow_.isNull()) {
            self->qtyController.set(QString());
            self->priceController.set(QString());
        }
    };
    const double sentLots = oddLots ? lots : std::round(lots);
    dropdownFunctions::service().tradeCall(
        *row.exchangeId, isStopLoss, row.lotSize ? row.lotSize->toInt() : 0, typeId, QStringLiteral("longTerm"),
        workingPrice, typed, sentLots, sidePrice, totalQuantity, *row.symbolId,
        isBuy ? QStringLiteral("buy") : QStringLiteral("sell"), this, std::move(reply),
        {.description =
             writeNames::order(isBuy, quantityTyped, row.symbolTitle.value_or(row.symbolName.value_or(QString()))),
         .doneColor = AppColors().primaryBlue});
}
