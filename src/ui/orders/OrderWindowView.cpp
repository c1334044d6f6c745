#include "ui/orders/OrderWindowView.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/orders/OrderForm.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/StepField.h"

namespace orderWindowView {

namespace {

using Type = MarketWatchController::Type;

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

private:
    QLabel* caption(const QString& text, QWidget* parent, const QString& name);
    QWidget* labelled(QLabel* label, QWidget* field, QWidget* parent);
    QLabel* whiteBox(QWidget* parent, const QString& name);
    void refresh();
    void focusAfter(QWidget* current);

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
};

OrderWindowContent::OrderWindowContent(MarketWatchController& controller, bool isBuy) : c_(&controller), isBuy_(isBuy) {
    const AppColors colors;
    side_ = isBuy ? colors.primaryBlue : colors.red;
    other_ = isBuy ? colors.red : colors.primaryBlue;
    setObjectName(QStringLiteral("orderWindow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: logo, title and the close icon.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("orderWindowHeader"));
    header->setFixedHeight(40);
    auto* top = new QHBoxLayout(header);
    top->setContentsMargins(10, 0, 10, 0);
    top->setSpacing(8);
    auto* logo = new QLabel(header);
    logo->setObjectName(QStringLiteral("orderWindowLogo"));
    logo->setFixedSize(25, 25);
    logo->setPixmap(icons::pixmap(icons::Kind::App, 25, side_));
    top->addWidget(logo);
    auto* title = new QLabel(isBuy ? QStringLiteral("Buy Order") : QStringLiteral("Sell Order"), header);
    title->setObjectName(QStringLiteral("orderWindowTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(poppinsSemiBold(12));
    title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(side_.name()));
    top->addWidget(title);
    top->addStretch();
    auto* close = new QToolButton(header);
    close->setObjectName(QStringLiteral("orderWindowClose"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setFocusPolicy(Qt::NoFocus);
    close->setIcon(icons::pixmap(icons::Kind::Close, 18, colors.red));
    close->setIconSize(QSize(18, 18));
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(close, &QToolButton::clicked, this, [this] {
        if (c_) c_->closeOrderWindow();
    });
    top->addWidget(close);
    column->addWidget(header);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("orderWindowLine"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colors.borderGrey.name()));
    column->addWidget(line);

    auto* body = new QFrame(this);
    body->setObjectName(QStringLiteral("orderWindowBody"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("#orderWindowBody { background: %1; border-bottom-left-radius: 10px; "
                                       "border-bottom-right-radius: 10px; }")
                            .arg(side_.name()));
    auto* rowsLayout = new QVBoxLayout(body);
    rowsLayout->setContentsMargins(10, 10, 10, 12);
    rowsLayout->setSpacing(10);
    column->addWidget(body);

    // First row: client, order type, quantity, lot, price.
    auto* first = new QHBoxLayout;
    first->setSpacing(10);
    QWidget* client = controller.userListView(controller.selectedUser);
    client->setFixedSize(150, 30);
    first->addWidget(
        labelled(caption(QStringLiteral("Client Name"), body, QStringLiteral("clientCaption")), client, body));

    DropDownStyle typeStyle;
    typeStyle.width = 120;
    typeStyle.buttonHeight = 23;
    typeStyle.itemHeight = 25;
    typeStyle.buttonFont = poppinsRegular(10);
    typeStyle.itemFont = poppinsRegular(10);
    typeStyle.hintFont = poppinsRegular(10);
    typeStyle.hint = controller.ownRole() == 4 ? QStringLiteral("Order Type") : QStringLiteral("Market");
    QPointer<MarketWatchController> self = c_;
    auto* orderType = bindDropDown<Type>(
        controller.selectedOrderType, [self] { return self ? self->arrOrderType : std::vector<Type>(); },
        [](const Type& t) { return t.name.value_or(QString()); }, [](const Type& t) { return t.id.has_value(); },
        [self] {
            if (self) self->update();
        },
        typeStyle);
    orderType->setObjectName(QStringLiteral("orderTypeDropDown"));
    first->addWidget(
        labelled(caption(QStringLiteral("Order Type"), body, QStringLiteral("orderTypeCaption")), orderType, body));

    CustomTextField::Options qtyOptions;
    qtyOptions.isShowPrefix = false;
    qtyOptions.isShowSufix = false;
    qtyOptions.regex = QStringLiteral("[0-9]");
    qtyOptions.fontStyle = TextStyle{poppinsMedium(10), colors.black};
    qtyOptions.focusBorderColor = other_;
    qtyOptions.onChange = [self] {
        if (self) self->onQuantityEdited(self->qtyController());
    };
    quantity_ = new CustomTextField(&controller.qtyController, true, false, CustomTextField::KeyboardType::number,
                                    CustomTextField::InputAction::next, 10, QString(), qtyOptions, body);
    quantity_->setObjectName(QStringLiteral("quantityField"));
    quantity_->setFixedSize(80, 30);
    qtyCaption_ = caption(QStringLiteral("Quantity"), body, QStringLiteral("quantityCaption"));
    first->addWidget(labelled(qtyCaption_, quantity_, body));

    const NumberInputWithIncrementDecrementOwn::BoxDecoration stepBox{
        .color = colors.white, .borderColor = colors.white, .borderWidth = 1, .borderRadius = 4};
    StepFieldOptions lotOptions;
    lotOptions.min = 1;
    lotOptions.autovalidateMode = AutovalidateMode::disabled;
    const auto stepped = [self](double) {
        if (self) self->onLotStepped();
    };
    lotOptions.onIncrement = stepped;
    lotOptions.onDecrement = stepped;
    lot_ = new NumberInputWithIncrementDecrementOwn(&controller.lotController, 1, 1, true, {}, 12, 12, {}, stepBox,
                                                    lotOptions, body);
    lot_->setObjectName(QStringLiteral("lotStepper"));
    lot_->setFixedSize(80, 30);
    first->addWidget(labelled(caption(QStringLiteral("Lot"), body, QStringLiteral("lotCaption")), lot_, body));

    StepFieldOptions priceOptions;
    priceOptions.autovalidateMode = AutovalidateMode::disabled;
    priceOptions.enabled = !orderWindowPriceLocked(controller.selectedOrderType());
    price_ = new NumberInputWithIncrementDecrementOwn(&controller.priceController, 0.05,
                                                      orderForm::numberIn(controller.priceController()).value_or(0),
                                                      false, {}, 12, 12, {}, stepBox, priceOptions, body);
    price_->setObjectName(QStringLiteral("priceStepper"));
    price_->setFixedSize(150, 30);
    first->addWidget(labelled(caption(QStringLiteral("Price"), body, QStringLiteral("priceCaption")), price_, body));
    first->addStretch();
    rowsLayout->addLayout(first);

    // Second row: exchange, symbol and the two buttons.
    auto* second = new QHBoxLayout;
    second->setSpacing(10);
    exchange_ = whiteBox(body, QStringLiteral("exchangeBox"));
    second->addWidget(
        labelled(caption(QStringLiteral("Exchange"), body, QStringLiteral("exchangeCaption")), exchange_, body));
    symbol_ = whiteBox(body, QStringLiteral("symbolBox"));
    second->addWidget(
        labelled(caption(QStringLiteral("Symbol"), body, QStringLiteral("symbolCaption")), symbol_, body));

    CustomButtonOptions buttonLook;
    buttonLook.borderColor = other_;
    buttonLook.buttonHeight = 30;
    buttonLook.focusKey = true;
    buttonLook.focusShadowColor = QColor(0, 0, 0, 60);
    submit_ = new CustomButton(
        colors.primaryBlue, false,
        [self, isBuy] {
            if (self) self->submitOrder(isBuy);
        },
        colors.lightBlue, colors.white, 12, QStringLiteral("Submit"), buttonLook, body);
    submit_->setObjectName(QStringLiteral("submitButton"));
    submit_->setFixedSize(150, 30);
    cancel_ = new CustomButton(
        colors.white, false,
        [self] {
            if (self) self->closeOrderWindow();
        },
        colors.lightGrey, colors.black, 12, QStringLiteral("Cancel"), buttonLook, body);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setFixedSize(150, 30);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(submit_);
    buttons->addWidget(cancel_);
    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->setSpacing(4);
    buttonColumn->addStretch();
    buttonColumn->addLayout(buttons);
    second->addLayout(buttonColumn);
    second->addStretch();
    rowsLayout->addLayout(second);

    enterChain_ = {quantity_->editor(), lot_->lineEdit(), price_->lineEdit(), submit_};
    for (QWidget* w : std::initializer_list<QWidget*>{quantity_->editor(), lot_->lineEdit(), price_->lineEdit()})
        w->installEventFilter(this);
    submit_->installEventFilter(this);
    cancel_->installEventFilter(this);
    setTabOrder(client, orderType);
    setTabOrder(orderType, quantity_->editor());
    setTabOrder(quantity_->editor(), lot_->lineEdit());
    setTabOrder(lot_->lineEdit(), price_->lineEdit());
    setTabOrder(price_->lineEdit(), submit_);
    setTabOrder(submit_, cancel_);

    // Raising a focus handle asks for that element's focus.
    controller.submitFocus.listen(this, [this](bool on) {
        if (on && !submit_->hasFocus()) submit_->setFocus(Qt::OtherFocusReason);
    });
    controller.cancelFocus.listen(this, [this](bool on) {
        if (on && !cancel_->hasFocus()) cancel_->setFocus(Qt::OtherFocusReason);
    });
    controller.qtyFocus.listen(this, [this](bool on) {
        if (on && !quantity_->editorHasFocus()) quantity_->editor()->setFocus(Qt::OtherFocusReason);
    });
    connect(&controller, &BaseController::rebuildRequested, this, [this] { refresh(); });
    refresh();
}

QLabel* OrderWindowContent::caption(const QString& text, QWidget* parent, const QString& name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(poppinsMedium(10));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

QWidget* OrderWindowContent::labelled(QLabel* label, QWidget* field, QWidget* parent) {
    auto* cell = new QWidget(parent);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(label);
    column->addWidget(field);
    return cell;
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
    const bool valid = c_->isValidQty();
    qtyCaption_->setText(valid ? QStringLiteral("Quantity") : QStringLiteral("Invalid Qty"));
    qtyCaption_->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(valid ? QStringLiteral("white") : other_.name()));
    price_->setEnabled(!orderWindowPriceLocked(c_->selectedOrderType()));
    exchange_->setText(c_->selectedSymbolData ? c_->selectedSymbolData->exchange : QString());
    symbol_->setText(c_->orderScript() ? c_->orderScript()->symbol : QString());
}

void OrderWindowContent::focusAfter(QWidget* current) {
    for (std::size_t i = 0; i + 1 < enterChain_.size(); ++i) {
        if (enterChain_[i] != current) continue;
        for (std::size_t j = i + 1; j < enterChain_.size(); ++j) {
            if (enterChain_[j]->isEnabled()) {
                enterChain_[j]->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }
}

bool OrderWindowContent::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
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
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace

QWidget* build(MarketWatchController& controller, bool isBuy) { return new OrderWindowContent(controller, isBuy); }

}  // namespace orderWindowView
