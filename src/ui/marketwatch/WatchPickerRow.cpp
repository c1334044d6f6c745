/*
 * Lays out the drop-downs the controller makes and keeps them in step with it. The constructor
 * builds all five, connects to rebuildRequested and runs rebuild once to set the first visibility.
 * A rebuild may replace the exchange and symbol widgets when what they were built from has
 * changed, then shows or hides the option drop-downs, and refreshes the whole row last so that new
 * widgets are covered too.
 */
#include "ui/marketwatch/WatchPickerRow.h"

#include <QHBoxLayout>

#include "core/AppCore.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/widgets/CheckListDropDown.h"
#include "ui/widgets/DropDownButton.h"

namespace {

constexpr int pickerRowSpacing = 5;

std::size_t pickerExchangeCount() {
    // Without an AppCore the count is 0, so a list that comes later shows as a difference.
    return AppCore::exists() ? AppCore::current().state().dropdownLists.arrExchange.size() : 0;
}

void refreshPicker(QWidget* widget) {
    // The symbol widget may be of either type, so both casts are tried; a null widget fails both
    // and is skipped.
    if (auto* button = qobject_cast<DropDownButton*>(widget)) button->refresh();
    if (auto* checklist = qobject_cast<CheckListDropDown*>(widget)) checklist->refresh();
}

// Gone from the row at once; freed later, as it may be the widget whose pick is running.
void retirePicker(QWidget* widget) {
    if (!widget) return;
    widget->hide();
    // Out of the parent at once, so that a look-up by object name in the row meets only the
    // replacement, which carries the same name.
    widget->setParent(nullptr);
    widget->deleteLater();
}

}  // namespace

WatchPickerRow::WatchPickerRow(MarketWatchController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("watchPickerRow"));
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(pickerRowSpacing);
    exchange_ = controller_.exchangeTypeDropDown(controller_.selectedExchange);
    exchangeCount_ = pickerExchangeCount();
    symbolForOptions_ = controller_.selectedExchange().isCallPut;
    symbol_ = controller_.allScriptListDropDown();
    expiry_ = controller_.expiryTypeDropDown();
    callPut_ = controller_.callPutTypeDropDown();
    strike_ = controller_.strikePriceTypeDropDown();
    for (QWidget* w : {static_cast<QWidget*>(exchange_.data()), symbol_.data(), static_cast<QWidget*>(expiry_.data()),
                       static_cast<QWidget*>(callPut_.data()), static_cast<QWidget*>(strike_.data())})
        layout_->addWidget(w);
    layout_->addStretch(1);
    connect(&controller_, &BaseController::rebuildRequested, this, &WatchPickerRow::rebuild);
    rebuild();
}

void WatchPickerRow::rebuild() {
    // The exchange list a later load brought shows once the menu is closed.
    if (pickerExchangeCount() != exchangeCount_ && exchange_ && !exchange_->isMenuOpen()) {
        DropDownButton* fresh = controller_.exchangeTypeDropDown(controller_.selectedExchange);
        delete layout_->replaceWidget(exchange_, fresh);  // the old item is ours to delete
        retirePicker(exchange_);
        exchange_ = fresh;
        exchangeCount_ = pickerExchangeCount();
    }
    const bool isCallPut = controller_.selectedExchange().isCallPut;
    // symbolForOptions_ is the mode the present symbol widget was made for; while it matches, the
    // widget stays, and an open menu with it.
    if (isCallPut != symbolForOptions_) {
        QWidget* fresh = controller_.allScriptListDropDown();
        delete layout_->replaceWidget(symbol_, fresh);
        retirePicker(symbol_);
        symbol_ = fresh;
        symbolForOptions_ = isCallPut;
    }
    for (DropDownButton* option : {expiry_.data(), callPut_.data(), strike_.data()}) {
        if (!option) continue;
        // Closed before hiding, so that no menu is left open on a button out of sight.
        if (!isCallPut) option->closeMenu();
        option->setVisible(isCallPut);
    }
    for (QWidget* w : {static_cast<QWidget*>(exchange_.data()), symbol_.data(), static_cast<QWidget*>(expiry_.data()),
                       static_cast<QWidget*>(callPut_.data()), static_cast<QWidget*>(strike_.data())})
        refreshPicker(w);
}
