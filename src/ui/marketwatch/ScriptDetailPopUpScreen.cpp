/*
 * Draws the market picture window as a column: header, pickers, then the body with depth cards and
 * price box. The header and the first picker line are made once and kept, the option pickers come
 * and go with the kind of exchange, and the body is made anew for each shown quote or change of
 * price liveness. All state comes from the controller: the pickers write the choices there, and
 * the window listens to the quote that results. The texts are worked out by scriptDetailContent,
 * so the code here only lays them out and colours them.
 */
#include "ui/marketwatch/ScriptDetailPopUpScreen.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstddef>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "net/PriceLiveness.h"
#include "ui/marketwatch/ScriptDetailContent.h"
#include "ui/marketwatch/WatchWindows.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/WindowStack.h"

namespace {

constexpr int scriptDetailHeaderHeight = 35;
constexpr int scriptDetailIconSize = 20;
constexpr int scriptDetailCardGap = 10;
constexpr int scriptDetailRightLabelWidth = 70;

QLabel* scriptDetailText(const QString& value, QWidget* parent, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                         const QColor& colour = QColor()) {
    auto* label = new QLabel(value, parent);
    // Plain text, since a label left to itself would guess at rich text and could take a name with
    // markup characters in it as formatting.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(align);
    // An invalid colour, the default, sets no style sheet, so the label keeps the colour it
    // inherits.
    if (colour.isValid()) label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexRgb)));
    return label;
}

// Puts a small caption above a field. The field is moved into the new box and is deleted with it,
// so the caller must not keep it as its own.
QWidget* scriptDetailCaptioned(const QString& caption, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel* label = scriptDetailText(caption, box);
    label->setObjectName(QStringLiteral("caption"));
    column->addWidget(label);
    field->setParent(box);
    column->addWidget(field);
    return box;
}

// `levels` lines at least, blank ones after the card's own, so the totals of both cards stand level.
QWidget* scriptDetailCard(const scriptDetailContent::DepthCard& card, std::size_t levels, const QColor& colour,
                          const QString& name, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The head: the side's name over the prices, "Order" centred, "Qty" at the right.
    column->addWidget(
        ScriptDetailPopUpScreen::bottomSheetList(card.head, QStringLiteral("Order"), QStringLiteral("Qty"), colour));
    for (const scriptDetailContent::DepthLine& line : card.lines)
        column->addWidget(ScriptDetailPopUpScreen::bottomSheetList(line.price, line.orders, line.quantity, colour));
    // With 5 bid levels and 3 offer levels, `levels` is 5 and the offer card gets 2 blank lines
    // here, while the bid card gets none.
    for (std::size_t i = card.lines.size(); i < levels; ++i) {
        auto* blank = new QWidget(frame);
        blank->setObjectName(QStringLiteral("blankLevel"));
        // An empty widget has no height of its own; it is given that of one line of text to stand
        // in for a level.
        blank->setFixedHeight(QFontMetrics(blank->font()).height());
        column->addWidget(blank);
    }
    column->addWidget(ScriptDetailPopUpScreen::bottomSheetList(QStringLiteral("Total"), QString(), card.total, colour));
    // Spare height goes below the total instead of spreading the lines apart.
    column->addStretch();
    return frame;
}

}  // namespace

// Only the empty column is made here; vBuilder fills it, since the content needs the controller.
ScriptDetailPopUpScreen::ScriptDetailPopUpScreen(QWidget* parent) : BaseView(parent) {
    setObjectName(QStringLiteral("ScriptDetailPopUpScreen"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(10, 0, 10, 10);
    column_->setSpacing(10);
}

QWidget* ScriptDetailPopUpScreen::headerViewContentForScriptDetail() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("headerViewContentForScriptDetail"));
    bar->setFixedHeight(scriptDetailHeaderHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* logo = new QLabel(bar);
    logo->setPixmap(assets::pixmap(assets::appMark, scriptDetailIconSize));
    row->addWidget(logo);
    // Empty for now, like the direction mark after it: buildBody fills both with each quote, so
    // the header itself need not be rebuilt.
    title_ = scriptDetailText(QString(), bar);
    title_->setObjectName(QStringLiteral("scriptDetailTitle"));
    row->addWidget(title_);
    direction_ = new QLabel(bar);
    direction_->setObjectName(QStringLiteral("scriptDetailDirection"));
    row->addWidget(direction_);
    row->addStretch();
    auto* close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("scriptDetailClose"));
    close->setAutoRaise(true);
    close->setIcon(QIcon(assets::pixmap(assets::close, scriptDetailIconSize, AppColors().red)));
    // The window's close hook does the rest.
    connect(close, &QToolButton::clicked, this, [this] {
        if (WindowStack* stack = WindowStack::current()) stack->close(this);
    });
    row->addWidget(close);
    return bar;
}

// One "label : value" line of the price box. The fixed label width makes the colons of a column
// stand under one another. The line is returned without a parent, so the caller has to put it in a
// layout, which then gives it an owner.
QWidget* ScriptDetailPopUpScreen::sheetList(const QString& label, const QString& value, int labelWidth,
                                            const QColor& valueColour) {
    const AppColors colours;
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("sheetList"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    QLabel* name = scriptDetailText(label, line, Qt::AlignLeft | Qt::AlignVCenter, colours.black);
    name->setObjectName(QStringLiteral("label"));
    name->setFixedWidth(labelWidth);
    row->addWidget(name);
    row->addWidget(scriptDetailText(QStringLiteral(":"), line, Qt::AlignLeft | Qt::AlignVCenter, colours.black));
    // No valid colour means the usual blue; buildBody passes grey only when the price is not live.
    QLabel* shown = scriptDetailText(value, line, Qt::AlignLeft | Qt::AlignVCenter,
                                     valueColour.isValid() ? valueColour : colours.primaryBlue);
    shown->setObjectName(QStringLiteral("value"));
    row->addWidget(shown, 1);
    return line;
}

// One line of a depth card, used for its head, its levels and its total alike. Equal stretches
// keep the three columns under one another over all those lines, and an empty text, as for the
// total's orders, still holds its column.
QWidget* ScriptDetailPopUpScreen::bottomSheetList(const QString& price, const QString& orders, const QString& quantity,
                                                  const QColor& colour) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("bottomSheetList"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    QLabel* p = scriptDetailText(price, line, Qt::AlignLeft | Qt::AlignVCenter, colour);
    p->setObjectName(QStringLiteral("price"));
    QLabel* o = scriptDetailText(orders, line, Qt::AlignCenter, colour);
    o->setObjectName(QStringLiteral("orders"));
    QLabel* q = scriptDetailText(quantity, line, Qt::AlignRight | Qt::AlignVCenter, colour);
    q->setObjectName(QStringLiteral("quantity"));
    row->addWidget(p, 1);
    row->addWidget(o, 1);
    row->addWidget(q, 1);
    return line;
}

// May run again on a window already built: the header and the listeners are guarded, the pickers
// refresh themselves, and the body is replaced. The header has to come first, because buildPickers
// inserts its widget at index 1, right below it.
void ScriptDetailPopUpScreen::vBuilder() {
    MarketWatchController* watch = controller();
    if (!watch) return;
    if (!header_) {
        header_ = headerViewContentForScriptDetail();
        column_->addWidget(header_);
    }
    if (!listening_) {
        // Set once for the window's life. Listening again at each build would rebuild the body
        // several times for a single quote.
        listening_ = true;
        // A new quote rebuilds the body alone, so prices coming in do not disturb an open menu or
        // the search text. The controller is looked up again on each call instead of being
        // captured, as it may be gone by then.
        watch->selectedScriptForF5.listen(this, [this](const MarketWatchController::QuotePtr&) {
            if (MarketWatchController* w = controller()) buildBody(*w);
        });
        // Prices stop being live with the stream, and come back one by one with their quotes.
        priceLiveness::follow(this, [this] {
            if (MarketWatchController* w = controller()) buildBody(*w);
        });
    }
    buildPickers(*watch);
    buildBody(*watch);
}

// Keeps the pickers in step with the chosen exchange. The first call makes the Exchange and Symbol
// line; later calls refresh what is there, and the option line is made or dropped only when the
// exchange's kind changes.
void ScriptDetailPopUpScreen::buildPickers(MarketWatchController& watch) {
    const bool forOptions = watch.selectedExchangeForF5().isCallPut;
    if (!pickers_) {
        // Exchange and Symbol stay for the window's life: the keyboard focus they hold survives
        // every refresh and every change of the exchange's kind.
        // The option drop-downs go on a line of their own under these: beside them the five would need
        // more than the window's width and cut one another.
        auto* rows = new QWidget(this);
        rows->setObjectName(QStringLiteral("scriptDetailPickers"));
        auto* lines = new QVBoxLayout(rows);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(8);
        auto* row = new QWidget(rows);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        lines->addWidget(row);
        DropDownButton* exchange = watch.exchangeTypeDropDownForF5();
        exchange->setObjectName(QStringLiteral("exchangeTypeDropDownForF5"));
        layout->addWidget(scriptDetailCaptioned(QStringLiteral("EXCHANGE"), exchange, row));
        layout->addWidget(scriptDetailCaptioned(QStringLiteral("SYMBOL"), watch.allScriptListDropDownForF5(), row));
        layout->addStretch();
        auto* alert = new QToolButton(row);
        alert->setObjectName(QStringLiteral("scriptDetailAddAlert"));
        alert->setAutoRaise(true);
        alert->setIcon(assets::icon(assets::bellPlus, scriptDetailIconSize));
        // The alert is set on the selected watch row's symbol, whatever this window shows.
        connect(alert, &QToolButton::clicked, row, [] { popUpFunctions::showAddAlertPopup(); });
        layout->addWidget(alert, 0, Qt::AlignBottom);
        pickers_ = rows;
        // Index 1 is right after the header, so the pickers stand above the body whether or not
        // one is there.
        column_->insertWidget(1, rows);
    } else {
        // Same drop-downs: they read their lists and choices again, and an open menu stays open.
        for (DropDownButton* button : pickers_->findChildren<DropDownButton*>()) button->refresh();
        // The same kind of exchange needs no other pickers. Going on would replace the option line
        // at each refresh and take an open menu or the focus with it.
        if (forOptions == pickersForOptions_) return;
    }
    if (optionPickers_) {
        // The focus in a drop-down that goes moves to Exchange, not out of the window.
        if (QWidget* focus = QApplication::focusWidget(); focus && optionPickers_->isAncestorOf(focus)) {
            if (auto* exchange = pickers_->findChild<DropDownButton*>(QStringLiteral("exchangeTypeDropDownForF5")))
                exchange->setFocus(Qt::OtherFocusReason);
        }
        // Not deleted at once: the pick that changed the exchange may still be running in one of them.
        optionPickers_->hide();
        optionPickers_->deleteLater();
        // Forgotten at once though the widget lives until the event loop deletes it, so that a
        // later call does not use it.
        optionPickers_ = nullptr;
    }
    // Recorded before the return below, so a change from options to another kind is remembered as
    // well and the next call compares with the right value.
    pickersForOptions_ = forOptions;
    if (!forOptions) return;
    // Made a child of pickers_, which is how the refresh loop above finds these three drop-downs
    // too.
    auto* options = new QWidget(pickers_);
    options->setObjectName(QStringLiteral("scriptDetailOptionPickers"));
    auto* layout = new QHBoxLayout(options);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(scriptDetailCaptioned(QStringLiteral("EXPIRY"), watch.expiryTypeDropDownForF5(), options));
    layout->addWidget(scriptDetailCaptioned(QStringLiteral("CE/PE"), watch.callPutTypeDropDownForF5(), options));
    layout->addWidget(
        scriptDetailCaptioned(QStringLiteral("Strike Price"), watch.strikePriceTypeDropDownForF5(), options));
    layout->addStretch();
    // The cast holds because the layout of pickers_ is the QVBoxLayout made in the first call;
    // change the two together.
    static_cast<QVBoxLayout*>(pickers_->layout())->addWidget(options);
    optionPickers_ = options;
}

// Updates the title and direction in place and replaces everything below the pickers. The shown
// quote is dereferenced unchecked, so selectedScriptForF5 must hold a record: openScriptDetail
// sets one before the window is made, and the close puts a blank quote there, not null. A quote
// with no symbol counts as live and keeps its normal colours.
void ScriptDetailPopUpScreen::buildBody(MarketWatchController& watch) {
    const scriptDetailContent::Quote& quote = *watch.selectedScriptForF5();
    const scriptDetailContent::Content content = scriptDetailContent::of(quote);
    // A picture of a price not live is drawn grey, as its watch row is.
    const bool live = quote.symbol.isEmpty() || watch.isPriceLive(quote.symbol);
    const QColor grey = QColor::fromRgba(notLiveGrey::onLight);
    if (title_) title_->setText(content.title);
    if (direction_) {
        direction_->setPixmap(
            assets::pixmap(content.isDown ? assets::triangleDown : assets::triangleUp, scriptDetailIconSize));
        // Keeps the direction as a readable word on the label, which the picture alone does not
        // give.
        direction_->setProperty("direction", content.isDown ? QStringLiteral("down") : QStringLiteral("up"));
    }
    if (body_) {
        // Deletion waits for the event loop; hidden, the old body takes no room in the column
        // meanwhile and does not show beside the new one.
        body_->hide();
        body_->deleteLater();
    }
    const AppColors colours;
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("ScriptDetailView"));
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The deeper side sets the number of lines for both cards, so their totals line up.
    const std::size_t levels = std::max(content.bid.lines.size(), content.offer.lines.size());
    row->addWidget(
        scriptDetailCard(content.bid, levels, live ? colours.primaryBlue : grey, QStringLiteral("bidCard"), body), 1);
    row->addSpacing(scriptDetailCardGap);
    row->addWidget(
        scriptDetailCard(content.offer, levels, live ? colours.red : grey, QStringLiteral("offerCard"), body), 1);
    row->addSpacing(scriptDetailCardGap);
    auto* box = new QFrame(body);
    box->setObjectName(QStringLiteral("priceBox"));
    box->setFrameShape(QFrame::Box);
    auto* columns = new QHBoxLayout(box);
    columns->setContentsMargins(8, 8, 8, 8);
    auto* left = new QVBoxLayout;
    // Invalid while the price is live, which makes sheetList fall back to its own blue.
    const QColor valueColour = live ? QColor() : grey;
    for (const scriptDetailContent::PriceLine& line : content.left)
        left->addWidget(sheetList(line.label, line.value, 80, valueColour));
    auto* right = new QVBoxLayout;
    for (const scriptDetailContent::PriceLine& line : content.right)
        right->addWidget(sheetList(line.label, line.value, scriptDetailRightLabelWidth, valueColour));
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    // Stretch 2 against 1 for each card: of 400 pixels left after the gaps, the box gets about 200
    // and each card about 100, if their contents fit.
    row->addWidget(box, 2);
    body_ = body;
    column_->addWidget(body);
    // At once, not by the layout's queued show: a paint between the two would draw the window without
    // its depth, and a reply handled in the same turn would leave it so until the next.
    body->show();
}
