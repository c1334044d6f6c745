/*
 * Builds the manual trade form and ties it to its controller. The widgets are made on the first
 * vBuilder() call, and refresh() then copies the controller's state into them on every call. In
 * the other direction, text boxes and drop-downs are bound to the controller's observables, and
 * buttons call its methods. The execution time is picked in two popups, date and then time, and
 * reaches the controller only when the second is confirmed. followFocus() and fitToWindow()
 * dereference the controls, so they must run after all the rows and buttons exist.
 */
#include "ui/orders/ManualOrderScreen.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "model/DateFormats.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/DropDowns.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/StepField.h"
#include "ui/widgets/UserTypeAhead.h"
#include "ui/widgets/WindowShare.h"
#include "ui/widgets/WindowStack.h"

namespace {

constexpr int manualOrderRowHeight = 40;
// Base for the last argument of the width calls in fitToWindow(): 30 % gives 384 for the column,
// 20 % gives 256 for a control and 15 % gives 192 for a side button.
constexpr int manualOrderFallbackWidth = 1280;

// Limits of the date calendar. Days before 2020 cannot be selected, while days after today can.
const QDate manualOrderFirstDay(2020, 1, 1);
const QDate manualOrderLastDay(3000, 1, 1);

DropDownStyle manualOrderDropDownStyle(const QString& hint) {
    DropDownStyle style;
    style.width = 250;
    style.buttonHeight = manualOrderRowHeight;
    style.menuMaxHeight = 250;
    style.itemHeight = 25;
    style.buttonFont = poppinsRegular(12);
    style.itemFont = poppinsRegular(12);
    style.hintFont = poppinsRegular(12);
    style.hint = hint;
    return style;
}

// The object name is separate from the label because both pickers have a button labelled "Cancel",
// and the names keep them apart.
QPushButton* manualOrderPickerButton(const QString& label, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setObjectName(name);
    button->setFont(poppinsMedium(12));
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(35);
    return button;
}

// A picker window over the main window that only its own buttons close.
QWidget* manualOrderPickerWindow(QWidget* content, const QString& name) {
    popUpFunctions::Popup popup;
    popup.name = name;
    popup.box = {.rounded = true, .white = true};
    popup.clearBarrier = false;
    popup.tapOutsideCloses = false;
    return popUpFunctions::showPopup(content, std::move(popup));
}

// The popup is found by its content widget, the same pointer that was given to showPopup().
// Without a current window stack the call does nothing.
void manualOrderClosePicker(QWidget* content) {
    if (WindowStack* stack = WindowStack::current()) stack->close(content);
}

}  // namespace

ManualOrderScreen::ManualOrderScreen(QWidget* parent) : BaseView(parent) {
    setObjectName(QStringLiteral("ManualOrderScreen"));
}

// If the form was never built, focusFollower_ is an empty connection and disconnect() simply
// returns false.
ManualOrderScreen::~ManualOrderScreen() {
    // The fields give up the focus as they go, after this view stopped being one.
    disconnect(focusFollower_);
}

// The first call needs a live controller, since the row builders take the addresses of its
// observables. A non-null column_ marks the form as built.
void ManualOrderScreen::vBuilder() {
    manualOrderController* c = controller();
    // Made once, so a rebuild keeps the fields' focus and caret.
    if (!column_) buildContent(c);
    refresh();
}

void ManualOrderScreen::buildContent(manualOrderController* c) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("manualOrderScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the page grow to the width of the viewport. Without it the page would stay at its size
    // hint and the stretches around the column would have no room to share.
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);

    auto* page = new QWidget;
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(0, 10, 0, 10);
    column_ = new QWidget(page);
    column_->setObjectName(QStringLiteral("manualOrderColumn"));
    // Equal stretches on both sides keep the fixed-width column centred, and the top alignment
    // stops it from floating to the middle of a tall window.
    pageLayout->addStretch();
    pageLayout->addWidget(column_, 0, Qt::AlignTop);
    pageLayout->addStretch();
    scroll->setWidget(page);

    auto* rows = new QVBoxLayout(column_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    // Each builder called here also stores its control in a member, which refresh(), followFocus()
    // and fitToWindow() use later. Leaving a row out would leave its pointer unset for them.
    rows->addWidget(row(QStringLiteral("User : "), userDetailsView(c)));
    rows->addWidget(row(QStringLiteral("Exchange : "), exchangeDetailView(c)));
    rows->addWidget(row(QStringLiteral("Script : "), scriptDetailView(c)));
    rows->addWidget(row(QStringLiteral("Qty : "), QuantityDetailsView(c)));
    rows->addWidget(row(QStringLiteral("Rate : "), rateDetailsView(c)));
    rows->addWidget(row(QStringLiteral("Lot : "), LotDetailsView(c)));
    rows->addWidget(row(QStringLiteral("Execution Time :"), timePickerView()));
    rows->addWidget(row(QStringLiteral("Is Brokerage Calculated Or Not : "), brokerageCalculatedRadioView()));
    rows->addWidget(row(QStringLiteral("Trade display for : "), typeDetailView(c)));
    rows->addWidget(row(QStringLiteral("Device ID : "), deviceIdDetailsView(c)));
    rows->addWidget(row(QStringLiteral("Device : "), deviceDetailsView(c)));
    rows->addWidget(row(QStringLiteral("IP Address : "), ipAddressDetailsView(c)));

    auto* sides = new QHBoxLayout;
    sides->setSpacing(10);
    sides->addStretch();
    sides->addWidget(buyBtnView(c));
    sides->addWidget(sellBtnView(c));
    sides->addStretch();
    rows->addSpacing(10);
    rows->addLayout(sides);
    rows->addWidget(clearBtnView(), 0, Qt::AlignHCenter);

    followFocus();
    // The follower is a child of this screen, so it goes with it. The direct call below sets the
    // first widths without waiting for the follower's callback.
    new windowShare::Follower(this, [this] { fitToWindow(); });
    fitToWindow();
}

// Puts a label and a control on one line. The label has the stretch and takes the spare width,
// wrapping if it is too long, while the control keeps its own width at the right edge.
QWidget* ManualOrderScreen::row(const QString& label, QWidget* control) {
    auto* line = new QWidget(column_);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(label, line);
    text->setTextFormat(Qt::PlainText);
    text->setFont(poppinsRegular(16));
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    control->setParent(line);
    // fitToWindow() finds the controls by this property, so a control added to the form without
    // row() would not get the shared width.
    control->setProperty("manualOrderControl", true);
    layout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    return line;
}

QWidget* ManualOrderScreen::userDetailsView(manualOrderController* c) {
    UserTypeAhead::Options options;
    options.hint = QStringLiteral("Search User");
    // Clear empties the name with the choice.
    QPointer<manualOrderController> owner(c);
    // Hands the address of the type-ahead's search text to the controller. The guard covers a
    // controller that is gone by the time the callback runs.
    options.userController = [owner](Observable<QString>* text) {
        if (owner) owner->userSearchController = text;
    };
    user_ = dropdownFunctions::userListDropDown(c->selectedUser, std::move(options));
    user_->setFixedHeight(manualOrderRowHeight);
    return user_;
}

QWidget* ManualOrderScreen::exchangeDetailView(manualOrderController* c) {
    using ExchangeData = manualOrderController::ExchangeData;
    QPointer<manualOrderController> self(c);
    DropDownStyle style = manualOrderDropDownStyle(QStringLiteral("Select Exchange"));
    // The search text lives in the controller and is shared by address, not copied, so the
    // controller can read and empty what was typed.
    style.searchText = &c->exchangeSearchController;
    style.searchHint = QStringLiteral("Search Exchange");
    style.searchIcon = assets::search;
    // The choices come from a callback, so exchanges that arrive after the form is built are seen
    // the next time it is asked. It returns a copy of the list, or an empty one once the
    // controller is gone.
    exchange_ = pickDropDown<ExchangeData>(
        c->selectedExchange, [self] { return self ? self->arrExchangeList : std::vector<ExchangeData>(); },
        [](const ExchangeData& e) { return e.name.value_or(QString()); },
        [](const ExchangeData& e) { return e.exchangeId.has_value(); },
        [self](const ExchangeData& picked) {
            if (self) self->onExchangePicked(picked);
        },
        std::move(style));
    exchange_->setObjectName(QStringLiteral("manualExchangeDropDown"));
    return exchange_;
}

QWidget* ManualOrderScreen::scriptDetailView(manualOrderController* c) {
    using GlobalSymbolData = manualOrderController::GlobalSymbolData;
    QPointer<manualOrderController> self(c);
    DropDownStyle style = manualOrderDropDownStyle(QString());
    style.searchText = &c->scriptSearchController;
    style.searchHint = QStringLiteral("Search Script");
    style.searchIcon = assets::search;
    // Works like the exchange drop-down, with one more callback at the end that reports whether
    // the script list is still loading. A symbol without a title gets an empty label, and a
    // missing controller counts as not loading.
    script_ = pickDropDown<GlobalSymbolData>(
        c->selectedSymbol, [self] { return self ? self->arrScriptList() : std::vector<GlobalSymbolData>(); },
        [](const GlobalSymbolData& s) { return s.symbolTitle.value_or(QString()); },
        [](const GlobalSymbolData& s) { return s.exchangeId.has_value(); },
        [self](const GlobalSymbolData& picked) {
            if (self) self->onSymbolPicked(picked);
        },
        std::move(style), [self] { return self && self->isScriptListLoading(); });
    script_->setObjectName(QStringLiteral("manualScriptDropDown"));
    return script_;
}

// Makes the text boxes of the form. The pattern decides two things at once: "[0-9]" for the
// quantity sets the filter and the number keyboard, while the empty pattern of the device ID
// leaves the filter unset and uses the text keyboard. The field is returned without a parent, and
// the caller places it.
CustomTextField* ManualOrderScreen::textBox(Observable<QString>* text, int maxLength, const QString& hint,
                                            const QString& name, const QString& pattern,
                                            std::function<void()> onChange) {
    CustomTextField::Options options;
    options.isShowPrefix = false;
    options.isShowSufix = false;
    options.fontStyle = TextStyle{poppinsRegular(12), AppColors().mainText};
    if (!pattern.isEmpty()) options.regex = pattern;
    options.onChange = std::move(onChange);
    auto* field = new CustomTextField(
        text, true, false,
        pattern.isEmpty() ? CustomTextField::KeyboardType::text : CustomTextField::KeyboardType::number,
        CustomTextField::InputAction::next, maxLength, hint, options);
    field->setObjectName(name);
    field->setFixedHeight(manualOrderRowHeight);
    return field;
}

// Stacks the error line above the field inside one box. The box, not the field, is what row()
// marks, so both get the control width together. The line stays in the layout when the quantity is
// valid and only its text is emptied.
QWidget* ManualOrderScreen::QuantityDetailsView(manualOrderController* c) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    invalidLine_ = new QLabel(box);
    invalidLine_->setObjectName(QStringLiteral("invalidQuantityLine"));
    invalidLine_->setFont(poppinsRegular(10));
    invalidLine_->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors().red.name()));
    layout->addWidget(invalidLine_);
    QPointer<manualOrderController> self(c);
    // Only typed edits run the quantity rule; texts the program sets do not.
    quantity_ = textBox(&c->qtyController, 10, QString(), QStringLiteral("manualQuantityField"),
                        QStringLiteral("[0-9]"), [self] {
                            // The rule gets the text from the observable that the field is bound
                            // to, not from the widget itself.
                            if (self) self->onQuantityEdited(self->qtyController());
                        });
    quantity_->setParent(box);
    layout->addWidget(quantity_);
    return box;
}

QWidget* ManualOrderScreen::rateDetailsView(manualOrderController* c) {
    // No change callback is passed, so typing a rate runs no rule from this screen; the text just
    // goes to priceController.
    rate_ = textBox(&c->priceController, 10, QStringLiteral("00.00"), QStringLiteral("manualRateField"),
                    QStringLiteral("[0-9.]"));
    return rate_;
}

QWidget* ManualOrderScreen::LotDetailsView(manualOrderController* c) {
    const AppColors colors;
    StepFieldOptions options;
    options.min = 1;
    options.autovalidateMode = AutovalidateMode::disabled;
    QPointer<manualOrderController> self(c);
    // Both directions share this handler. It drops the number it is given because onLotStepped()
    // takes no argument, and the stepper is already bound to lotController.
    const auto stepped = [self](double) {
        if (self) self->onLotStepped();
    };
    options.onIncrement = stepped;
    options.onDecrement = stepped;
    const NumberInputWithIncrementDecrementOwn::BoxDecoration box{
        .color = colors.white, .borderColor = QColor(0xFF9B9BAD), .borderWidth = 1, .borderRadius = 4};
    lot_ = new NumberInputWithIncrementDecrementOwn(&c->lotController, 1, 1, true, {}, 12, 12, {}, box, options);
    lot_->setObjectName(QStringLiteral("manualLotStepper"));
    lot_->setFixedHeight(manualOrderRowHeight);
    return lot_;
}

// Looks like a text box but is a button that starts the two pickers. Its text is set only in
// refresh(), so a newly chosen time shows after the next rebuild.
QWidget* ManualOrderScreen::timePickerView() {
    executionTime_ = new QPushButton;
    executionTime_->setObjectName(QStringLiteral("executionTimeBox"));
    executionTime_->setFixedHeight(manualOrderRowHeight);
    executionTime_->setFont(poppinsRegular(12));
    executionTime_->setIcon(assets::icon(assets::calendar, 18));
    executionTime_->setLayoutDirection(Qt::RightToLeft);
    executionTime_->setCursor(Qt::PointingHandCursor);
    executionTime_->setStyleSheet(
        QStringLiteral("QPushButton { background: white; border: 1px solid #9B9BAD; border-radius: 4px;"
                       " text-align: left; padding-left: 8px; }"));
    connect(executionTime_, &QPushButton::clicked, this, [this] { showDateSelectionPopUp(); });
    return executionTime_;
}

// Two flat buttons act as a radio pair. They hold no choice of their own: a click sends 1 for Yes
// or 2 for No to the controller, and refresh() draws the icons from what the controller then
// holds. Tapping No sends 2, which gives no_ the checked icon.
QWidget* ManualOrderScreen::brokerageCalculatedRadioView() {
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto choice = [this, box](const QString& label, std::int64_t option) {
        auto* button = new QPushButton(label, box);
        // Every label other than "Yes" gets the name "brokerageNo", so a third choice would need
        // its own name here.
        button->setObjectName(label == QStringLiteral("Yes") ? QStringLiteral("brokerageYes")
                                                             : QStringLiteral("brokerageNo"));
        button->setFont(poppinsRegular(12));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(20, 20));
        connect(button, &QPushButton::clicked, this, [this, option] {
            if (manualOrderController* c = controller()) c->onBrokerageTapped(option);
        });
        return button;
    };
    yes_ = choice(QStringLiteral("Yes"), 1);
    no_ = choice(QStringLiteral("No"), 2);
    layout->addWidget(yes_);
    layout->addWidget(no_);
    layout->addStretch();
    return box;
}

QWidget* ManualOrderScreen::typeDetailView(manualOrderController* c) {
    using Type = manualOrderController::Type;
    // The choices are read from the shared app state on each request, so the list is empty while
    // the constants are absent and fills once they are there. No controller method is called for a
    // pick; the binding to selectedTradeDisplayFor is enough.
    displayFor_ = bindDropDown<Type>(
        c->selectedTradeDisplayFor,
        [] {
            const auto& constants = AppCore::current().state().constants;
            return constants ? constants->manuallyTradeAddedFor : std::vector<Type>();
        },
        [](const Type& t) { return t.name.value_or(QString()); }, [](const Type& t) { return t.name.has_value(); }, {},
        manualOrderDropDownStyle(QStringLiteral("Select Trade display for")));
    displayFor_->setObjectName(QStringLiteral("tradeDisplayForDropDown"));
    return displayFor_;
}

QWidget* ManualOrderScreen::deviceIdDetailsView(manualOrderController* c) {
    deviceId_ = textBox(&c->deviceIdController, 50, QStringLiteral("Enter Device ID"), QStringLiteral("deviceIdField"));
    return deviceId_;
}

QWidget* ManualOrderScreen::deviceDetailsView(manualOrderController* c) {
    device_ = textBox(&c->deviceController, 50, QStringLiteral("Enter Device"), QStringLiteral("deviceField"));
    return device_;
}

QWidget* ManualOrderScreen::ipAddressDetailsView(manualOrderController* c) {
    // Fifteen characters hold the longest dotted IPv4 address, such as 255.255.255.255. Without a
    // pattern this is a plain text box, as the device boxes are.
    ipAddress_ =
        textBox(&c->ipAddressController, 15, QStringLiteral("Enter IP Address"), QStringLiteral("ipAddressField"));
    return ipAddress_;
}

CustomButton* ManualOrderScreen::buyBtnView(manualOrderController* c) {
    const AppColors colors;
    QPointer<manualOrderController> self(c);
    // The loading flag given here is only the starting value; refresh() updates it afterwards. Buy
    // and Sell call the same controller method and differ only in the argument, true for buy.
    buy_ = new CustomButton(colors.primaryBlue, c->isBuyLoading(),
                            [self] {
                                if (self) self->initiateManualTrade(true);
                            },
                            colors.lightBlue, Qt::white, 14, QStringLiteral("Buy"),
                            {.buttonHeight = qreal(manualOrderRowHeight)});
    buy_->setObjectName(QStringLiteral("manualBuyButton"));
    return buy_;
}

CustomButton* ManualOrderScreen::sellBtnView(manualOrderController* c) {
    const AppColors colors;
    QPointer<manualOrderController> self(c);
    sell_ = new CustomButton(colors.red, c->isSellLoading(),
                             [self] {
                                 if (self) self->initiateManualTrade(false);
                             },
                             colors.lightBlue, Qt::white, 14, QStringLiteral("Sell"),
                             {.buttonHeight = qreal(manualOrderRowHeight)});
    sell_->setObjectName(QStringLiteral("manualSellButton"));
    return sell_;
}

// Takes no controller, unlike the other two button builders, because the click looks up the
// current one.
CustomButton* ManualOrderScreen::clearBtnView() {
    const AppColors colors;
    clear_ = new CustomButton(colors.white, false,
                              [this] {
                                  if (manualOrderController* c = controller()) c->onClear();
                              },
                              colors.lightBlue, colors.primaryBlue, 14, QStringLiteral("Clear"),
                              {.borderColor = colors.primaryBlue, .buttonHeight = qreal(manualOrderRowHeight)});
    clear_->setObjectName(QStringLiteral("manualClearButton"));
    return clear_;
}

// Copies only the state that the widgets do not follow by themselves. The text boxes are left out
// because they are bound to the controller's observables. Before the form is built, or without a
// controller, nothing happens.
void ManualOrderScreen::refresh() {
    manualOrderController* c = controller();
    if (!c || !column_) return;
    invalidLine_->setText(c->isValidQuantity() ? QString() : invalidQuantity);
    executionTime_->setText(utilities::shortFullDateTime(c->executionTime()));
    // Exactly one icon is checked for option 1 or 2, and neither for another value. The "chosen"
    // property repeats the same state in a form that can be read from outside, as an icon cannot
    // be compared easily.
    yes_->setIcon(assets::icon(c->brokerageCalculatedOption() == 1 ? checkedAsset : uncheckedAsset, 20));
    no_->setIcon(assets::icon(c->brokerageCalculatedOption() == 2 ? checkedAsset : uncheckedAsset, 20));
    yes_->setProperty("chosen", c->brokerageCalculatedOption() == 1);
    no_->setProperty("chosen", c->brokerageCalculatedOption() == 2);
    buy_->setLoading(c->isBuyLoading());
    sell_->setLoading(c->isSellLoading());
    // These drop-downs get their lists through callbacks, so they are told to look again when the
    // controller's state has changed.
    exchange_->refresh();
    script_->refresh();
    displayFor_->refresh();
}

// Sets fixed widths as shares of the window. Buy and Sell each get the side width, while Clear
// spans the whole column. All three buttons must exist, so this cannot run before buildContent()
// has made them.
void ManualOrderScreen::fitToWindow() {
    const qreal columnWidth = windowShare::widthPercent(this, columnPercent, manualOrderFallbackWidth * 0.3);
    const qreal controlWidth = windowShare::widthPercent(this, controlPercent, manualOrderFallbackWidth * 0.2);
    const qreal sideWidth = windowShare::widthPercent(this, sideButtonPercent, manualOrderFallbackWidth * 0.15);
    column_->setFixedWidth(qRound(columnWidth));
    // The search has to be recursive, which is the default of findChildren(), because the controls
    // sit inside the line widgets and not directly under the column.
    for (QWidget* control : column_->findChildren<QWidget*>()) {
        if (control->property("manualOrderControl").toBool()) control->setFixedWidth(qRound(controlWidth));
    }
    buy_->setFixedWidth(qRound(sideWidth));
    sell_->setFixedWidth(qRound(sideWidth));
    clear_->setFixedWidth(qRound(columnWidth));
}

void ManualOrderScreen::followFocus() {
    // One application-wide signal serves every field. Each change of focus reads all eight flags
    // again, so the field that lost the focus and the one that gained it are updated in the same
    // pass.
    focusFollower_ = connect(qApp, &QApplication::focusChanged, this, [this] {
        manualOrderController* c = controller();
        if (!c) return;
        // The text fields are asked about their inner editor, since that is where the caret is;
        // the buttons below take the focus themselves.
        c->qtyFocus.set(quantity_->editorHasFocus());
        c->priceFocus.set(rate_->editorHasFocus());
        c->deviceIdFocus.set(deviceId_->editorHasFocus());
        c->deviceFocus.set(device_->editorHasFocus());
        c->ipAddressFocus.set(ipAddress_->editorHasFocus());
        c->buyFocus.set(buy_->hasFocus());
        c->sellFocus.set(sell_->hasFocus());
        c->clearFocus.set(clear_->hasFocus());
    });
}

// First step of picking the execution time. The calendar opens on today, not on the time already
// chosen, and the day picked is only passed on to the second step. Cancelling either step leaves
// the controller's time as it was.
QWidget* ManualOrderScreen::showDateSelectionPopUp() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("manualDatePicker"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(15, 15, 15, 15);
    auto* heading = new QLabel(QStringLiteral("Select Date"), content);
    heading->setFont(poppinsSemiBold(14));
    layout->addWidget(heading);
    auto* calendar = new QCalendarWidget(content);
    calendar->setObjectName(QStringLiteral("manualDateCalendar"));
    calendar->setDateRange(manualOrderFirstDay, manualOrderLastDay);
    calendar->setSelectedDate(QDate::currentDate());
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    layout->addWidget(calendar);
    auto* buttons = new QHBoxLayout;
    auto* cancel = manualOrderPickerButton(QStringLiteral("Cancel"), QStringLiteral("dateCancel"), content);
    auto* next = manualOrderPickerButton(QStringLiteral("Select Time"), QStringLiteral("selectTime"), content);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(next);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, content, [content] { manualOrderClosePicker(content); });
    // The picker is a window over the main window, so this screen may be gone before it is
    // answered. The guard then lets the picker close without opening the next one.
    QPointer<ManualOrderScreen> self(this);
    connect(next, &QPushButton::clicked, content, [self, content, calendar] {
        // The day is read before the close, because closing may delete the content and the
        // calendar with it.
        const QDate day = calendar->selectedDate();
        manualOrderClosePicker(content);
        if (self) self->showTimeSelectionPopUp(day);
    });
    return manualOrderPickerWindow(content, QStringLiteral("manualOrderDate"));
}

// Second step, with the day from the first held by value in the OK handler. The first popup is
// already closed by now, so Cancel here drops the day too and does not lead back to the calendar.
QWidget* ManualOrderScreen::showTimeSelectionPopUp(const QDate& date) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("manualTimePicker"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(15, 15, 15, 15);
    auto* heading = new QLabel(QStringLiteral("Select Time"), content);
    heading->setFont(poppinsSemiBold(14));
    layout->addWidget(heading);
    auto* time = new QTimeEdit(QTime::currentTime(), content);
    time->setObjectName(QStringLiteral("manualTimeEdit"));
    // Only the display is on a twelve-hour clock. QTime counts hours from 0 to 23, so 02:30 PM
    // reaches setExecutionTime() as hour 14 and minute 30. The seconds are not passed on.
    time->setDisplayFormat(QStringLiteral("hh:mm AP"));
    time->setFont(poppinsRegular(14));
    layout->addWidget(time);
    auto* buttons = new QHBoxLayout;
    auto* cancel = manualOrderPickerButton(QStringLiteral("Cancel"), QStringLiteral("timeCancel"), content);
    auto* ok = manualOrderPickerButton(QStringLiteral("OK"), QStringLiteral("timeOk"), content);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, content, [content] { manualOrderClosePicker(content); });
    QPointer<ManualOrderScreen> self(this);
    connect(ok, &QPushButton::clicked, content, [self, content, time, date] {
        // Read before the close for the same reason as the day. The controller is looked up only
        // after the screen is known to exist, and without one the choice is dropped.
        const QTime chosen = time->time();
        manualOrderClosePicker(content);
        if (!self) return;
        if (manualOrderController* c = self->controller()) c->setExecutionTime(date, chosen.hour(), chosen.minute());
    });
    return manualOrderPickerWindow(content, QStringLiteral("manualOrderTime"));
}
