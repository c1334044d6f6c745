// The market watch's order window: opening it from the keys, its quantity and lot coupling, its
// checks, what an order is sent as and its reply; and the user search of the window and the watch bar.

#include <QPointer>
#include <cmath>

#include "core/AppColors.h"
#include "core/AppCore.h"
#include "core/MissingIds.h"
#include "core/OpeningSteps.h"
#include "core/Toasts.h"
#include "model/DateFormats.h"
#include "model/NumText.h"
#include "model/tradeExecuteModelClass.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/calls/Writes.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/WatchOrderTypes.h"
#include "ui/orders/OrderForm.h"
#include "ui/orders/OrderTerms.h"
#include "ui/orders/OrderWindowView.h"
#include "ui/orders/WriteNames.h"
#include "ui/shell/MainContainerController.h"
#include "ui/userdetails/UserWindowOpeners.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/UserTypeAhead.h"
#include "ui/widgets/WindowStack.h"

namespace {

// An order starts in openOrderWindow, which takes the selected row's contract and quote into the
// order fields and claims orderWindowType before any window exists. After the debounce
// adminBuySellPopupDialog builds the popup, and submitOrder leads to sendOrder, which validates,
// works out the terms, closes the window and sends. orderWindowType is the gate throughout: it
// blocks a second opening, and resetting it cancels one that is still waiting. orderWindowOpening_
// numbers the windows, so a late reply can tell whether the form still belongs to its order. Role
// 4 orders for itself, while other roles order for a picked client.
const QString watchOrderStaleText = QStringLiteral("INVALID SERVER TIME");
const QString watchOrderNoClientText = QStringLiteral("Please select User Name.");
const QString watchOrderWentAsMarket =
    QStringLiteral("Its limit price was through the market, so it went as a market order.");

// A missing contract or a missing flag counts as no odd lots, which makes sendOrder round an own
// order to whole lots.
bool watchOrderOddLots(const std::optional<tabWiseSymbolListModelClass::SymbolData>& symbol) {
    return symbol && symbol->oddLotTrade && symbol->oddLotTrade->toInt() == 1;
}

}  // namespace

std::int64_t MarketWatchController::ownRole() const { return core().state().ownRole(); }

// Without a loaded profile trading is refused, as it is for role 1. Role 2 depends on cmpOrder,
// and the remaining roles pass.
bool MarketWatchController::mayTradeFromWatch() const {
    const auto& profile = core().state().ownProfile;
    if (!profile) return false;
    const std::int64_t role = ownRole();
    if (role == 1) return false;
    // An Admin trades from the watch only with the permission set; an absent flag refuses.
    if (role == 2) return profile->cmpOrder == 1;
    return true;
}

// True means the opening was accepted and is on its way, not that the window is visible yet. On
// false no order field has been changed.
bool MarketWatchController::openOrderWindow(bool isBuy) {
    if (!mayTradeFromWatch()) return false;
    // One order window at a time, and none while the script info popup is open.
    if (!rows.isValid(selectedScriptIndex) || orderWindowType != noOrderWindow || isScriptPopupOpen) return false;
    // The row shown at the selected index now: the window, its ids and its prices are all this contract.
    const QuotePtr row = rows.at(selectedScriptIndex);
    // A separator row has no symbol and so nothing to trade.
    if (row->symbol.isEmpty()) return false;
    const auto tabSymbol = std::find_if(arrTabSymbol_.begin(), arrTabSymbol_.end(),
                                        [&](const SymbolData& s) { return s.symbolName == row->symbol; });
    if (tabSymbol == arrTabSymbol_.end()) return false;

    selectedSymbolData = *tabSymbol;
    // selectedScript gets a copy of the quote as it is now, while orderScript below shares the
    // row's own record.
    selectedScript.set(std::make_shared<Quote>(*row));
    orderSymbolData = *tabSymbol;
    orderScript.set(row);
    qtyController.set(tabSymbol->ls ? numText::asReceived(*tabSymbol->ls) : QString());
    // The flag may still be false from what was typed in the previous order window.
    isValidQty.set(true);
    // A buy starts at the ask and a sell at the bid: with bid 100 and ask 101 the buy window opens
    // at 101 and the sell window at 100.
    priceController.set(numText::asReceived(isBuy ? row->ask : row->bid));
    // Set before the window exists, so a repeated key is turned away while the debounce and the
    // delay run.
    orderWindowType = isBuy ? buyWindow : sellWindow;
    update();

    // The steps below run later, when the controller may already be gone, so they hold it weakly.
    QPointer<MarketWatchController> self(this);
    const auto open = [self, isBuy] {
        if (!self) return;
        const int wanted = isBuy ? buyWindow : sellWindow;
        // A cancel meanwhile (Esc, or another way the type went back) opens nothing.
        const auto openIfWanted = [self, isBuy, wanted] {
            if (self && self->orderWindowType == wanted && !self->orderWindow_) self->adminBuySellPopupDialog(isBuy);
        };
        // A buy waits a further buyWindowDelayMs after the debounce, while a sell opens at once.
        if (isBuy)
            openingSteps::schedule(*self->clock_, buyWindowDelayMs, self, openIfWanted);
        else
            openIfWanted();
    };
    // Three ways to debounce, in order: the hook set on this controller, the main window's
    // debouncer if one is registered, and otherwise a timer of its own.
    if (keyDebounce) {
        keyDebounce(open);
    } else if (auto* mainWindow = core().registry().isRegistered<MainContainerController>()
                                      ? core().registry().find<MainContainerController>()
                                      : nullptr) {
        mainWindow->keyDebouncer.run(open);
    } else {
        // Only the newest timer may open. If a window is opened, cancelled and opened again within
        // the delay, the first timer holds 1 while the counter is at 2, so it does nothing.
        const std::uint64_t run = ++orderDebounce_;
        openingSteps::schedule(*clock_, orderKeyDebounceMs, this, [self, run, open] {
            if (self && run == self->orderDebounce_) open();
        });
    }
    return true;
}

void MarketWatchController::adminBuySellPopupDialog(bool isBuy) {
    // The form is this window's from now on: an earlier order's reply leaves it alone.
    ++orderWindowOpening_;
    // The client of the previous order must not carry over into this one.
    selectedUser.set(UserData{});
    WindowStack* stack = WindowStack::current();
    if (!stack && !orderWindowBuilder) return;
    QWidget* view = orderWindowBuilder ? orderWindowBuilder(*this, isBuy) : orderWindowView::build(*this, isBuy);
    if (!view) return;
    // Only a view from orderWindowBuilder gets this far without a stack. Nothing would take
    // ownership of it, so it is deleted here.
    if (!stack) {
        delete view;
        return;
    }
    popUpFunctions::Popup popup;
    popup.name = QStringLiteral("orderWindow");
    popup.width = popUpFunctions::Length::px(640);
    popup.left = popUpFunctions::Length::widthPercent(1);
    popup.top = popUpFunctions::Length::heightPercent(68);
    popup.box = {.rounded = true};
    // A click elsewhere must not throw away a half-filled order.
    popup.tapOutsideCloses = false;
    QPointer<MarketWatchController> self(this);
    // Whichever way the window goes, no order window is open after it.
    popup.onClose = [self] {
        if (!self) return;
        self->orderWindow_ = nullptr;
        // closeOrderWindow has already reset the type when it gets here. Other ways of closing
        // have not, and the grid then needs its repaint.
        if (self->orderWindowType != noOrderWindow) {
            self->orderWindowType = noOrderWindow;
            self->update();
        }
        // The window held the keyboard focus: the watch's keys work again once it is gone.
        self->requestGridFocus();
    };
    orderWindow_ = popUpFunctions::showPopup(view, std::move(popup));
}

// The type is reset first, even when no window is up yet: an opening still waiting on its timer
// compares the type and gives up.
void MarketWatchController::closeOrderWindow() {
    orderWindowType = noOrderWindow;
    update();
    if (orderWindow_) {
        if (WindowStack* stack = WindowStack::current()) stack->close(orderWindow_);
    }
}

// False between the key press and the popup, although orderWindowType is already set then.
bool MarketWatchController::isOrderWindowShown() const { return !orderWindow_.isNull(); }

// A failed search hands over an empty list but leaves arrUser at the last good one. The callback
// runs even if the controller has gone.
void MarketWatchController::getUserList(const QString& search, const std::optional<nlohmann::ordered_json>& roleId,
                                        std::function<void(std::vector<UserData>)> done) {
    QPointer<MarketWatchController> self(this);
    dropdownFunctions::service().getMyUserListByKeywordCall(
        roleId, search, this, [self, done = std::move(done)](std::optional<AllApiCallService::UserListModel> reply) {
            std::vector<UserData> found;
            if (self && reply && reply->isSuccess()) {
                // Copied before the next line moves the data out; in the other order arrUser would
                // end up empty.
                self->arrUser = reply->data;
                found = std::move(reply->data);
            }
            if (done) done(std::move(found));
        });
}

// validateForm and sendOrder both get their terms here, so an order is checked by the same rule it
// is sent by. A price that can't be read counts as 0.
orderTerms::Terms MarketWatchController::orderTermsFor(bool isBuy) const {
    return orderTerms::forWatchOrder(selectedOrderType().id.value_or(QString()), isBuy,
                                     orderForm::numberIn(priceController()).value_or(0), orderScript()->ask.toDouble(),
                                     orderScript()->bid.toDouble());
}

// Anything but an open sell window is checked as a buy, also when no window is open.
QString MarketWatchController::validateForm() const { return validateForm(orderWindowType != sellWindow); }

// An empty result means the order may go; otherwise the text is the warning to show.
QString MarketWatchController::validateForm(bool isBuy) const {
    const QString typeId = selectedOrderType().id.value_or(QString());
    // Checked as what is sent: a limit priced through the market goes as a market order at this quote.
    const QString sentType = orderTermsFor(isBuy).orderType;
    // Only orders filled at the current quote need a fresh one. A limit or stop-loss order that
    // stays what it is carries its own price and skips both checks.
    if (sentType != orderTerms::limit && sentType != orderTerms::stopLoss) {
        // The age limit comes from the contract itself, and no value is passed on when the
        // contract has none.
        const std::optional<Num> tradeSecond = orderSymbolData ? orderSymbolData->tradeSecond : std::nullopt;
        if (arrLtpUpdate.refusesOrder(orderScript()->symbol, tradeSecond, clock_->now())) return watchOrderStaleText;
        // A price from before the stream was lost is stale whatever the contract's limit.
        if (!isPriceLive(orderScript()->symbol)) return watchOrderStaleText;
    }
    const bool hasLots =
        orderForm::lotCount(qtyController(), lotController(), orderScript()->ls, watchOrderOddLots(orderSymbolData))
            .has_value();
    const std::optional<QString> input =
        orderForm::inputError(qtyController(), isValidQty(), hasLots, priceController());
    // Role 4 trades on its own account, so the missing client is not asked about.
    if (ownRole() == 4) return input.value_or(QString());
    const bool noClient = !selectedUser().userId.has_value();
    // The chosen type, not the sent one, decides which message comes first. With both a bad input
    // and no client, a market order reports the input and other types report the client.
    if (typeId == orderTerms::market) {
        if (input) return *input;
        if (noClient) return watchOrderNoClientText;
    } else {
        if (noClient) return watchOrderNoClientText;
        if (input) return *input;
    }
    return QString();
}

bool MarketWatchController::isFromLimitCheck(bool isBuy, double price) const {
    return orderTerms::isFromLimitCheck(isBuy, price, orderScript()->ask.toDouble(), orderScript()->bid.toDouble());
}

double MarketWatchController::getLimitPrice(bool isBuy, double price) const {
    return orderTerms::getLimitPrice(isBuy, price, orderScript()->ask.toDouble(), orderScript()->bid.toDouble());
}

void MarketWatchController::initiateTrade(bool isBuy) { sendOrder(isBuy, false); }

void MarketWatchController::initiateManualTrade(bool isBuy) { sendOrder(isBuy, true); }

// Role 4 sends through tradeCall under its own account, and the other roles through
// manualTradeCall for the selected client.
void MarketWatchController::submitOrder(bool isBuy) {
    if (ownRole() == 4)
        initiateTrade(isBuy);
    else
        initiateManualTrade(isBuy);
}

// Everything that can refuse the order comes before closeOrderWindow, so after a warning the
// window stays open with the form as typed.
void MarketWatchController::sendOrder(bool isBuy, bool manual) {
    const QString message = validateForm(isBuy);
    if (!message.isEmpty()) {
        utilities::showWarningToast(message);
        return;
    }
    // Held by value, so the contract's name and lot figure stay fixed for the rest of the sending.
    const Quote script = *orderScript();
    const SymbolData symbol = orderSymbolData.value_or(SymbolData{});
    const bool oddLots = watchOrderOddLots(orderSymbolData);
    // Validation found the lot count.
    const double lots = orderForm::lotCount(qtyController(), lotController(), script.ls, oddLots).value_or(0);
    const double totalQuantity = orderForm::numberIn(qtyController()).value_or(0);
    // Kept as text, so the order's description repeats what was typed instead of a reformatted
    // number.
    const QString quantityTyped = qtyController().trimmed();
    const orderTerms::Terms terms = orderTermsFor(isBuy);
    // The trader chose a limit: the success says it did not stay one.
    const bool wentAsMarket =
        selectedOrderType().id.value_or(QString()) == orderTerms::limit && terms.orderType == orderTerms::market;
    if (!symbol.exchangeId || !symbol.symbolId) {
        utilities::showWarningToast(missingIds::script);
        return;
    }
    // validateForm lets role 4 through without a client, so a manual trade started by that role is
    // stopped here. The id is dereferenced further down.
    if (manual && !selectedUser().userId) {
        utilities::showWarningToast(missingIds::user);
        return;
    }
    const Num exchangeId = *symbol.exchangeId;
    const Num symbolId = *symbol.symbolId;

    // The reply's formLeft test needs the type back at noOrderWindow, so the close comes before
    // the call. Closing leaves the form's values in place, and the lots and the client are still
    // read from them below.
    closeOrderWindow();

    QPointer<MarketWatchController> self(this);
    // The opening number is captured now. If this order came from window 7 and window 8 has opened
    // since, the numbers differ and the new form is left alone. The type check covers the gap in
    // which the next window is claimed but not yet numbered.
    auto reply = [self, manual,
                  opening = orderWindowOpening_](std::optional<AllApiCallService::TradeExecuteModel> answer) {
        if (!self) return;
        self->update();
        // The form the window left, for the next window, unless one has taken it since: then the reply
        // only tells.
        const bool formLeft = opening == self->orderWindowOpening_ && self->orderWindowType == noOrderWindow &&
                              self->orderWindow_.isNull();
        // An own order puts the type back to market even when it failed; a manual one does so only
        // after an answer.
        if (formLeft && (!manual || answer)) {
            if (const auto market = watchOrderTypes::marketType(self->arrOrderType))
                self->selectedOrderType.set(*market);
        }
        // The API layer told how it ended.
        if (!answer) return;
        // Reached only with an answer, so after a failure the typed quantity and price remain.
        if (formLeft) {
            self->qtyController.set(QString());
            self->priceController.set(QString());
        }
    };

    // Named as the trader typed the quantity and sees the contract in the watch; a limit that went as a market
    // order says so after the server's text.
    const QString contract = script.name.isEmpty() ? script.symbol : script.name;
    const QColor sideColour = isBuy ? AppColors().primaryBlue : AppColors().red;
    const QString asMarket = wentAsMarket ? watchOrderWentAsMarket : QString();
    AllApiCallService& service = dropdownFunctions::service();
    if (!manual) {
        // Without odd lots the count is rounded to a whole number: 2.5 is sent as 3, while an
        // odd-lot contract sends 2.5.
        const double sentLots = oddLots ? lots : std::round(lots);
        const std::int64_t lotSize = symbol.lotSize ? symbol.lotSize->toInt() : 0;
        service.tradeCall(exchangeId, terms.isStopLoss, lotSize, terms.orderType, terms.productType, terms.workingPrice,
                          terms.enteredPrice, sentLots, terms.referencePrice, totalQuantity, symbolId, terms.tradeType,
                          this, std::move(reply),
                          {.description = writeNames::order(isBuy, quantityTyped, contract),
                           .doneNote = asMarket,
                           .doneColor = sideColour});
        return;
    }
    // A manual trade sends the lot field as it stands, unrounded, and takes its lot size from the
    // quote's ls instead of the contract's lotSize.
    const double sentLots = orderForm::numberIn(lotController()).value_or(0);
    const std::int64_t lotSize = script.ls ? script.ls->toInt() : 0;
    // Unlike tradeCall, this one also carries the client's id and the execution time, taken from
    // clock_.
    service.manualTradeCall(
        exchangeId, terms.isStopLoss, lotSize, terms.orderType, terms.productType, terms.workingPrice,
        terms.enteredPrice, sentLots, terms.referencePrice, totalQuantity, symbolId, terms.tradeType,
        *selectedUser().userId, utilities::serverFormatDateTime(clock_->now()), this, std::move(reply),
        {.description = writeNames::order(isBuy, quantityTyped, contract, selectedUser().userName.value_or(QString())),
         .doneNote = asMarket,
         .doneColor = sideColour});
}

// Keeps the lot field in step with the typed quantity. No outcome changes nothing, and an outcome
// without lots updates only the validity flag that validateForm reads.
void MarketWatchController::onQuantityEdited(const QString& quantity) {
    const orderForm::LotSizes sizes{orderScript()->ls, orderSymbolData ? orderSymbolData->lotSize : std::nullopt};
    const std::optional<orderForm::QuantityOutcome> outcome =
        orderForm::quantityEdited(quantity, orderForm::watchRules(), sizes, watchOrderOddLots(orderSymbolData));
    if (!outcome) return;
    isValidQty.set(outcome->isValidQty);
    if (outcome->lots) lotController.set(*outcome->lots);
    update();
}

// Stepping the lots clears an invalid mark left by earlier typing.
void MarketWatchController::onLotStepped() {
    isValidQty.set(true);
    update();
}

QWidget* MarketWatchController::userListView(Observable<UserData>& selection) {
    UserTypeAhead::Options options;
    options.width = 150;
    options.dropDownWidth = 200;
    options.dropDownHeight = 70;
    QPointer<MarketWatchController> self(this);
    options.search = [self](const QString& text, QObject*, std::function<void(std::vector<UserData>)> done) {
        if (!self) return;
        // Clients only.
        self->getUserList(text, nlohmann::ordered_json(4), std::move(done));
    };
    // Role 4 can't pick anyone: the field is read-only and shows the user's own name as its hint.
    if (ownRole() == 4) {
        const auto& profile = core().state().ownProfile;
        options.hint = profile && profile->userName ? *profile->userName : QString();
        options.readOnly = true;
    }
    auto* picker = new UserTypeAhead(selection, std::move(options));
    picker->setObjectName(QStringLiteral("userListView"));
    picker->setFixedHeight(30);
    return picker;
}

QWidget* MarketWatchController::searchuserView() {
    // The pick itself opens the user window; the selection only carries it there.
    auto holder = std::make_shared<Observable<UserData>>();
    UserTypeAhead::Options options;
    options.width = 210;
    options.dropDownWidth = 200;
    options.dropDownHeight = 200;
    QPointer<MarketWatchController> self(this);
    // No role is passed here, so the watch bar's search is not limited to clients as
    // userListView's is.
    options.search = [self](const QString& text, QObject*, std::function<void(std::vector<UserData>)> done) {
        if (!self) return;
        self->getUserList(text, std::nullopt, std::move(done));
    };
    auto* box = new UserTypeAhead(*holder, std::move(options));
    box->setObjectName(QStringLiteral("searchuserView"));
    // The holder goes with the box.
    QObject::connect(box, &QObject::destroyed, [holder] {});
    // A plain pointer, because the listener belongs to the holder: capturing the shared pointer
    // would make the holder keep itself alive.
    Observable<UserData>* picked = holder.get();
    holder->listen(box, [picked](const UserData& user) {
        // Emptying the selection at the end of this listener notifies it again with no user id,
        // and that second call stops here.
        if (!user.userId) return;
        popUpFunctions::showUserDetailsPopUp(user.userId, user.userName.value_or(QString()),
                                             user.role ? static_cast<int>(user.role->toInt()) : -1);
        // The same user picked again opens the window again.
        picked->set(UserData{});
    });
    return box;
}
