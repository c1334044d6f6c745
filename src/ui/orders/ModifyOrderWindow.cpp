/*
 * Builds the window in which a pending order's quantity, lots and price are changed, and passes
 * the user's actions to PendingOrderListController. The constructor lays out the widgets over the
 * controller's own text holders, so edits land in the controller and the window keeps no copy of
 * them. Changes come back through isValidQty, which recolours the quantity caption, and through
 * WritesInFlight, which drives the Submit button's loading state. The controller is held by a
 * QPointer and tested before each later use, because it can go away before the window does.
 * modifyOrderWindow::show wraps the widget in a popup, and closeWindow finds that popup again
 * through the window stack.
 */
#include "ui/orders/ModifyOrderWindow.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/TextStyles.h"
#include "core/WritesInFlight.h"
#include "ui/orders/OrderForm.h"
#include "ui/orders/PendingOrderListController.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/StepField.h"
#include "ui/widgets/WindowStack.h"

namespace {

QLabel* mowLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

ElidedLabel* mowValue(const QString& text, QWidget* parent) {
    // A client's name or a contract longer than the box ends in "…", told whole on hover.
    auto* value = new ElidedLabel(QString(), parent);
    value->setObjectName(QStringLiteral("modifyValue"));
    value->setContentsMargins(6, 0, 6, 0);
    value->setStyleSheet(QStringLiteral("background: white; color: black;"));
    value->setFixedSize(ModifyOrderWindow::valueWidth, 30);
    value->setFullText(text);
    return value;
}

}  // namespace

QString ModifyOrderWindow::title(bool isBuy) {
    return isBuy ? QStringLiteral("Modify Buy Order") : QStringLiteral("Modify Sell Order");
}

// The values are written as alpha, red, green, blue. This QColor constructor ignores the alpha
// byte and gives an opaque colour.
QColor ModifyOrderWindow::sideColor(bool isBuy) { return isBuy ? QColor(0xFF2173FD) : QColor(0xFFFF0000); }

// The caption stands on a body filled with sideColor(isBuy), so a warning in that same colour
// could not be seen. A buy therefore warns in red on blue, and a sell in blue on red.
QColor ModifyOrderWindow::captionColor(bool isBuy, bool isValidQty) {
    if (isValidQty) return QColor(Qt::white);
    return sideColor(!isBuy);
}

ModifyOrderWindow::ModifyOrderWindow(PendingOrderListController& c, bool isBuy, QWidget* parent)
    : QWidget(parent), controller_(&c), isBuy_(isBuy) {
    setFixedWidth(windowWidth);
    const QColor side = sideColor(isBuy);
    // The row is read only while the window is being built, and no stored callback keeps the
    // pointer. Without a selected trade each read-only box gets an empty string, as it does for a
    // field that holds no value.
    const myTradeListModelClass::TradeData* row = c.selectedTrade();
    const auto text = [row](auto read) { return row ? read(*row).value_or(QString()) : QString(); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(40);
    // A plain child QWidget does not paint its palette's Window colour unless this is set. The
    // body below needs it for the same reason.
    header->setAutoFillBackground(true);
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    header->setPalette(white);
    auto* top = new QHBoxLayout(header);
    top->setContentsMargins(10, 0, 10, 0);
    auto* logo = new QLabel(header);
    logo->setPixmap(assets::pixmap(assets::appMark, 28, side));
    title_ = new QLabel(title(isBuy), header);
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(side.name()));
    auto* close = new QToolButton(header);
    close->setAutoRaise(true);
    close->setIcon(assets::pixmap(assets::close, 22, QColor(Qt::black)));
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(close, &QToolButton::clicked, this, [this] {
        // The controller is told before the window closes, since closing may take down a
        // controller that belongs to the popup.
        if (controller_) controller_->update();
        closeWindow();
    });
    top->addWidget(logo);
    top->addWidget(title_);
    top->addStretch(1);
    top->addWidget(close);
    layout->addWidget(header);

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("modifyOrderBody"));
    body->setAutoFillBackground(true);
    QPalette fill = body->palette();
    fill.setColor(QPalette::Window, side);
    body->setPalette(fill);
    // Two rows of fixed-width boxes, each under its caption: 210 + 210 + 100 + 100 + 210 and four gaps
    // of 10 fill the 890 between margins of 10, so nothing is pushed past the window's edge.
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(bodyMargin, 10, bodyMargin, 12);
    rows->setSpacing(10);
    auto* first = new QHBoxLayout;
    auto* second = new QHBoxLayout;
    for (QHBoxLayout* line : {first, second}) {
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(gap);
        rows->addLayout(line);
    }
    // A caption over its box, as wide as the box.
    const auto captioned = [body](QHBoxLayout* line, QLabel* caption, QWidget* box, int width) {
        auto* column = new QWidget(body);
        auto* stack = new QVBoxLayout(column);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(4);
        caption->setParent(column);
        stack->addWidget(caption);
        box->setParent(column);
        box->setFixedWidth(width);
        stack->addWidget(box);
        column->setFixedWidth(width);
        line->addWidget(column, 0, Qt::AlignBottom);
    };

    ElidedLabel* clientName = mowValue(text([](const auto& r) { return r.userName; }), body);
    ElidedLabel* orderType = mowValue(text([](const auto& r) { return r.orderTypeValue; }), body);
    captioned(first, mowLabel(QStringLiteral("Client Name"), body), clientName, valueWidth);
    captioned(first, mowLabel(QStringLiteral("Order Type"), body), orderType, valueWidth);

    // The label stays without text until showCaption() runs at the end of the constructor, so the
    // wording and colour are chosen in one place.
    qtyLabel_ = new QLabel(body);
    // The text in black on the white box, as the watch's order window draws it.
    qty_ = new CustomTextField(&c.qtyController, true, false, CustomTextField::KeyboardType::number,
                               CustomTextField::InputAction::done, 10, QString(),
                               {.fontStyle = TextStyle{poppinsMedium(14), QColor(Qt::black)},
                                .onChange =
                                    [this] {
                                        if (controller_) controller_->quantityEdited();
                                    },
                                .regex = QStringLiteral("[0-9]")});
    qty_->setObjectName(QStringLiteral("modifyQuantity"));
    qty_->installEventFilter(this);
    // Qt sends focus events to the widget that takes the focus, which may be the inner editor and
    // not the field around it, so the filter is installed on both.
    if (qty_->editor()) qty_->editor()->installEventFilter(this);
    captioned(first, qtyLabel_, qty_, narrowWidth);

    // The stepped value is not passed on; the controller is only told that a step took place. Both
    // directions share this callback.
    const auto stepped = [this](double) {
        if (controller_) controller_->lotStepped();
    };
    // The starting number comes from the controller's text, and a text that holds no number starts
    // at 0.
    lot_ = new NumberInputWithIncrementDecrementOwn(
        &c.lotController, 1, orderForm::numberIn(c.lotController()).value_or(0), true, {}, 16, 16, {},
        {.color = Qt::white}, {.min = 1, .onDecrement = stepped, .onIncrement = stepped});
    captioned(first, mowLabel(QStringLiteral("Lot"), body), lot_, narrowWidth);
    // As high as the steppers beside them, so the row's boxes and their captions stand level.
    const int boxHeight = lot_->sizeHint().height();
    qty_->setFixedHeight(boxHeight);
    clientName->setFixedHeight(boxHeight);
    orderType->setFixedHeight(boxHeight);

    // Price moves in steps of 0.05 and is disabled for an order whose type is exactly "Market". A
    // missing row or a missing order type leaves it enabled.
    price_ = new NumberInputWithIncrementDecrementOwn(
        &c.priceController, 0.05, orderForm::numberIn(c.priceController()).value_or(0), false, {}, 16, 16, {},
        {.color = Qt::white}, {.enabled = !(row && row->orderTypeValue == QLatin1String("Market"))});
    captioned(first, mowLabel(QStringLiteral("Price"), body), price_, valueWidth);
    first->addStretch(1);

    ElidedLabel* exchange = mowValue(text([](const auto& r) { return r.exchangeName; }), body);
    exchange->setFixedHeight(boxHeight);
    captioned(second, mowLabel(QStringLiteral("Exchange"), body), exchange, valueWidth);
    ElidedLabel* symbol = mowValue(text([](const auto& r) { return r.symbolTitle; }), body);
    symbol->setFixedHeight(boxHeight);
    symbol->setContract(true);
    captioned(second, mowLabel(QStringLiteral("Symbol"), body), symbol, valueWidth);

    submit_ = new CustomButton(
        Qt::white, false,
        [this] {
            // The window closes only when initiateTrade returns true; otherwise it stays open with
            // what was typed.
            if (controller_ && controller_->initiateTrade(isBuy_)) closeWindow();
        },
        side, side, 14, QStringLiteral("Submit"), {.buttonHeight = buttonHeight});
    submit_->setFixedSize(valueWidth, buttonHeight);
    // A write may already be running when the window opens. The connection below only reports
    // later changes, so the first state is set here.
    submit_->setLoading(c.isModifyOrderBusy());
    cancel_ = new CustomButton(
        Qt::white, false,
        [this] {
            if (controller_) controller_->update();
            closeWindow();
        },
        side, side, 14, QStringLiteral("Cancel"), {.buttonHeight = buttonHeight});
    cancel_->setFixedSize(valueWidth, buttonHeight);
    // Four boxes of 210 and three gaps of 10 make 870, which is exactly the 890 width less the two
    // margins of 10. A wider button or another box would not fit in this row.
    second->addWidget(submit_, 0, Qt::AlignBottom);
    second->addWidget(cancel_, 0, Qt::AlignBottom);
    second->addStretch(1);
    layout->addWidget(body);

    showCaption();
    // The callbacks below test this guard, so one that arrives after the window is destroyed does
    // nothing.
    QPointer<ModifyOrderWindow> self(this);
    c.isValidQty.listen(this, [self](bool) {
        if (self) self->showCaption();
    });
    // A write on the order from any window shows here.
    connect(&WritesInFlight::shared(), &WritesInFlight::changed, this, [self] {
        // If the controller is gone this passes false, so the button does not stay in its loading
        // state.
        if (self) self->submit_->setLoading(self->controller_ && self->controller_->isModifyOrderBusy());
    });
}

void ModifyOrderWindow::showCaption() {
    // A window without its controller counts as valid and shows the ordinary white caption.
    const bool valid = !controller_ || controller_->isValidQty();
    qtyLabel_->setText(valid ? quantityCaption : invalidCaption);
    qtyLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(captionColor(isBuy_, valid).name()));
}

bool ModifyOrderWindow::eventFilter(QObject* watched, QEvent* event) {
    // The filter does not look at which widget was watched, so installing it on anything but the
    // Quantity box would also set qtyFocus. The event goes on to the base class and the field
    // still handles its own focus.
    if (controller_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        controller_->qtyFocus = event->type() == QEvent::FocusIn;
    return QWidget::eventFilter(watched, event);
}

void ModifyOrderWindow::closeWindow() {
    // Cleared by hand so that the flag does not stay true if the field goes away without a
    // FocusOut reaching the filter.
    if (controller_) controller_->qtyFocus = false;
    WindowStack* stack = WindowStack::current();
    if (!stack) return;
    // The stack may know the frame around this widget and not the widget itself, so the search
    // climbs from here to the first ancestor that is open. It returns straight after close(),
    // because this object may be on its way out by then.
    for (QWidget* w = this; w; w = w->parentWidget()) {
        if (stack->isOpen(w)) {
            stack->close(w);
            return;
        }
    }
}

namespace modifyOrderWindow {

QWidget* show(PendingOrderListController& controller, bool isBuy, std::function<void()> onClose) {
    popUpFunctions::Popup popup{.name = ModifyOrderWindow::title(isBuy), .tapOutsideCloses = true};
    // The popup is tied to the controller only when the controller was opened for it. In the other
    // case it belongs to a screen that still needs it after this window closes.
    if (controller.openedByPopup) popup.controller = typeid(controller);
    popup.onClose = std::move(onClose);
    return popUpFunctions::showPopup(new ModifyOrderWindow(controller, isBuy), std::move(popup));
}

}  // namespace modifyOrderWindow
