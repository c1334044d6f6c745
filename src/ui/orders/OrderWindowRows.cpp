/*
 * Builds the shared pieces of the buy and sell order windows. A caller starts with frame, which
 * installs the window's layout and hands back the body and its column of rows; captions and fields
 * are then made separately, paired by labelled and added to those rows. Nothing here keeps state:
 * values live in the observables passed in, actions in the callbacks, and the widgets belong to
 * the parents they are given. After building, showQuantityCaption and focusFirstField act on
 * widgets the caller kept.
 */
#include "ui/orders/OrderWindowRows.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/orders/OrderForm.h"
#include "ui/orders/OrderTerms.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/StepField.h"

namespace orderWindowRows {

namespace {

NumberInputWithIncrementDecrementOwn::BoxDecoration owrStepBox() {
    const AppColors colors;
    return {.color = colors.white, .borderColor = colors.white, .borderWidth = 1, .borderRadius = 4};
}

}  // namespace

Frame frame(QWidget* window, const FrameLook& look, bool isBuy, const QColor& side, std::function<void()> onClose) {
    const AppColors colors;
    // Constructing the layout on `window` installs it there, so `window` must not have a layout
    // yet; a second call on the same widget would leave its new layout uninstalled.
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(window);
    header->setObjectName(look.prefix + QStringLiteral("Header"));
    header->setFixedHeight(look.headerHeight);
    auto* top = new QHBoxLayout(header);
    top->setContentsMargins(10, 0, 10, 0);
    top->setSpacing(8);
    auto* logo = new QLabel(header);
    logo->setObjectName(look.prefix + QStringLiteral("Logo"));
    logo->setFixedSize(look.logoSize, look.logoSize);
    logo->setPixmap(assets::pixmap(assets::appMark, look.logoSize, side));
    top->addWidget(logo);
    auto* title = new QLabel(isBuy ? QStringLiteral("Buy Order") : QStringLiteral("Sell Order"), header);
    title->setObjectName(look.prefix + QStringLiteral("Title"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(poppinsSemiBold(look.titleFontSize));
    title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(side.name()));
    top->addWidget(title);
    top->addStretch();
    auto* close = new QToolButton(header);
    close->setObjectName(look.prefix + QStringLiteral("Close"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setFocusPolicy(Qt::NoFocus);
    close->setIcon(assets::pixmap(assets::close, 18, colors.red));
    close->setIconSize(QSize(18, 18));
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    // `window` is the connection's context, so a callback that captures the window is not run once
    // the window is gone. Calling an empty std::function would throw, hence the check.
    QObject::connect(close, &QToolButton::clicked, window, [onClose = std::move(onClose)] {
        if (onClose) onClose();
    });
    top->addWidget(close);
    column->addWidget(header);

    if (look.underline) {
        auto* line = new QFrame(window);
        line->setObjectName(look.prefix + QStringLiteral("Line"));
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colors.borderGrey.name()));
        column->addWidget(line);
    }

    auto* body = new QFrame(window);
    const QString bodyName = look.prefix + QStringLiteral("Body");
    body->setObjectName(bodyName);
    body->setAttribute(Qt::WA_StyledBackground);
    // The id selector confines the fill and the rounded corners to the body; a bare rule would
    // also be applied to the labels and fields inside it. The selector must match the object name
    // set above.
    body->setStyleSheet(QStringLiteral("#%1 { background: %2; border-bottom-left-radius: 10px; "
                                       "border-bottom-right-radius: 10px; }")
                            .arg(bodyName, side.name()));
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(10, 10, 10, 12);
    rows->setSpacing(10);
    column->addWidget(body);
    return {body, rows};
}

QLabel* caption(const QString& text, const QString& name, int fontSize, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(poppinsMedium(fontSize));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

QWidget* labelled(QLabel* label, QWidget* field, QWidget* parent) {
    auto* cell = new QWidget(parent);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // addWidget moves the label and the field into `cell`, whatever parent they were built with,
    // so hiding or deleting the cell takes both along.
    column->addWidget(label);
    column->addWidget(field);
    return cell;
}

CustomTextField* quantityField(Observable<QString>& text, int fontSize, const QColor& focusBorder,
                               std::function<void()> onChange, QSize size, QWidget* parent) {
    CustomTextField::Options options;
    options.isShowPrefix = false;
    options.isShowSufix = false;
    options.regex = QStringLiteral("[0-9]");
    options.fontStyle = TextStyle{poppinsMedium(fontSize), AppColors().black};
    options.focusBorderColor = focusBorder;
    options.onChange = std::move(onChange);
    auto* field = new CustomTextField(&text, true, false, CustomTextField::KeyboardType::number,
                                      CustomTextField::InputAction::next, 10, QString(), options, parent);
    field->setObjectName(QStringLiteral("quantityField"));
    field->setFixedSize(size);
    return field;
}

NumberInputWithIncrementDecrementOwn* lotStepper(Observable<QString>& text, std::function<void()> onStepped, QSize size,
                                                 QWidget* parent) {
    StepFieldOptions options;
    options.min = 1;
    options.autovalidateMode = AutovalidateMode::disabled;
    // One wrapper serves both directions and drops the stepped value, so the callback gets no
    // number and must look the lot up itself, for instance in `text`. It is tied to the two step
    // actions only, not handed over as a handler for typed text.
    const auto stepped = [onStepped = std::move(onStepped)](double) {
        if (onStepped) onStepped();
    };
    options.onIncrement = stepped;
    options.onDecrement = stepped;
    auto* lot =
        new NumberInputWithIncrementDecrementOwn(&text, 1, 1, true, {}, 12, 12, {}, owrStepBox(), options, parent);
    lot->setObjectName(QStringLiteral("lotStepper"));
    lot->setFixedSize(size);
    return lot;
}

NumberInputWithIncrementDecrementOwn* priceStepper(Observable<QString>& text, bool enabled, QSize size,
                                                   QWidget* parent) {
    StepFieldOptions options;
    options.autovalidateMode = AutovalidateMode::disabled;
    options.enabled = enabled;
    // The start value is read from `text` once, here; when numberIn finds no number it is 0. From
    // 100 one step up gives 100.05. Unlike the lot, no minimum is set in the options.
    auto* price = new NumberInputWithIncrementDecrementOwn(&text, 0.05, orderForm::numberIn(text()).value_or(0), false,
                                                           {}, 12, 12, {}, owrStepBox(), options, parent);
    price->setObjectName(QStringLiteral("priceStepper"));
    price->setFixedSize(size);
    return price;
}

void showQuantityCaption(QLabel* caption, bool valid, const QString& invalidText, const QColor& other) {
    caption->setText(valid ? QStringLiteral("Quantity") : invalidText);
    // setStyleSheet replaces the whole sheet, so the transparent background is repeated each time;
    // with the colour alone the label would lose it. Calling this again with the same state
    // changes nothing visible.
    caption->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(valid ? QStringLiteral("white") : other.name()));
}

DropDownStyle typeStyle(int width, int buttonHeight, int fontSize, const QString& hint, const QColor& other) {
    DropDownStyle style;
    style.width = width;
    style.buttonHeight = buttonHeight;
    style.itemHeight = 25;
    style.buttonFont = poppinsRegular(fontSize);
    style.itemFont = poppinsRegular(fontSize);
    style.hintFont = poppinsRegular(fontSize);
    style.hint = hint;
    style.focusBorderColor = other;
    return style;
}

Buttons submitCancel(const QColor& body, const QColor& other, QSize size, std::function<void()> onSubmit,
                     std::function<void()> onCancel, QWidget* parent) {
    const AppColors colors;
    CustomButtonOptions look;
    look.borderColor = other;
    look.buttonHeight = size.height();
    look.focusKey = true;
    look.focusShadowColor = QColor(0, 0, 0, 60);
    // Copied once the shared settings are in, so Submit has the same ring and height as Cancel; an
    // option set on `look` after this line would reach Cancel alone.
    CustomButtonOptions submitLook = look;
    // On the buy window's blue body a blue Submit would show only its word.
    if (body == colors.primaryBlue) submitLook.outlineColor = colors.white;
    auto* submit = new CustomButton(colors.primaryBlue, false, std::move(onSubmit), colors.lightBlue, colors.white, 12,
                                    QStringLiteral("Submit"), submitLook, parent);
    submit->setObjectName(QStringLiteral("submitButton"));
    submit->setFixedSize(size);
    auto* cancel = new CustomButton(colors.white, false, std::move(onCancel), colors.lightGrey, colors.black, 12,
                                    QStringLiteral("Cancel"), look, parent);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setFixedSize(size);
    // This layout and the column below have no parent yet: the caller has to add the returned
    // column to a layout, which then owns both. The buttons already belong to `parent`.
    auto* pair = new QHBoxLayout;
    pair->setSpacing(10);
    pair->addWidget(submit);
    pair->addWidget(cancel);
    // The stretch keeps the pair level with the fields' bottom edge.
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addStretch();
    column->addLayout(pair);
    return {submit, cancel, column};
}

// Goes by the id, not the shown name. A type without an id gives an empty string, which equals
// neither constant, so it needs no price.
bool needsPrice(const Type& type) {
    const QString id = type.id.value_or(QString());
    return id == orderTerms::limit || id == orderTerms::stopLoss;
}

void focusFirstField(QWidget* quantity, QWidget* price, const Type& type) {
    // A disabled box cannot take the focus, so a limit order with a locked Price box starts at the
    // quantity.
    QWidget* first = needsPrice(type) && price->isEnabled() ? price : quantity;
    // As if tabbed into: a line edit then selects its text.
    first->setFocus(Qt::TabFocusReason);
}

}  // namespace orderWindowRows
