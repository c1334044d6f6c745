/*
 * Builds one order window for a controller and keeps the two in step. The constructor lays out the
 * rows, ties the boxes to the controller's observables and then wires the Enter chain, the tab
 * order and the focus handles, ending in a first refresh. From then on edits, steps and clicks go
 * to the controller through guarded callbacks, and each rebuild it requests comes back to refresh,
 * which updates captions and states without creating widgets. Focus travels both ways: eventFilter
 * reports it to the controller's handles, and raising a handle moves the focus.
 */
#include "ui/orders/OrderWindowView.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/orders/OrderWindowRows.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/StepField.h"

namespace orderWindowView {

namespace {

using Type = MarketWatchController::Type;

// Goes by the shown name, letter for letter, whereas needsPrice goes by the id. A type without a
// name is not locked.
bool orderWindowPriceLocked(const Type& type) {
    const QString name = type.name.value_or(QString());
    return name == QStringLiteral("Market") || name == QStringLiteral("Intraday");
}

// The window's content: built once, refreshed at every rebuild the controller asks for.
class OrderWindowContent : public QWidget {
public:
    OrderWindowContent(MarketWatchController& controller, bool isBuy);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* whiteBox(QWidget* parent, const QString& name);
    void refresh();
    void focusAfter(QWidget* current);

    // Turns null when the controller is destroyed, which may happen while the window still exists;
    // the methods that use it test it first.
    QPointer<MarketWatchController> c_;
    bool isBuy_;
    QColor side_;
    QColor other_;
    QLabel* qtyCaption_ = nullptr;
    QLabel* exchange_ = nullptr;
    QLabel* symbol_ = nullptr;
    CustomTextField* quantity_ = nullptr;
    NumberInputWithIncrementDecrementOwn* lot_ = nullptr;
    NumberInputWithIncrementDecrementOwn* price_ = nullptr;
    CustomButton* submit_ = nullptr;
    CustomButton* cancel_ = nullptr;
    // Enter moves along these, in this order.
    std::vector<QWidget*> enterChain_;
    bool shownOnce_ = false;
};

OrderWindowContent::OrderWindowContent(MarketWatchController& controller, bool isBuy) : c_(&controller), isBuy_(isBuy) {
    const AppColors colors;
    // Each side is painted in its own colour and uses the opposite one for focus rings and the
    // invalid quantity caption, so these stand out on the body.
    side_ = isBuy ? colors.primaryBlue : colors.red;
    other_ = isBuy ? colors.red : colors.primaryBlue;
    setObjectName(QStringLiteral("orderWindow"));
    const orderWindowRows::Frame frame = orderWindowRows::frame(this,
                                                                {.prefix = QStringLiteral("orderWindow"),
                                                                 .headerHeight = 40,
                                                                 .logoSize = 25,
                                                                 .titleFontSize = 12,
                                                                 .underline = true},
                                                                isBuy, side_, [this] {
                                                                    if (c_) c_->closeOrderWindow();
                                                                });
    QFrame* body = frame.body;
    QVBoxLayout* rowsLayout = frame.rows;
    const auto labelled = [body](const QString& text, const QString& name, QWidget* field) {
        return orderWindowRows::labelled(orderWindowRows::caption(text, name, 10, body), field, body);
    };

    // First row: client, order type, quantity, lot, price.
    auto* first = new QHBoxLayout;
    first->setSpacing(10);
    QWidget* client = controller.userListView(controller.selectedUser);
    client->setFixedSize(150, 30);
    first->addWidget(labelled(QStringLiteral("Client Name"), QStringLiteral("clientCaption"), client));

    auto* orderType = orderWindowRows::typeDropDown(
        controller, controller.selectedOrderType, &MarketWatchController::arrOrderType,
        orderWindowRows::typeStyle(
            120, 23, 10, controller.ownRole() == 4 ? QStringLiteral("Order Type") : QStringLiteral("Market"), other_));
    orderType->setObjectName(QStringLiteral("orderTypeDropDown"));
    first->addWidget(labelled(QStringLiteral("Order Type"), QStringLiteral("orderTypeCaption"), orderType));

    // The callbacks below hold a guarded pointer to the controller instead of capturing `this`, so
    // one that runs after the controller is gone does nothing.
    QPointer<MarketWatchController> self = c_;
    quantity_ = orderWindowRows::quantityField(
        controller.qtyController, 10, other_,
        [self] {
            if (self) self->onQuantityEdited(self->qtyController());
        },
        QSize(80, 30), body);
    qtyCaption_ = orderWindowRows::caption(QStringLiteral("Quantity"), QStringLiteral("quantityCaption"), 10, body);
    first->addWidget(orderWindowRows::labelled(qtyCaption_, quantity_, body));

    lot_ = orderWindowRows::lotStepper(
        controller.lotController,
        [self] {
            if (self) self->onLotStepped();
        },
        QSize(80, 30), body);
    first->addWidget(labelled(QStringLiteral("Lot"), QStringLiteral("lotCaption"), lot_));

    price_ = orderWindowRows::priceStepper(
        controller.priceController, !orderWindowPriceLocked(controller.selectedOrderType()), QSize(150, 30), body);
    first->addWidget(labelled(QStringLiteral("Price"), QStringLiteral("priceCaption"), price_));
    first->addStretch();
    rowsLayout->addLayout(first);

    // Second row: exchange, symbol and the two buttons.
    auto* second = new QHBoxLayout;
    second->setSpacing(10);
    exchange_ = whiteBox(body, QStringLiteral("exchangeBox"));
    second->addWidget(labelled(QStringLiteral("Exchange"), QStringLiteral("exchangeCaption"), exchange_));
    symbol_ = whiteBox(body, QStringLiteral("symbolBox"));
    second->addWidget(labelled(QStringLiteral("Symbol"), QStringLiteral("symbolCaption"), symbol_));

    const orderWindowRows::Buttons buttons = orderWindowRows::submitCancel(
        side_, other_, QSize(150, 30),
        [self, isBuy] {
            if (self) self->submitOrder(isBuy);
        },
        [self] {
            if (self) self->closeOrderWindow();
        },
        body);
    submit_ = buttons.submit;
    cancel_ = buttons.cancel;
    second->addLayout(buttons.column);
    second->addStretch();
    rowsLayout->addLayout(second);

    // Cancel is left out, so Enter never lands on it. Submit comes last and is where the chain
    // ends.
    enterChain_ = {quantity_->editor(), lot_->lineEdit(), price_->lineEdit(), submit_};
    // The filter goes on the inner line edits, since those receive the keys and the focus events,
    // not the composite fields around them.
    for (QWidget* w : std::initializer_list<QWidget*>{quantity_->editor(), lot_->lineEdit(), price_->lineEdit()})
        w->installEventFilter(this);
    submit_->installEventFilter(this);
    cancel_->installEventFilter(this);
    // Each call places its second widget right after its first, so the pairs have to run from
    // front to back for the chain to hold.
    setTabOrder(client, orderType);
    setTabOrder(orderType, quantity_->editor());
    setTabOrder(quantity_->editor(), lot_->lineEdit());
    setTabOrder(lot_->lineEdit(), price_->lineEdit());
    setTabOrder(price_->lineEdit(), submit_);
    setTabOrder(submit_, cancel_);

    // Raising a focus handle asks for that element's focus.
    orderWindowRows::followButtonFocus(controller, this, submit_, cancel_);
    // Only a window on show: one closed but not yet deleted would pull the focus back and forth.
    controller.qtyFocus.listen(this, [this](bool on) {
        // eventFilter raises this same handle when the editor gains the focus, so the
        // editorHasFocus test stops the report from setting the focus a second time.
        if (on && isVisible() && !quantity_->editorHasFocus()) quantity_->editor()->setFocus(Qt::OtherFocusReason);
    });
    connect(&controller, &BaseController::rebuildRequested, this, [this] { refresh(); });
    // Comes last because it writes to the caption, the boxes and the price field, which have to
    // exist; it also gives the exchange and symbol boxes their first text.
    refresh();
}

QLabel* OrderWindowContent::whiteBox(QWidget* parent, const QString& name) {
    auto* box = new QLabel(parent);
    box->setObjectName(name);
    box->setTextFormat(Qt::PlainText);
    box->setFixedSize(145, 30);
    box->setFont(poppinsMedium(10));
    box->setContentsMargins(8, 0, 8, 0);
    box->setStyleSheet(QStringLiteral("#%1 { background: white; color: black; border-radius: 4px; }").arg(name));
    return box;
}

void OrderWindowContent::refresh() {
    if (!c_) return;
    orderWindowRows::showQuantityCaption(qtyCaption_, c_->isValidQty(), QStringLiteral("Invalid Qty"), other_);
    price_->setEnabled(!orderWindowPriceLocked(c_->selectedOrderType()));
    // With no symbol data or script the box is emptied, so an earlier symbol does not stay on
    // show.
    exchange_->setText(c_->orderSymbolData ? c_->orderSymbolData->exchange : QString());
    symbol_->setText(c_->orderScript() ? c_->orderScript()->symbol : QString());
}

void OrderWindowContent::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Typing goes into the window from its first moment, not to the watch beneath.
    if (shownOnce_ || !c_) return;
    // A window can be shown again after being hidden; the flag keeps that from taking the focus
    // from the box the user was in.
    shownOnce_ = true;
    orderWindowRows::focusFirstField(quantity_->editor(), price_->lineEdit(), c_->selectedOrderType());
}

void OrderWindowContent::focusAfter(QWidget* current) {
    for (std::size_t i = 0; i + 1 < enterChain_.size(); ++i) {
        if (enterChain_[i] != current) continue;
        for (std::size_t j = i + 1; j < enterChain_.size(); ++j) {
            // Disabled boxes are skipped: with the price locked, Enter in the lot box (index 1)
            // passes index 2 and reaches Submit at index 3. When nothing further on is enabled the
            // focus stays put.
            if (enterChain_[j]->isEnabled()) {
                enterChain_[j]->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }
}

bool OrderWindowContent::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Focus events are only noted and still reach the widget. Moving from the quantity to Submit
    // lowers qtyFocus on FocusOut, then raises submitFocus on FocusIn. The lot and price boxes
    // have no handle here.
    if (c_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool in = event->type() == QEvent::FocusIn;
        if (widget == quantity_->editor()) c_->qtyFocus.set(in);
        if (widget == submit_) c_->submitFocus.set(in);
        if (widget == cancel_) c_->cancelFocus.set(in);
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && widget != submit_ && widget != cancel_ &&
            std::find(enterChain_.begin(), enterChain_.end(), widget) != enterChain_.end()) {
            focusAfter(widget);
            // Consumed, so the line edit never sees it: Enter in the price box moves on to Submit
            // and sends nothing by itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace

// Returned without a parent: the caller has to take ownership or put it in a parent.
QWidget* build(MarketWatchController& controller, bool isBuy) { return new OrderWindowContent(controller, isBuy); }

}  // namespace orderWindowView
