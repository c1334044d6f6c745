/*
 * Shows one pending order as a column of label and value lines and offers two actions on it, both
 * carried out by the list controller. The widgets are made on the first build; after that
 * showValues rewrites the texts and button states whenever the controller asks for a rebuild, its
 * selected order changes or a write starts or ends somewhere. The screen keeps no copy of the
 * order: it reads the selected one afresh each time and remembers just the id whose values are on
 * display. The popUpFunctions at the end put the screen into a popup and close such popups again.
 */
#include "ui/orders/TradeInfoPopUpScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/AppCore.h"
#include "core/WritesInFlight.h"
#include "model/DateFormats.h"
#include "model/NumText.h"
#include "ui/orders/TradeListController.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

using myTradeListModelClass::TradeData;

namespace {

const QColor tipBlue(0xFF2173FD);

// These helpers turn a missing value into an empty text, so a line without data stays blank and
// does not read as zero.
QString tipText(const std::optional<QString>& v) { return v.value_or(QString()); }
QString tipFixed(const std::optional<Num>& v) { return v ? numText::fixed2(*v) : QString(); }
QString tipPrice(const std::optional<Num>& v) { return v ? numText::price(*v) : QString(); }
// The side's price of the last quote as it came; 0.0 before any quote.
Num tipQuoted(const TradeData& t) {
    const auto& quote = t.scriptData.value();
    // An empty symbol marks a row that has had no quote yet; its bid and ask are not used then.
    if (quote.symbol.isEmpty()) return Num::real(t.currentPrice());
    // Only the exact text "buy" takes the ask; any other trade type takes the bid.
    return t.tradeType == QLatin1String("buy") ? quote.ask : quote.bid;
}

// Null when there is no AppCore or no profile is held; tradeInfo::buttons then hides both buttons.
const myUserListModelClass::UserData* tipProfile() {
    return AppCore::exists() ? AppCore::current().state().ownProfile.get() : nullptr;
}

}  // namespace

namespace tradeInfo {

// The reader functions run only when there is an order, so a null order can be passed to get the
// labels alone, as make does. The order of the entries is the order of the lines on screen, and
// showValues matches texts to lines by index, so the number of entries must not depend on the
// order.
std::vector<std::pair<QString, QString>> rows(const TradeData* o) {
    const auto v = [o](auto read) { return o ? read(*o) : QString(); };
    return {
        {QStringLiteral("Order Id"),
         v([](const TradeData& t) { return t.tradeId ? numText::asReceived(*t.tradeId) : QString(); })},
        {QStringLiteral("Exchange"), v([](const TradeData& t) { return tipText(t.exchangeName); })},
        {QStringLiteral("Symbol"), v([](const TradeData& t) { return tipText(t.symbolTitle); })},
        {QStringLiteral("Username"), v([](const TradeData& t) { return tipText(t.userName); })},
        {QStringLiteral("Order Type"), v([](const TradeData& t) { return tipText(t.orderTypeValue).toUpper(); })},
        {QStringLiteral("Qty"),
         v([](const TradeData& t) { return t.quantity ? numText::asReceived(*t.quantity) : QString(); })},
        {QStringLiteral("Rate"), v([](const TradeData& t) { return tipPrice(t.price); })},
        {QStringLiteral("Reference Price"), v([](const TradeData& t) { return numText::price(tipQuoted(t)); })},
        {QStringLiteral("Brokerage"), v([](const TradeData& t) { return tipFixed(t.brokerageAmount); })},
        {QStringLiteral("Order Timing"), v([](const TradeData& t) {
             return t.executionDateTime ? utilities::shortFullDateTime(*t.executionDateTime) : QString();
         })},
        {QStringLiteral("Device"), v([](const TradeData& t) { return tipText(t.orderMethod); })},
        {QStringLiteral("IP Address"), v([](const TradeData& t) { return tipText(t.ipAddress); })},
        {QStringLiteral("Device Id"), v([](const TradeData& t) { return tipText(t.deviceId); })},
        {QStringLiteral("Device Location"), QStringLiteral("Not Available")},
    };
}

Buttons buttons(const myUserListModelClass::UserData* profile) {
    if (!profile) return {};
    // A missing role counts as 0, which is neither 1 nor 2, so such a profile gets both buttons.
    const std::int64_t role = profile->role ? profile->role->toInt() : 0;
    // Role 1 gets Pending To Success without Modify. Role 2 never gets Modify, and gets Pending To
    // Success only when executePendingOrder is 1. Role 3, for example, gets both.
    return {.modify = role != 1 && role != 2,
            .pendingToSuccess = role != 2 || profile->executePendingOrder.value_or(0) == 1};
}

}  // namespace tradeInfo

TradeInfoPopUpScreen::TradeInfoPopUpScreen(PendingOrderListController& controller, QWidget* parent)
    : QWidget(parent), controller_(&controller) {
    // The screen is the connection's context, so rebuild signals stop reaching it once it is
    // destroyed.
    connect(&controller, &BaseController::rebuildRequested, this, [this] { build(); });
}

QWidget* TradeInfoPopUpScreen::headerViewContent() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("TradeInfoHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#TradeInfoHeader { background: white; border-bottom: 1px solid #9B9BAD; }"));
    header->setFixedHeight(50);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(10, 0, 10, 0);
    auto* logo = new QLabel(header);
    logo->setPixmap(assets::pixmap(assets::appMark, 30));
    auto* title = new QLabel(tradeInfo::title, header);
    title->setStyleSheet(QStringLiteral("color: #2173FD; font-size: 16px;"));
    auto* close = new QToolButton(header);
    close->setAutoRaise(true);
    close->setIcon(assets::pixmap(assets::close, 24, QColor(0xFFFF0000)));
    close->setIconSize(QSize(24, 24));
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    QPointer<QWidget> self(this);
    connect(close, &QToolButton::clicked, this, [self] {
        WindowStack* stack = WindowStack::current();
        if (!stack || !self) return;
        // The stack knows the window and not this content widget, so the walk goes up through the
        // parents until it meets one the stack has open. It returns right after closing that one
        // and does not read w again; with no open window among the parents the click does nothing.
        for (QWidget* w = self; w; w = w->parentWidget()) {
            if (stack->isOpen(w)) {
                stack->close(w);
                return;
            }
        }
    });
    closeIcon_ = close;
    row->addWidget(logo);
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(close);
    return header;
}

void TradeInfoPopUpScreen::make(PendingOrderListController& c) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(headerViewContent());

    auto* list = new QWidget;
    auto* lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    // Built from no order: just the labels are used here, and the values stay blank until
    // showValues fills them. Because the lines come from the same rows function, values_[i]
    // belongs to entry i there.
    const auto shown = tradeInfo::rows(nullptr);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto* line = new QWidget(list);
        line->setFixedHeight(38);
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, i % 2 == 0 ? QColor(0xFFFAFAFA) : QColor(0xFFEBECED));
        line->setPalette(palette);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(15, 0, 15, 0);
        auto* label = new QLabel(shown[i].first, line);
        label->setStyleSheet(QStringLiteral("color: grey;"));
        auto* value = new QLabel(line);
        // Without this QLabel would guess the format and could render a value that contains markup
        // as rich text; now it is shown as it is written.
        value->setTextFormat(Qt::PlainText);
        value->setStyleSheet(QStringLiteral("color: black;"));
        row->addWidget(label);
        row->addStretch(1);
        row->addWidget(value);
        labels_.push_back(label);
        values_.push_back(value);
        lines->addWidget(line);
    }
    lines->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    // Button presses, signals and the answer to the question can come after the controller or the
    // screen is gone, so the handlers hold QPointers and check them first.
    QPointer<PendingOrderListController> owner(&c);
    QPointer<TradeInfoPopUpScreen> self(this);
    modify_ = new CustomButton(
        tipBlue, false,
        [owner] {
            if (owner) owner->openModifyWindow();
        },
        QColor(Qt::white), QColor(Qt::white), 14, QStringLiteral("Modify Order"), {.buttonHeight = buttonHeight});
    modify_->setFixedSize(buttonWidth, buttonHeight);
    pendingToSuccess_ = new CustomButton(
        QColor(0xFFEBECED), false,
        [owner] {
            if (!owner) return;
            // The order is looked up at the moment of the press, not when the button was made, so
            // the press acts on the current selection.
            const TradeData* order = owner->selectedTrade();
            if (!order) return;
            const bool isBuy = order->tradeType == QLatin1String("buy");
            // While a write on the order is out, from any window, the press asks nothing: the API layer
            // refuses it unsent and says why.
            if (owner->isSelectedOrderBusy()) {
                owner->pendingToSuccessTrade(isBuy);
                return;
            }
            // The answer to the question comes through a callback, so what it needs is taken from
            // the order now: the key, the side and the line of text. The order pointer itself is
            // not carried along, since the list may change before the answer.
            const std::optional<qint64> key = PendingOrderListController::tradeKey(*order);
            // The price it goes at is the market's at Yes: the question quotes none.
            const QString named = owner->questionLine(*order) + QLatin1Char('\n') + tradeInfo::atMarketNote;
            popUpFunctions::closePendingTradeInfoPopup();
            // "Yes" acts on the order the question names.
            utilities::showPermissionDialog(tradeInfo::pendingToSuccessQuestion, named, {}, [owner, isBuy, key] {
                if (!owner) return;
                // pendingToSuccessTrade is given the side but no key, so the order has to be
                // selected again first; the selection may have moved while the question was open.
                owner->selectTrade(key);
                owner->pendingToSuccessTrade(isBuy);
            });
        },
        tipBlue, tipBlue, 14, QStringLiteral("Pending To Success"), {.buttonHeight = buttonHeight});
    pendingToSuccess_->setFixedSize(buttonWidth, buttonHeight);
    // Starts hidden; showValues decides on each refresh whether the line appears.
    gone_ = new QLabel(tradeInfo::noLongerPending, this);
    gone_->setObjectName(QStringLiteral("tradeInfoGone"));
    gone_->setAlignment(Qt::AlignCenter);
    gone_->setStyleSheet(QStringLiteral("color: #FF0000; padding-top: 8px;"));
    gone_->hide();
    layout->addWidget(gone_);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 10, 0, 10);
    buttons->addStretch(1);
    buttons->addWidget(modify_);
    // The gap is a hundredth of the host's width, but at least 8 pixels. A host 1920 wide gives
    // 19, one 600 wide would give 6 and so gets 8, and without a host the assumed 1280 gives 12.
    buttons->addSpacing(std::max(
        8, (WindowStack::current() && WindowStack::current()->host() ? WindowStack::current()->host()->width() : 1280) /
               100));
    buttons->addWidget(pendingToSuccess_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(&c, &PendingOrderListController::selectedOrderChanged, this, [self] {
        if (self) self->showValues();
    });
    // The signal is shared by the whole program, so a write sent from another window also updates
    // the spinner and the buttons here.
    connect(&WritesInFlight::shared(), &WritesInFlight::changed, this, [self] {
        if (self) self->showValues();
    });
}

void TradeInfoPopUpScreen::showValues() {
    PendingOrderListController* c = controller();
    if (!c) return;
    const TradeData* order = c->selectedTrade();
    const std::optional<qint64> selected = c->selectedTradeId();
    // An order that left the list stays shown as it last was, so the window still says which it was.
    const bool left = !order && selected && selected == shownOrder_;
    // Say order 57 is on display and leaves the list while still selected: order is null, selected
    // and shownOrder_ are both 57, and the old texts stay. If the selection is cleared, or moves
    // to an id that the list does not hold, the texts are rewritten for no order.
    if (!left) {
        const auto shown = tradeInfo::rows(order);
        for (std::size_t i = 0; i < shown.size() && i < values_.size(); ++i) values_[i]->setText(shown[i].second);
        // Reset when no order was found, so that an id whose values were never displayed is not
        // later taken for one that left the list.
        shownOrder_ = order ? selected : std::nullopt;
    }
    // Worked out on each refresh, so a profile that arrives or changes after the window opened
    // takes effect at the next one.
    const tradeInfo::Buttons rules = tradeInfo::buttons(tipProfile());
    modify_->setVisible(rules.modify);
    pendingToSuccess_->setVisible(rules.pendingToSuccess);
    // The buttons act on the selected order, so they are disabled while the list has none, even
    // when the old texts are still displayed.
    modify_->setEnabled(order != nullptr);
    pendingToSuccess_->setEnabled(order != nullptr);
    // The order shown left the list (executed, or cancelled elsewhere): the window says so.
    gone_->setVisible(!order && selected.has_value());
    // The two loading flags of the controller are split here: isViewLoading drives Modify Order
    // and isClearLoading drives Pending To Success.
    modify_->setLoading(c->isViewLoading());
    pendingToSuccess_->setLoading(c->isClearLoading() || c->isSelectedOrderBusy());
}

void TradeInfoPopUpScreen::build() {
    PendingOrderListController* c = controller();
    if (!c) return;
    // modify_ doubles as the mark that the widgets exist. A second make would add the lines again
    // and shift the index match with rows.
    if (modify_ == nullptr) make(*c);
    showValues();
}

namespace popUpFunctions {

QWidget* showPendingTradeInfoPopup() {
    if (!AppCore::exists()) return nullptr;
    // Has to be asked before registerController, which registers the controller and would make the
    // answer true in every case. The answer decides whether the controller belongs to this popup.
    const bool registeredBefore = AppCore::current().registry().isRegistered<TradeListController>();
    TradeListController* controller = registerController<TradeListController>();
    if (!registeredBefore) controller->openedByPopup = true;
    return showPendingTradeInfoPopup(*controller);
}

QWidget* showPendingTradeInfoPopup(PendingOrderListController& list) {
    auto* screen = new TradeInfoPopUpScreen(list);
    // The first build is called directly, so the widgets and texts are in place before the popup
    // is shown.
    screen->build();
    Popup popup{.name = tradeInfo::title,
                .width = Length::px(TradeInfoPopUpScreen::windowWidth),
                .height = Length::heightPercent(TradeInfoPopUpScreen::heightPercent),
                .box = {.white = true},
                .clearBarrier = true,
                .tapOutsideCloses = true,
                .kind = MainState::WindowKind::TradeInfo};
    // A controller registered for this window goes with it (and with the modify window it opens).
    if (list.openedByPopup) popup.controller = typeid(list);
    return showPopup(screen, std::move(popup));
}

void closePendingTradeInfoPopup() {
    // Several windows of this kind can be open, so the call is repeated until closeKind returns
    // false.
    if (WindowStack* stack = WindowStack::current())
        while (stack->closeKind(MainState::WindowKind::TradeInfo)) {
        }
}

}  // namespace popUpFunctions
