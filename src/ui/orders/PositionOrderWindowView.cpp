#include "ui/orders/PositionOrderWindowView.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "model/constantModelClass.h"
#include "ui/orders/OrderForm.h"
#include "ui/orders/PositionController.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/StepField.h"

namespace positionOrderWindowView {

namespace {

using PositionOrderType = constantModelClass::Type;

bool positionOrderIsMarket(const PositionOrderType& type) { return type.name == QStringLiteral("Market"); }

class PositionOrderContent : public QWidget {
public:
    PositionOrderContent(PositionController& controller, bool isBuy);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* caption(const QString& text, const QString& name);
    QWidget* labelled(QLabel* label, QWidget* field);
    CustomTextField* readOnlyBox(Observable<QString>& text, const QString& hint, const QString& name);
    DropDownButton* typeDropDown(Observable<PositionOrderType>& selection,
                                 std::vector<PositionOrderType> PositionController::*options, const QString& hint);
    void refresh();

    QPointer<PositionController> c_;
    QColor side_;
    QColor other_;
    QWidget* body_ = nullptr;
    QLabel* qtyCaption_ = nullptr;
    CustomTextField* quantity_ = nullptr;
    NumberInputWithIncrementDecrementOwn* price_ = nullptr;
    QWidget* validity_ = nullptr;
    CustomButton* submit_ = nullptr;
    CustomButton* cancel_ = nullptr;
};

PositionOrderContent::PositionOrderContent(PositionController& controller, bool isBuy) : c_(&controller) {
    const AppColors colors;
    side_ = isBuy ? colors.primaryBlue : colors.red;
    other_ = isBuy ? colors.red : colors.primaryBlue;
    setObjectName(QStringLiteral("positionOrderWindow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("positionOrderHeader"));
    header->setFixedHeight(41);
    auto* top = new QHBoxLayout(header);
    top->setContentsMargins(10, 0, 10, 0);
    top->setSpacing(8);
    auto* logo = new QLabel(header);
    logo->setObjectName(QStringLiteral("positionOrderLogo"));
    logo->setFixedSize(22, 22);
    logo->setPixmap(icons::pixmap(icons::Kind::App, 22, side_));
    top->addWidget(logo);
    auto* title = new QLabel(isBuy ? QStringLiteral("Buy Order") : QStringLiteral("Sell Order"), header);
    title->setObjectName(QStringLiteral("positionOrderTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(poppinsSemiBold(14));
    title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(side_.name()));
    top->addWidget(title);
    top->addStretch();
    auto* close = new QToolButton(header);
    close->setObjectName(QStringLiteral("positionOrderClose"));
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

    auto* body = new QFrame(this);
    body_ = body;
    body->setObjectName(QStringLiteral("positionOrderBody"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("#positionOrderBody { background: %1; border-bottom-left-radius: 10px; "
                                       "border-bottom-right-radius: 10px; }")
                            .arg(side_.name()));
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(10, 10, 10, 12);
    rows->setSpacing(10);
    column->addWidget(body);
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

    CustomTextField::Options qtyOptions;
    qtyOptions.isShowPrefix = false;
    qtyOptions.isShowSufix = false;
    qtyOptions.regex = QStringLiteral("[0-9]");
    qtyOptions.fontStyle = TextStyle{poppinsMedium(12), colors.black};
    qtyOptions.focusBorderColor = other_;
    qtyOptions.onChange = [self] {
        if (self) self->onQuantityEdited(self->qtyController());
    };
    quantity_ = new CustomTextField(&controller.qtyController, true, false, CustomTextField::KeyboardType::number,
                                    CustomTextField::InputAction::next, 10, QString(), qtyOptions, body);
    quantity_->setObjectName(QStringLiteral("quantityField"));
    quantity_->setFixedSize(100, 40);
    qtyCaption_ = caption(QStringLiteral("Quantity"), QStringLiteral("quantityCaption"));
    first->addWidget(labelled(qtyCaption_, quantity_));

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
    auto* lot = new NumberInputWithIncrementDecrementOwn(&controller.lotController, 1, 1, true, {}, 12, 12, {}, stepBox,
                                                         lotOptions, body);
    lot->setObjectName(QStringLiteral("lotStepper"));
    lot->setFixedSize(100, 40);
    first->addWidget(labelled(caption(QStringLiteral("Lot"), QStringLiteral("lotCaption")), lot));

    StepFieldOptions priceOptions;
    priceOptions.autovalidateMode = AutovalidateMode::disabled;
    priceOptions.enabled = !positionOrderIsMarket(controller.selectedOrderType());
    price_ = new NumberInputWithIncrementDecrementOwn(&controller.priceController, 0.05,
                                                      orderForm::numberIn(controller.priceController()).value_or(0),
                                                      false, {}, 12, 12, {}, stepBox, priceOptions, body);
    price_->setObjectName(QStringLiteral("priceStepper"));
    price_->setFixedSize(210, 40);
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
    validity_ = labelled(caption(QStringLiteral("Validity"), QStringLiteral("validityCaption")), validity);
    second->addWidget(validity_);

    CustomButtonOptions buttonLook;
    buttonLook.borderColor = other_;
    buttonLook.buttonHeight = 42;
    buttonLook.focusKey = true;
    buttonLook.focusShadowColor = QColor(0, 0, 0, 60);
    submit_ = new CustomButton(
        colors.primaryBlue, false,
        [self, isBuy] {
            if (self) self->initiateTrade(isBuy);
        },
        colors.lightBlue, colors.white, 12, QStringLiteral("Submit"), buttonLook, body);
    submit_->setObjectName(QStringLiteral("submitButton"));
    submit_->setFixedSize(210, 42);
    cancel_ = new CustomButton(
        colors.white, false,
        [self] {
            if (self) self->cancelOrderWindow();
        },
        colors.lightGrey, colors.black, 12, QStringLiteral("Cancel"), buttonLook, body);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setFixedSize(210, 42);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    auto* pair = new QHBoxLayout;
    pair->setSpacing(10);
    pair->addWidget(submit_);
    pair->addWidget(cancel_);
    buttons->addLayout(pair);
    second->addLayout(buttons);
    second->addStretch();
    rows->addLayout(second);

    quantity_->editor()->installEventFilter(this);
    submit_->installEventFilter(this);
    cancel_->installEventFilter(this);
    controller.submitFocus.listen(this, [this](bool on) {
        if (on && !submit_->hasFocus()) submit_->setFocus(Qt::OtherFocusReason);
    });
    controller.cancelFocus.listen(this, [this](bool on) {
        if (on && !cancel_->hasFocus()) cancel_->setFocus(Qt::OtherFocusReason);
    });
    connect(&controller, &BaseController::rebuildRequested, this, [this] { refresh(); });
    refresh();
}

QLabel* PositionOrderContent::caption(const QString& text, const QString& name) {
    auto* label = new QLabel(text, body_);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(poppinsMedium(12));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

QWidget* PositionOrderContent::labelled(QLabel* label, QWidget* field) {
    auto* cell = new QWidget(body_);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(label);
    column->addWidget(field);
    return cell;
}

CustomTextField* PositionOrderContent::readOnlyBox(Observable<QString>& text, const QString& hint,
                                                   const QString& name) {
    CustomTextField::Options options;
    options.isShowPrefix = false;
    options.isShowSufix = false;
    options.fontStyle = TextStyle{poppinsMedium(12), AppColors().black};
    auto* box = new CustomTextField(&text, false, false, CustomTextField::KeyboardType::text,
                                    CustomTextField::InputAction::none, 100, hint, options, body_);
    box->setObjectName(name);
    box->setFixedSize(210, 40);
    return box;
}

DropDownButton* PositionOrderContent::typeDropDown(Observable<PositionOrderType>& selection,
                                                   std::vector<PositionOrderType> PositionController::*options,
                                                   const QString& hint) {
    DropDownStyle style;
    style.width = 210;
    style.buttonHeight = 40;
    style.itemHeight = 25;
    style.buttonFont = poppinsRegular(12);
    style.itemFont = poppinsRegular(12);
    style.hintFont = poppinsRegular(12);
    style.hint = hint;
    QPointer<PositionController> self = c_;
    return bindDropDown<PositionOrderType>(
        selection, [self, options] { return self ? (*self).*options : std::vector<PositionOrderType>(); },
        [](const PositionOrderType& t) { return t.name.value_or(QString()); },
        [](const PositionOrderType& t) { return t.id.has_value(); },
        [self] {
            if (self) self->update();
        },
        style);
}

void PositionOrderContent::refresh() {
    if (!c_) return;
    const bool valid = c_->isValidQty();
    qtyCaption_->setText(valid ? QStringLiteral("Quantity") : QStringLiteral("Invalid Quantity"));
    qtyCaption_->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(valid ? QStringLiteral("white") : other_.name()));
    const bool market = positionOrderIsMarket(c_->selectedOrderType());
    price_->setEnabled(!market);
    validity_->setVisible(market);
}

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

QWidget* build(PositionController& controller, bool isBuy) { return new PositionOrderContent(controller, isBuy); }

}  // namespace positionOrderWindowView
