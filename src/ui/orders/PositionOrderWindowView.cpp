/*
 * Builds the form in which one buy or sell order is entered and ties it to the controller. The
 * constructor lays out two rows of fields and hands them the controller's observables, so the
 * order's values live there and not in this widget. Edits, lot steps and button taps go out as
 * controller calls; the controller's rebuildRequested comes back into refresh, which sets the
 * quantity caption and the price and validity fields again. Focus changes take their own path,
 * through an event filter into the controller's focus fields. The side is fixed at construction,
 * for the colours and for what Submit sends.
 */
#include "ui/orders/PositionOrderWindowView.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>
#include <vector>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "model/constantModelClass.h"
#include "ui/orders/OrderWindowRows.h"
#include "ui/orders/PositionController.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/StepField.h"

namespace positionOrderWindowView {

namespace {

using PositionOrderType = constantModelClass::Type;

// Decided by the exact, case-sensitive name and not by the id, so a type named "market" would
// count as priced.
bool positionOrderIsMarket(const PositionOrderType& type) { return type.name == QStringLiteral("Market"); }

class PositionOrderContent : public QWidget {
public:
    PositionOrderContent(PositionController& controller, bool isBuy);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* caption(const QString& text, const QString& name);
    QWidget* labelled(QLabel* label, QWidget* field);
    CustomTextField* readOnlyBox(Observable<QString>& text, const QString& hint, const QString& name);
    DropDownButton* typeDropDown(Observable<PositionOrderType>& selection,
                                 std::vector<PositionOrderType> PositionController::*options, const QString& hint);
    void refresh();

    // The callbacks and handlers can run after the controller is gone, so they test this pointer
    // first.
    QPointer<PositionController> c_;
    QColor side_;
    // The opposite side's colour, used for the warning state and the fields: a buy window has
    // side_ blue and other_ red.
    QColor other_;
    QWidget* body_ = nullptr;
    QLabel* qtyCaption_ = nullptr;
    CustomTextField* quantity_ = nullptr;
    NumberInputWithIncrementDecrementOwn* price_ = nullptr;
    QWidget* validity_ = nullptr;
    CustomButton* submit_ = nullptr;
    CustomButton* cancel_ = nullptr;
    // Set at the first show that finds a controller, so a later show leaves the focus where the
    // user put it.
    bool shownOnce_ = false;
};

PositionOrderContent::PositionOrderContent(PositionController& controller, bool isBuy) : c_(&controller) {
    const AppColors colors;
    side_ = isBuy ? colors.primaryBlue : colors.red;
    other_ = isBuy ? colors.red : colors.primaryBlue;
    setObjectName(QStringLiteral("positionOrderWindow"));
    const orderWindowRows::Frame frame = orderWindowRows::frame(this,
                                                                {.prefix = QStringLiteral("positionOrder"),
                                                                 .headerHeight = 41,
                                                                 .logoSize = 22,
                                                                 .titleFontSize = 14,
                                                                 .underline = false},
                                                                isBuy, side_, [this] {
                                                                    // Closing from the frame leaves the quantity and
                                                                    // price texts as they are; cancelOrderWindow, behind
                                                                    // the Cancel button, empties both before it closes.
                                                                    if (c_) c_->closeOrderWindow();
                                                                });
    // Has to be set before the first caption, labelled or readOnlyBox call below, because those
    // helpers pass body_ on to what they build.
    body_ = frame.body;
    QVBoxLayout* rows = frame.rows;
    // A guarded copy for the field and button callbacks, which then need nothing from this widget.
    QPointer<PositionController> self = c_;

    // First row: exchange, order type, quantity, lot, price.
    auto* first = new QHBoxLayout;
    first->setSpacing(10);
    first->addWidget(labelled(
        caption(QStringLiteral("Exchange"), QStringLiteral("exchangeCaption")),
        readOnlyBox(controller.exchangeController, QStringLiteral("Exchange"), QStringLiteral("exchangeBox"))));
    DropDownButton* orderType =
        typeDropDown(controller.selectedOrderType, &PositionController::arrOrderType, QStringLiteral("Order Type"));
    orderType->setObjectName(QStringLiteral("orderTypeDropDown"));
    first->addWidget(labelled(caption(QStringLiteral("Order Type"), QStringLiteral("orderTypeCaption")), orderType));

    // The callback reads the quantity back from the controller's observable. onQuantityEdited then
    // judges it against the row's lot sizes, sets isValidQty and, when the outcome has a lot
    // count, sets lotController too.
    quantity_ = orderWindowRows::quantityField(
        controller.qtyController, 12, other_,
        [self] {
            if (self) self->onQuantityEdited(self->qtyController());
        },
        QSize(100, 40), body_);
    qtyCaption_ = caption(QStringLiteral("Quantity"), QStringLiteral("quantityCaption"));
    first->addWidget(labelled(qtyCaption_, quantity_));

    // A step marks the quantity valid again, which clears an earlier "Invalid Quantity" caption at
    // the rebuild that follows.
    auto* lot = orderWindowRows::lotStepper(
        controller.lotController,
        [self] {
            if (self) self->onLotStepped();
        },
        QSize(100, 40), body_);
    first->addWidget(labelled(caption(QStringLiteral("Lot"), QStringLiteral("lotCaption")), lot));

    // The starting state comes from the type already selected; refresh keeps it right when the
    // type changes.
    price_ = orderWindowRows::priceStepper(
        controller.priceController, !positionOrderIsMarket(controller.selectedOrderType()), QSize(210, 40), body_);
    first->addWidget(labelled(caption(QStringLiteral("Price"), QStringLiteral("priceCaption")), price_));
    first->addStretch();
    rows->addLayout(first);

    // Second row: symbol, validity (market orders), Submit and Cancel.
    auto* second = new QHBoxLayout;
    second->setSpacing(10);
    second->addWidget(
        labelled(caption(QStringLiteral("Symbol"), QStringLiteral("symbolCaption")),
                 readOnlyBox(controller.symbolController, QStringLiteral("Symbol"), QStringLiteral("symbolBox"))));
    DropDownButton* validity =
        typeDropDown(controller.selectedValidity, &PositionController::arrValidity, QStringLiteral("Validity"));
    validity->setObjectName(QStringLiteral("validityDropDown"));
    // The caption and the drop-down are kept as one widget, so refresh hides both together.
    validity_ = labelled(caption(QStringLiteral("Validity"), QStringLiteral("validityCaption")), validity);
    second->addWidget(validity_);

    // Submit leads to initiateTrade, which closes the window only after its checks pass: a refused
    // order shows a toast and leaves the entries in place. isBuy is captured by value because the
    // callback outlives the constructor.
    const orderWindowRows::Buttons buttons = orderWindowRows::submitCancel(
        side_, other_, QSize(210, 42),
        [self, isBuy] {
            if (self) self->initiateTrade(isBuy);
        },
        [self] {
            if (self) self->cancelOrderWindow();
        },
        body_);
    submit_ = buttons.submit;
    cancel_ = buttons.cancel;
    second->addLayout(buttons.column);
    second->addStretch();
    rows->addLayout(second);

    // The filter goes on the quantity's inner editor, since that is the widget eventFilter
    // compares against and showEvent gives to focusFirstField.
    quantity_->editor()->installEventFilter(this);
    submit_->installEventFilter(this);
    cancel_->installEventFilter(this);
    orderWindowRows::followButtonFocus(controller, this, submit_, cancel_);
    // With this widget as the context, the connection ends when the window is destroyed, even
    // though the controller lives on.
    connect(&controller, &BaseController::rebuildRequested, this, [this] { refresh(); });
    // No rebuild has reached this window yet, so the caption and the field states are set once by
    // hand.
    refresh();
}

QLabel* PositionOrderContent::caption(const QString& text, const QString& name) {
    return orderWindowRows::caption(text, name, 12, body_);
}

QWidget* PositionOrderContent::labelled(QLabel* label, QWidget* field) {
    return orderWindowRows::labelled(label, field, body_);
}

CustomTextField* PositionOrderContent::readOnlyBox(Observable<QString>& text, const QString& hint,
                                                   const QString& name) {
    CustomTextField::Options options;
    options.isShowPrefix = false;
    options.isShowSufix = false;
    options.fontStyle = TextStyle{poppinsMedium(12), AppColors().black};
    // Takes the address of the controller's observable, not a copy of its text, so the observable
    // must outlive the box.
    auto* box = new CustomTextField(&text, false, false, CustomTextField::KeyboardType::text,
                                    CustomTextField::InputAction::none, 100, hint, options, body_);
    box->setObjectName(name);
    box->setFixedSize(210, 40);
    return box;
}

DropDownButton* PositionOrderContent::typeDropDown(Observable<PositionOrderType>& selection,
                                                   std::vector<PositionOrderType> PositionController::*options,
                                                   const QString& hint) {
    // Dereferences c_ without a test, which holds because the constructor is the sole caller and
    // has the controller in hand. The options are passed as a pointer to member, so one helper
    // serves both arrOrderType and arrValidity.
    return orderWindowRows::typeDropDown(*c_, selection, options,
                                         orderWindowRows::typeStyle(210, 40, 12, hint, other_));
}

// Brings the widgets in line with the controller, and can run any number of times. The price and
// the validity exclude each other: with "Market" selected the price is disabled and the validity
// shown, with any other type the price is enabled and the validity hidden.
void PositionOrderContent::refresh() {
    if (!c_) return;
    orderWindowRows::showQuantityCaption(qtyCaption_, c_->isValidQty(), QStringLiteral("Invalid Quantity"), other_);
    const bool market = positionOrderIsMarket(c_->selectedOrderType());
    price_->setEnabled(!market);
    validity_->setVisible(market);
}

void PositionOrderContent::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Typing goes into the window from its first moment, not to the list beneath.
    if (shownOnce_ || !c_) return;
    shownOnce_ = true;
    orderWindowRows::focusFirstField(quantity_->editor(), price_->lineEdit(), c_->selectedOrderType());
}

// Mirrors the focus of three widgets into the controller: moving from the quantity to Submit sets
// qtyFocus to false and submitFocus to true. The event is only noted, and the base class's answer
// is returned, so the widget still handles its own focus change.
bool PositionOrderContent::eventFilter(QObject* watched, QEvent* event) {
    if (c_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool in = event->type() == QEvent::FocusIn;
        if (watched == quantity_->editor()) c_->qtyFocus = in;
        if (watched == submit_) c_->submitFocus.set(in);
        if (watched == cancel_) c_->cancelFocus.set(in);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace

// The widget is returned without a parent, so the caller has to place or own it;
// buySellPopupDialog passes it to showPopup.
QWidget* build(PositionController& controller, bool isBuy) { return new PositionOrderContent(controller, isBuy); }

}  // namespace positionOrderWindowView
