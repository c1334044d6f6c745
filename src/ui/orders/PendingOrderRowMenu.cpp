#include "ui/orders/PendingOrderRowMenu.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/orders/PendingOrderListController.h"

namespace pendingOrderRowMenu {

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
                       "QPushButton:hover { background: #EBECED; }"));
    auto* list = new QVBoxLayout(menu);
    list->setContentsMargins(0, 4, 0, 4);
    list->setSpacing(0);
    QPointer<PendingOrderListController> owner(c);
    const auto entry = [&](const QString& text, void (PendingOrderListController::*action)()) {
        auto* button = new QPushButton(text, menu);
        button->setObjectName(text);
        QObject::connect(button, &QPushButton::clicked, button, [owner, action] {
            if (owner) (owner.data()->*action)();
        });
        list->addWidget(button);
    };
    if (rules.modify) entry(QStringLiteral("Modify Order"), &PendingOrderListController::onModifyOrderMenu);
    if (rules.cancel) {
        entry(QStringLiteral("Cancel Order"), &PendingOrderListController::onCancelOrderMenu);
        entry(QStringLiteral("Cancel All Order"), &PendingOrderListController::onCancelAllOrderMenu);
    }
    menu->adjustSize();
    menu->move(position);
    return menu;
}

}  // namespace pendingOrderRowMenu
