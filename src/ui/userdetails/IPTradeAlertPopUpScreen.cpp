/*
 * Builds an alert window in two steps. The constructor lays out the header and a stretch; the
 * first rebuild that finds the controller's count above `openedAt_` copies the alert into `shown_`
 * and puts the body between the two. The body and its user lines read that copy, never the
 * controller, so a later alert cannot change them.
 */
#include "ui/userdetails/IPTradeAlertPopUpScreen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/TextStyles.h"
#include "ui/userdetails/TradeAlertWindows.h"
#include "ui/widgets/CustomScrollBar.h"
#include "ui/widgets/WindowStack.h"

namespace {

// Wraps a column of lines in a frameless scroll area. The content follows the viewport's width, so
// with the horizontal bar off only the height can scroll.
QScrollArea* itaScroll(QWidget* inside, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership here, which is why callers create `inside` without a parent.
    scroll->setWidget(inside);
    // The body's own colour shows through.
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() turns this property on, so it has to be cleared after that call,
    // not before.
    inside->setAutoFillBackground(false);
    return scroll;
}

}  // namespace

IPTradeAlertPopUpScreen::IPTradeAlertPopUpScreen(std::uint64_t openedAt, QWidget* parent)
    : BaseView<IPTradeAlertPopUpController>(parent), openedAt_(openedAt) {
    setObjectName(QStringLiteral("ipTradeAlert"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(headerViewContent());
    // Holds the header at the top while no alert is shown; body() later inserts its frame ahead of
    // this stretch.
    layout->addStretch(1);
}

QWidget* IPTradeAlertPopUpScreen::headerViewContent() {
    return tradeAlertWindows::headerViewContent(
        IPTradeAlertPopUpController::windowTitle,
        [this] {
            // Its own window only; the controller goes with the last window of its kind.
            if (WindowStack* stack = WindowStack::current()) stack->close(this);
        },
        this);
}

QWidget* IPTradeAlertPopUpScreen::sheetList(const QString& label, const QString& value, int index) {
    return new tradeAlertWindows::SheetLine(label, value, index);
}

// Needs `shown_` to be set and `index` to lie within userWiseData. The line is made without a
// parent and gets one when body() adds it to the users' column.
QWidget* IPTradeAlertPopUpScreen::orderContent(int index) {
    const auto& entry = shown_->userWiseData.at(static_cast<std::size_t>(index));
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("alertUserLine"));
    line->setFixedHeight(tradeAlertWindows::userLineHeight);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(12, 0, 12, 0);
    auto* name = new QLabel(entry.userName.value_or(QString()), line);
    auto* quantity = new QLabel(tradeAlertWindows::quantityText(entry.totalQuantity), line);
    for (QLabel* label : {name, quantity}) {
        // Plain text keeps a user name that contains markup characters from being rendered as rich
        // text.
        label->setTextFormat(Qt::PlainText);
        label->setFont(arialRegular(13));
        label->setStyleSheet(QStringLiteral("color: black;"));
    }
    quantity->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(name, 1);
    row->addWidget(quantity);
    return line;
}

// Runs once, after vBuilder() has filled `shown_`, which it dereferences without a test. The
// frame's height is fixed, so long lists scroll inside it instead of stretching the window.
void IPTradeAlertPopUpScreen::body() {
    auto* area = new QFrame(this);
    area->setObjectName(QStringLiteral("alertBody"));
    area->setStyleSheet(tradeAlertWindows::bodyStyle());
    area->setFixedHeight(tradeAlertWindows::ipAlertBodyHeight);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(0);

    auto* lines = new QWidget;
    auto* lineColumn = new QVBoxLayout(lines);
    lineColumn->setContentsMargins(0, 0, 0, 0);
    lineColumn->setSpacing(0);
    lineColumn->addWidget(sheetList(QStringLiteral("Exchange"), shown_->exchangeName.value_or(QString()), 0));
    lineColumn->addWidget(sheetList(QStringLiteral("Symbol"), shown_->symbolTitle.value_or(QString()), 1));
    lineColumn->addWidget(sheetList(QStringLiteral("Qty"), tradeAlertWindows::quantityText(shown_->totalQuantity), 4));
    lineColumn->addStretch(1);
    // This list and the users' list below both have stretch 1, so they share evenly the height
    // that the top margin and the heading leave.
    column->addWidget(itaScroll(lines, area), 1);

    auto* heading = new QWidget(area);
    heading->setObjectName(QStringLiteral("alertUserHeading"));
    heading->setFixedHeight(tradeAlertWindows::lineHeight);
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(12, 0, 12, 0);
    auto* userName = new QLabel(QStringLiteral("UserName"), heading);
    auto* totalQty = new QLabel(QStringLiteral("TotalQty"), heading);
    for (QLabel* label : {userName, totalQty}) {
        label->setTextFormat(Qt::PlainText);
        label->setFont(poppinsSemiBold(13));
    }
    totalQty->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    headingRow->addWidget(userName, 1);
    headingRow->addWidget(totalQty);
    column->addWidget(heading);

    auto* users = new QWidget;
    users->setObjectName(QStringLiteral("alertUsers"));
    auto* userColumn = new QVBoxLayout(users);
    userColumn->setContentsMargins(0, 0, 0, 0);
    userColumn->setSpacing(0);
    // An alert without users adds no line, and the heading then stands above an empty list.
    for (int i = 0; i < static_cast<int>(shown_->userWiseData.size()); ++i) userColumn->addWidget(orderContent(i));
    userColumn->addStretch(1);
    column->addWidget(itaScroll(users, area), 1);

    body_ = area;
    // Index 1 lies between the header at 0 and the constructor's stretch. The cast holds because
    // the constructor installed a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, area);
}

void IPTradeAlertPopUpScreen::vBuilder() {
    IPTradeAlertPopUpController* c = controller();
    // The first alert after the opening is this window's; later ones belong to newer windows.
    if (shown_ || !c || c->alertCount <= openedAt_) return;
    // Must come before body(), which reads the copy. Once it is set, the guard above ends each
    // later rebuild. A window opened at count 3 passes the guard when the count reaches 4.
    shown_ = c->alert;
    body();
}
