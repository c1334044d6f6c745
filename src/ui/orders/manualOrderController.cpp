/*
 * Runs the manual trade form: it fills the choices, keeps lots and quantity in step, checks the
 * entries and sends the trade. Picking an exchange loads its contracts, and picking a symbol
 * supplies the lot size that the quantity depends on. A tap on buy or sell sets the side,
 * validates, copies the form into a Trade and asks for confirmation before sendTrade posts that
 * copy. Two counters guard the late replies: scriptGeneration_ drops contract lists of an earlier
 * pick, and entry_ tells whether the form was edited after a send.
 */
#include "ui/orders/manualOrderController.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

#include "core/AppColors.h"
#include "core/AppCore.h"
#include "core/MissingIds.h"
#include "core/Toasts.h"
#include "model/DateFormats.h"
#include "model/NumText.h"
#include "model/tradeExecuteModelClass.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/calls/Writes.h"
#include "ui/orders/OrderForm.h"
#include "ui/orders/WriteNames.h"
#include "ui/widgets/Dialogs.h"

namespace {

const QString manualOrderAllName = QStringLiteral("ALL");

bool manualOrderBlank(const QString& text) { return text.trimmed().isEmpty(); }

// Lots x lot size as the symbol pick writes it: plain digits when both are integers, else a decimal.
QString manualOrderPlainProduct(const QString& lotText, double lots, const Num& lotSize) {
    const double product = lots * lotSize.toDouble();
    const QString trimmed = lotText.trimmed();
    // The text decides, not the value: "2" with lot size 75 gives "150", while "2.0" or "1e1" goes
    // through the decimal form below.
    const bool wholeLotText = !trimmed.contains(u'.') && !trimmed.contains(u'e', Qt::CaseInsensitive);
    if (wholeLotText && lotSize.isInteger()) return QString::number(std::llround(product));
    return numText::asReceived(Num::real(product));
}

}  // namespace

// The time is read through the parameter before it is moved into clock_. Members initialise in
// declaration order, so executionTime must stay declared ahead of clock_.
manualOrderController::manualOrderController(std::shared_ptr<TimeSource> clock)
    : executionTime(clock->now()), clock_(std::move(clock)) {}

void manualOrderController::onInit() {
    MainState& state = core().state();
    arrExchangeList = state.dropdownLists.arrExchange;
    // "ALL" leaves only this controller's copy of the exchanges, since a trade needs one real
    // exchange; the shared dropdown list keeps it.
    std::erase_if(arrExchangeList, [](const ExchangeData& e) { return e.name == manualOrderAllName; });

    if (state.constants) {
        std::vector<Type>& displayFor = state.constants->manuallyTradeAddedFor;
        const auto superAdmin =
            std::find_if(displayFor.begin(), displayFor.end(), [](const Type& t) { return t.id == superAdminId; });
        // Without a "superAdmin" entry the choice starts empty and the user picks one.
        if (superAdmin != displayFor.end()) selectedTradeDisplayFor.set(*superAdmin);
        // Out of the session's list itself, so no window offers "ALL" from now on.
        const auto all = std::find_if(displayFor.begin(), displayFor.end(),
                                      [](const Type& t) { return t.name == manualOrderAllName; });
        // The erase must follow the use of superAdmin above, because removing an element can
        // invalidate iterators into the same vector.
        if (all != displayFor.end()) displayFor.erase(all);
    }
    update();
    lotController.listen(this, [this](const QString& lots) { onLotChanged(lots); });
    // Counting starts after the default display choice is set, so that choice does not count as an
    // edit.
    countEdits();
    // With no exchange chosen yet this only clears the list and the loading flag.
    getScriptList();
}

// Each listened field raises entry_ when it reports a change, whether the user or the code made
// it. sendTrade remembers the number and clears the form on success only if it is still the same.
// A new form field has to be added here, or a change to it during a send would go unnoticed.
void manualOrderController::countEdits() {
    const auto count = [this](auto& field) { field.listen(this, [this](const auto&) { ++entry_; }); };
    count(selectedUser);
    count(selectedExchange);
    count(selectedSymbol);
    count(priceController);
    count(qtyController);
    count(lotController);
    count(brokerageCalculatedOption);
    count(selectedTradeDisplayFor);
    count(executionTime);
    count(deviceIdController);
    count(deviceController);
    count(ipAddressController);
}

void manualOrderController::getScriptList() {
    // The number rises even when no exchange is chosen, so a reply still out for the previous
    // exchange cannot fill the list that was just emptied.
    const std::uint64_t generation = ++scriptGeneration_;
    // Contracts are listed per exchange: none is asked for until one is chosen.
    const std::optional<Num> exchangeId = selectedExchange().exchangeId;
    if (!exchangeId) {
        isScriptListLoading.set(false);
        arrScriptList.set({});
        update();
        return;
    }
    isScriptListLoading.set(true);
    QPointer<manualOrderController> self(this);
    dropdownFunctions::service().allSymbolListCall(
        QString(), *exchangeId, this, [self, generation](std::optional<AllApiCallService::AllSymbolListModel> reply) {
            // The list of an older pick must not replace the one of the exchange picked last.
            if (!self || generation != self->scriptGeneration_) return;
            self->isScriptListLoading.set(false);
            // A failed call leaves the list as it is, which after a new exchange pick means empty.
            if (reply) self->arrScriptList.set(std::move(reply->data));
            self->update();
        });
}

void manualOrderController::onExchangePicked(const ExchangeData& exchange) {
    selectedExchange.set(exchange);
    // The symbol and the contracts go before the new request, so a contract of the old exchange
    // cannot be sent under the new exchange's id while the list loads.
    selectedSymbol.set(GlobalSymbolData{});
    arrScriptList.set({});
    update();
    getScriptList();
}

void manualOrderController::onSymbolPicked(const GlobalSymbolData& symbol) {
    selectedSymbol.set(symbol);
    const std::optional<double> lots = orderForm::numberIn(lotController());
    // The lots stay and the quantity follows the new contract: 2 lots with lot size 75 write
    // "150". If the lots are not a number or the symbol has no lot size, the quantity stays as
    // typed.
    if (lots && symbol.lotSize) qtyController.set(manualOrderPlainProduct(lotController(), *lots, *symbol.lotSize));
    scriptSearchController.set(QString());
    update();
}

void manualOrderController::onQuantityEdited(const QString& quantity) {
    const GlobalSymbolData& symbol = selectedSymbol();
    // Without a symbol there is no lot size to judge the quantity by, so neither the lots nor the
    // validity flag changes.
    if (manualOrderBlank(quantity) || !symbol.symbolId) return;
    const bool oddLots = symbol.oddLotTrade && symbol.oddLotTrade->toDouble() == 1;
    const std::optional<orderForm::QuantityOutcome> outcome =
        orderForm::quantityEdited(quantity, orderForm::manualRules(), {std::nullopt, symbol.lotSize}, oddLots);
    if (!outcome) return;
    // The flag must be set before the lots: writing the lots calls onLotChanged, which passes the
    // flag on to the lot rules.
    isValidQuantity.set(outcome->isValidQty);
    if (outcome->lots) lotController.set(*outcome->lots);
    update();
}

void manualOrderController::onLotChanged(const QString& lots) {
    const GlobalSymbolData& symbol = selectedSymbol();
    // A lot size counts only once a symbol with an id is picked; until then the rules receive
    // none.
    const std::optional<Num> lotSize = symbol.symbolId ? symbol.lotSize : std::nullopt;
    const orderForm::LotOutcome outcome =
        orderForm::lotsChanged(lots, orderForm::manualRules(), {std::nullopt, lotSize}, isValidQuantity(), qtyFocus());
    if (outcome.lots) {
        // Heard again with the new text, which goes on from there.
        lotController.set(*outcome.lots);
        // The nested call has already handled the corrected text, so going on here would apply an
        // outcome worked out from the old one.
        return;
    }
    if (outcome.quantity) qtyController.set(*outcome.quantity);
}

// A stepped lot count lifts the invalid mark that an earlier typed quantity may have left;
// validateForm would otherwise keep refusing the form.
void manualOrderController::onLotStepped() {
    isValidQuantity.set(true);
    update();
}

// Tapping the chosen option again sets 0, which validateForm refuses, so one of the two options
// must be chosen before a trade can go.
void manualOrderController::onBrokerageTapped(std::int64_t option) {
    brokerageCalculatedOption.set(brokerageCalculatedOption() == option ? 0 : option);
    update();
}

// The parts below the minute are set to zero, whereas the initial value from the clock is kept as
// read.
void manualOrderController::setExecutionTime(const QDate& date, int hour, int minute) {
    executionTime.set(DateTime::fromFields(date.year(), date.month(), date.day(), hour, minute, 0, 0, 0, false));
    update();
}

// Returns the message of the first check that fails, or an empty string when the form can be sent.
// The reference price depends on isBuy, so the side must be set before this is called.
QString manualOrderController::validateForm() const {
    const GlobalSymbolData& symbol = selectedSymbol();
    if (!selectedUser().userId) return enterUserName;
    if (!selectedExchange().exchangeId) return selectExchange;
    if (!symbol.symbolId) return selectScript;
    // The trade is booked against the side's reference price; a symbol without one cannot be booked.
    if (!(isBuy() ? symbol.ask : symbol.bid)) return noScriptPrice;
    if (manualOrderBlank(priceController()) || !orderForm::numberIn(priceController())) return enterPrice;
    if (manualOrderBlank(qtyController())) return enterQuantity;
    // No division by a missing lot size, and no trade of nothing.
    const std::optional<double> quantity = orderForm::numberIn(qtyController());
    if (!isValidQuantity() || !orderForm::usableLotSize(symbol.lotSize) || !quantity || *quantity <= 0)
        return validQuantity;
    if (manualOrderBlank(lotController())) return selectLot;
    // Options 1 and 2 are the only choices accepted; 0 stands for none chosen.
    if (brokerageCalculatedOption() != 1 && brokerageCalculatedOption() != 2) return brokerageRequired;
    if (!selectedTradeDisplayFor().id) return selectDisplayFor;
    if (manualOrderBlank(deviceIdController())) return enterDeviceId;
    if (manualOrderBlank(deviceController())) return enterDevice;
    if (manualOrderBlank(ipAddressController())) return enterIpAddress;
    return QString();
}

// Reads the live form, not the Trade. initiateManualTrade builds both in the same call, so the
// question shows the same entries that the copy carries.
QString manualOrderController::confirmationText() const {
    const auto line = [](const QString& label, const QString& value) { return label + value + u'\n'; };
    return QStringLiteral("Are you sure you want to trade for following details? \n") +
           line(QStringLiteral("Username : "), selectedUser().userName.value_or(QString())) +
           line(QStringLiteral("Exchange : "), selectedExchange().name.value_or(QString())) +
           line(QStringLiteral("Script : "), selectedSymbol().symbolTitle.value_or(QString())) +
           line(QStringLiteral("Rate : "), priceController()) + line(QStringLiteral("Qty : "), qtyController()) +
           line(QStringLiteral("Lot : "), lotController()) +
           line(QStringLiteral("Execution Time : "), utilities::shortFullDateTime(executionTime())) +
           line(QStringLiteral("Trade Display For : "), selectedTradeDisplayFor().name.value_or(QString()));
}

void manualOrderController::initiateManualTrade(bool buy) {
    // Each side has its own loading flag, so a buy on its way blocks another buy but not a sell.
    if (buy ? isBuyLoading() : isSellLoading()) return;
    // The side comes first because validateForm and tradeOfForm both choose ask or bid by it.
    isBuy.set(buy);
    const QString error = validateForm();
    if (!error.isEmpty()) {
        utilities::showWarningToast(error);
        return;
    }
    const std::optional<Trade> trade = tradeOfForm();
    if (!trade) return;
    QPointer<manualOrderController> self(this);
    // The dialog's answer may come later, so it carries its own copy of the trade: edits made
    // meanwhile do not change what was confirmed. The guarded pointer covers a controller that is
    // gone by then.
    utilities::showPermissionDialog(confirmationText(), {}, [self, trade = *trade] {
        if (self) self->sendTrade(trade);
    });
}

// Gives nothing unless the whole form is valid, and then copies each value the call needs. A Trade
// therefore always has a symbol id and a lot size, which sendTrade reads without checking.
std::optional<manualOrderController::Trade> manualOrderController::tradeOfForm() const {
    if (!validateForm().isEmpty()) return std::nullopt;
    const bool buy = isBuy();
    const GlobalSymbolData& symbol = selectedSymbol();
    const std::optional<double> lotSize = orderForm::usableLotSize(symbol.lotSize);
    const std::optional<double> quantity = orderForm::numberIn(qtyController());
    const std::optional<double> price = orderForm::numberIn(priceController());
    // A buy is booked against the ask and a sell against the bid, the same choice validateForm
    // checks.
    const std::optional<Num> reference = buy ? symbol.ask : symbol.bid;
    if (!selectedUser().userId || !symbol.symbolId || !selectedExchange().exchangeId || !lotSize || !quantity ||
        !price || !reference)
        return std::nullopt;
    return Trade{.buy = buy,
                 .userId = *selectedUser().userId,
                 .userName = selectedUser().userName.value_or(QString()),
                 .symbol = symbol,
                 .exchangeId = *selectedExchange().exchangeId,
                 .lotSize = *lotSize,
                 .quantity = *quantity,
                 .price = *price,
                 .reference = *reference,
                 .executionTime = utilities::serverFormatDateTime(executionTime()),
                 .brokerage = brokerageCalculatedOption(),
                 .displayFor = selectedTradeDisplayFor().id,
                 .deviceId = deviceIdController(),
                 .device = deviceController(),
                 .ipAddress = ipAddressController()};
}

// Sends the form as it stands for the side already set, without the confirmation question.
void manualOrderController::sendManualTrade() {
    if (isBuy() ? isBuyLoading() : isSellLoading()) return;
    if (const std::optional<Trade> trade = tradeOfForm()) {
        sendTrade(*trade);
        return;
    }
    const QString error = validateForm();
    // If the checks name no error but the values still could not be read into a trade, the
    // quantity message is shown, so the user is told something either way.
    utilities::showWarningToast(error.isEmpty() ? validQuantity : error);
}

void manualOrderController::sendTrade(const Trade& trade) {
    const bool buy = trade.buy;
    // Checked again here because another trade of the same side may have been sent while the
    // question was open.
    if (buy ? isBuyLoading() : isSellLoading()) return;
    (buy ? isBuyLoading : isSellLoading).set(true);
    update();
    QPointer<manualOrderController> self(this);
    // The lots are worked out from the quantity, not taken from the lot field: 150 with lot size
    // 75 sends 2. The callback keeps the side and the entry number of this moment, since both may
    // have changed on the form when the reply arrives.
    dropdownFunctions::service().manualTradeFromSACall(
        trade.userId, *trade.symbol.symbolId, trade.exchangeId, trade.quantity / trade.lotSize, trade.quantity,
        trade.price, trade.symbol.lotSize->toInt(), buy ? QStringLiteral("buy") : QStringLiteral("sell"),
        trade.executionTime, trade.brokerage, trade.displayFor, trade.reference.toDouble(), trade.deviceId,
        trade.device, trade.ipAddress, this,
        [self, buy, entry = entry_](std::optional<AllApiCallService::TradeExecuteModel> reply) {
            if (!self) return;
            // Only the side that answered is free again; the other may still be out.
            (buy ? self->isBuyLoading : self->isSellLoading).set(false);
            // No reply, or a refusal: the API layer told it, and the form keeps what was typed.
            if (reply && reply->isSuccess()) {
                // What the trader typed since the send is the next trade: it stays.
                if (entry == self->entry_) {
                    // The quantity is cleared last, because setting the lots runs onLotChanged,
                    // which may write a quantity. User, exchange, device fields and brokerage stay
                    // for the next trade. These changes raise entry_ as well, so a reply still out
                    // for the other side will not clear the form again.
                    self->selectedSymbol.set(GlobalSymbolData{});
                    self->lotController.set(QStringLiteral("1"));
                    self->priceController.set(QString());
                    self->qtyController.set(QString());
                }
            }
            self->update();
        },
        {.description = writeNames::order(buy, QString::number(trade.quantity, 'g', 12),
                                          trade.symbol.symbolTitle.value_or(QString()), trade.userName),
         .doneColor = buy ? AppColors().primaryBlue : AppColors().red});
}

// Lots, brokerage option, display choice and execution time keep their values. A send already on
// its way goes on, as it works from its own Trade, and the edits counted here stop its reply from
// resetting the form.
void manualOrderController::onClear() {
    priceController.set(QString());
    qtyController.set(QString());
    deviceIdController.set(QString());
    deviceController.set(QString());
    ipAddressController.set(QString());
    selectedUser.set(UserData{});
    // The search field is optional and may be unset, unlike the other fields cleared here.
    if (userSearchController) userSearchController->set(QString());
    selectedExchange.set(ExchangeData{});
    selectedSymbol.set(GlobalSymbolData{});
    update();
}
