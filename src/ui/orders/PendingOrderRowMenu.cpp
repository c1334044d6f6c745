/*
 * Builds the pop-up menu of a pending-orders row as a plain child widget with one button per
 * action the controller's rules allow. A press calls straight into the controller, which acts on
 * the order selected at that moment, not on one remembered here. The two cancel entries also carry
 * a reason text, worked out again at each change of the writes in flight, which sets their tooltip
 * and grey look.
 */
#include "ui/orders/PendingOrderRowMenu.h"

#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

#include "core/WritesInFlight.h"
#include "net/ApiService.h"
#include "ui/orders/PendingOrderListController.h"

namespace pendingOrderRowMenu {

namespace {

const QString allBusyText = QStringLiteral("A request on each order is still on its way.");

}  // namespace

// Null without a controller or when the rules allow no entry, so callers must check. The window
// owns the menu, and the position is in its coordinates.
QWidget* make(PendingOrderListController* c, QWidget* window, QPoint position) {
    if (!c) return nullptr;
    const PendingOrderListController::MenuRules rules = c->menuRules();
    if (!rules.modify && !rules.cancel) return nullptr;
    auto* menu = new QWidget(window);
    menu->setObjectName(QStringLiteral("TradeListRowMenu"));
    menu->setAttribute(Qt::WA_StyledBackground);
    menu->setStyleSheet(
        QStringLiteral("#TradeListRowMenu { background: white; border: 1px solid #9B9BAD; }"
                       "QPushButton { text-align: left; border: none; padding: 6px 12px; }"
                       "QPushButton:hover { background: #EBECED; }"
                       "QPushButton[busy=\"true\"] { color: #9B9BAD; font-style: italic; }"));
    auto* list = new QVBoxLayout(menu);
    list->setContentsMargins(0, 4, 0, 4);
    list->setSpacing(0);
    // The menu belongs to the window, not the controller, so a press or signal may come after the
    // controller is gone; the pointer is null by then.
    QPointer<PendingOrderListController> owner(c);
    // `why`: while the entry would be refused, why; empty otherwise.
    const auto entry = [&](const QString& text, void (PendingOrderListController::*action)(),
                           std::function<QString(const PendingOrderListController&)> why = {}) {
        auto* button = new QPushButton(text, menu);
        button->setObjectName(text);
        QObject::connect(button, &QPushButton::clicked, button, [owner, action] {
            if (owner) (owner.data()->*action)();
        });
        list->addWidget(button);
        if (!why) return;
        // Still pressable: the press says why, where a disabled entry would say nothing.
        const auto look = [owner, button, why] {
            const QString reason = owner ? why(*owner) : QString();
            button->setToolTip(reason);
            button->setProperty("busy", !reason.isEmpty());
            // A style sheet's property selector is not matched again when the property changes;
            // without this the old colour would stay.
            button->style()->unpolish(button);
            button->style()->polish(button);
        };
        look();
        // A write on the order from any window shows while the menu is open.
        QObject::connect(&WritesInFlight::shared(), &WritesInFlight::changed, button, look);
    };
    if (rules.modify) entry(QStringLiteral("Modify Order"), &PendingOrderListController::onModifyOrderMenu);
    if (rules.cancel) {
        entry(QStringLiteral("Cancel Order"), &PendingOrderListController::onCancelOrderMenu,
              [](const PendingOrderListController& orders) {
                  const auto* row = orders.selectedTrade();
                  // The id is read only for a busy order, so isOrderBusy must be false for a null
                  // row.
                  return orders.isOrderBusy(row) ? ApiService::busyText(writeRecords::order(*row->tradeId)) : QString();
              });
        entry(QStringLiteral("Cancel All Order"), &PendingOrderListController::onCancelAllOrderMenu,
              [](const PendingOrderListController& orders) {
                  // With 3 of 5 orders busy this stays empty, as the other 2 can still be
                  // cancelled.
                  return orders.areAllOrdersBusy() ? allBusyText : QString();
              });
    }
    menu->adjustSize();
    menu->move(position);
    return menu;
}

}  // namespace pendingOrderRowMenu
