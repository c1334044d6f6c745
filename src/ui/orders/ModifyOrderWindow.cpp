#include "ui/orders/ModifyOrderWindow.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/orders/OrderForm.h"
#include "ui/orders/TradeListController.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/StepField.h"
#include "ui/widgets/WindowStack.h"

namespace {

QLabel* mowLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

QLabel* mowValue(const QString& text, QWidget* parent) {
    auto* value = new QLabel(text, parent);
    value->setTextFormat(Qt::PlainText);
    value->setFixedSize(210, 30);
    value->setStyleSheet(QStringLiteral("background: white; color: black; padding-left: 6px;"));
    return value;
}

}  // namespace

QString ModifyOrderWindow::title(bool isBuy) {
    return isBuy ? QStringLiteral("Modify Buy Order") : QStringLiteral("Modify Sell Order");
}

QColor ModifyOrderWindow::sideColor(bool isBuy) { return isBuy ? QColor(0xFF2173FD) : QColor(0xFFFF0000); }

QColor ModifyOrderWindow::captionColor(bool isBuy, bool isValidQty) {
    if (isValidQty) return QColor(Qt::white);
    return sideColor(!isBuy);
}

ModifyOrderWindow::ModifyOrderWindow(TradeListController& c, bool isBuy, QWidget* parent)
    : QWidget(parent), controller_(&c), isBuy_(isBuy) {
    setFixedWidth(windowWidth);
    const QColor side = sideColor(isBuy);
    const myTradeListModelClass::TradeData* row = c.selectedTrade();
    const auto text = [row](auto read) { return row ? read(*row).value_or(QString()) : QString(); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(40);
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
        if (controller_) controller_->update();
        closeWindow();
    });
    top->addWidget(logo);
    top->addWidget(title_);
    top->addStretch(1);
    top->addWidget(close);
    layout->addWidget(header);

    auto* body = new QWidget(this);
    body->setAutoFillBackground(true);
    QPalette fill = body->palette();
    fill.setColor(QPalette::Window, side);
    body->setPalette(fill);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(12, 10, 12, 12);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);

    grid->addWidget(mowLabel(QStringLiteral("Client Name"), body), 0, 0);
    grid->addWidget(mowValue(text([](const auto& r) { return r.userName; }), body), 1, 0);
    grid->addWidget(mowLabel(QStringLiteral("Order Type"), body), 0, 1);
    grid->addWidget(mowValue(text([](const auto& r) { return r.orderTypeValue; }), body), 1, 1);

    qtyLabel_ = new QLabel(body);
    grid->addWidget(qtyLabel_, 0, 2);
    qty_ = new CustomTextField(&c.qtyController, true, false, CustomTextField::KeyboardType::number,
                               CustomTextField::InputAction::done, 10, QString(),
                               {.onChange =
                                    [this] {
                                        if (controller_) controller_->quantityEdited();
                                    },
                                .regex = QStringLiteral("[0-9]")});
    qty_->setFixedWidth(100);
    qty_->installEventFilter(this);
    if (qty_->editor()) qty_->editor()->installEventFilter(this);
    grid->addWidget(qty_, 1, 2);

    grid->addWidget(mowLabel(QStringLiteral("Lot"), body), 0, 3);
    const auto stepped = [this](double) {
        if (controller_) controller_->lotStepped();
    };
    lot_ = new NumberInputWithIncrementDecrementOwn(
        &c.lotController, 1, orderForm::numberIn(c.lotController()).value_or(0), true, {}, 16, 16, {},
        {.color = Qt::white}, {.min = 1, .onDecrement = stepped, .onIncrement = stepped});
    lot_->setFixedWidth(100);
    grid->addWidget(lot_, 1, 3);

    grid->addWidget(mowLabel(QStringLiteral("Price"), body), 0, 4);
    price_ = new NumberInputWithIncrementDecrementOwn(
        &c.priceController, 0.05, orderForm::numberIn(c.priceController()).value_or(0), false, {}, 16, 16, {},
        {.color = Qt::white}, {.enabled = !(row && row->orderTypeValue == QLatin1String("Market"))});
    price_->setFixedWidth(210);
    grid->addWidget(price_, 1, 4);

    grid->addWidget(mowLabel(QStringLiteral("Exchange"), body), 2, 0);
    grid->addWidget(mowValue(text([](const auto& r) { return r.exchangeName; }), body), 3, 0);
    grid->addWidget(mowLabel(QStringLiteral("Symbol"), body), 2, 1);
    grid->addWidget(mowValue(text([](const auto& r) { return r.symbolTitle; }), body), 3, 1);

    submit_ = new CustomButton(
        Qt::white, false,
        [this] {
            if (controller_ && controller_->initiateTrade(isBuy_)) closeWindow();
        },
        side, side, 14, QStringLiteral("Submit"));
    submit_->setFixedSize(210, 42);
    cancel_ = new CustomButton(
        Qt::white, false,
        [this] {
            if (controller_) controller_->update();
            closeWindow();
        },
        side, side, 14, QStringLiteral("Cancel"));
    cancel_->setFixedSize(210, 42);
    grid->addWidget(submit_, 3, 3, 1, 1);
    grid->addWidget(cancel_, 3, 4, 1, 1, Qt::AlignLeft);
    layout->addWidget(body);

    showCaption();
    QPointer<ModifyOrderWindow> self(this);
    c.isValidQty.listen(this, [self](bool) {
        if (self) self->showCaption();
    });
}

void ModifyOrderWindow::showCaption() {
    const bool valid = !controller_ || controller_->isValidQty();
    qtyLabel_->setText(valid ? quantityCaption : invalidCaption);
    qtyLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(captionColor(isBuy_, valid).name()));
}

bool ModifyOrderWindow::eventFilter(QObject* watched, QEvent* event) {
    if (controller_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        controller_->qtyFocus = event->type() == QEvent::FocusIn;
    return QWidget::eventFilter(watched, event);
}

void ModifyOrderWindow::closeWindow() {
    if (controller_) controller_->qtyFocus = false;
    WindowStack* stack = WindowStack::current();
    if (!stack) return;
    for (QWidget* w = this; w; w = w->parentWidget()) {
        if (stack->isOpen(w)) {
            stack->close(w);
            return;
        }
    }
}

namespace modifyOrderWindow {

QWidget* show(TradeListController& controller, bool isBuy) {
    popUpFunctions::Popup popup{.name = ModifyOrderWindow::title(isBuy), .tapOutsideCloses = true};
    if (controller.openedByPopup) popup.controller = typeid(TradeListController);
    return popUpFunctions::showPopup(new ModifyOrderWindow(controller, isBuy), std::move(popup));
}

}  // namespace modifyOrderWindow
