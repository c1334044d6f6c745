/*
 * Shows one bulk-trade alert as a short list of lines under a title bar. The constructor builds
 * only the header, and vBuilder() waits for the controller's alert count to pass openedAt_. It
 * then copies the alert into shown_ and lets body() build the lines once. From then on the window
 * depends on its own copy, so later alerts do not alter it.
 */
#include "ui/userdetails/SuperAdminTradePopUpScreen.h"

#include <QFrame>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/userdetails/TradeAlertWindows.h"
#include "ui/widgets/WindowStack.h"

SuperAdminTradePopUpScreen::SuperAdminTradePopUpScreen(std::uint64_t openedAt, QWidget* parent)
    : BaseView<SuperAdminTradePopUpController>(parent), openedAt_(openedAt) {
    setObjectName(QStringLiteral("tradeDetailsAlert"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(headerViewContent());
    // The stretch keeps the header at the top while there is no body yet.
    layout->addStretch(1);
}

QWidget* SuperAdminTradePopUpScreen::headerViewContent() {
    return tradeAlertWindows::headerViewContent(
        SuperAdminTradePopUpController::windowTitle,
        [this] {
            if (WindowStack* stack = WindowStack::current()) stack->close(this);
        },
        this);
}

QWidget* SuperAdminTradePopUpScreen::sheetList(const QString& label, const QString& value, int index,
                                               bool isUnderline) {
    std::function<void()> tap;
    // Only underlined lines get a tap handler; for the others the empty function is passed on.
    if (isUnderline) {
        QPointer<SuperAdminTradePopUpScreen> self(this);
        tap = [self] {
            // The alert is read at tap time from this window's copy, so the Trades window opens on
            // what is displayed here and not on the controller's newest alert.
            if (self && self->shown_) SuperAdminTradePopUpController::redirectTradeScreen(*self->shown_);
        };
    }
    return new tradeAlertWindows::SheetLine(label, value, index, std::move(tap));
}

void SuperAdminTradePopUpScreen::body() {
    auto* area = new QFrame(this);
    area->setObjectName(QStringLiteral("alertBody"));
    area->setStyleSheet(tradeAlertWindows::bodyStyle());
    area->setFixedHeight(tradeAlertWindows::tradeDetailsBodyHeight);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    // Created without a parent because the scroll area takes ownership in setWidget().
    auto* lines = new QWidget;
    auto* lineColumn = new QVBoxLayout(lines);
    lineColumn->setContentsMargins(0, 0, 0, 0);
    lineColumn->setSpacing(0);
    using tradeAlertWindows::quantityText;
    // The third argument is the line's position from the top and has to stay in step with the
    // order of these calls.
    lineColumn->addWidget(sheetList(QStringLiteral("Exchange"), shown_->exchangeName.value_or(QString()), 0));
    lineColumn->addWidget(sheetList(QStringLiteral("Symbol"), shown_->symbolTitle.value_or(QString()), 1, true));
    lineColumn->addWidget(sheetList(QStringLiteral("Total Buy Qty"), quantityText(shown_->buyTotalQuantity), 2));
    lineColumn->addWidget(sheetList(QStringLiteral("Total Sell Qty"), quantityText(shown_->sellTotalQuantity), 3));
    lineColumn->addWidget(sheetList(QStringLiteral("Total Qty"), quantityText(shown_->totalQuantity), 4));
    lineColumn->addStretch(1);
    auto* scroll = new QScrollArea(area);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(lines);
    // Neither the viewport nor the lines paint a background of their own, which lets the styling
    // of the body frame show through.
    scroll->viewport()->setAutoFillBackground(false);
    lines->setAutoFillBackground(false);
    column->addWidget(scroll);
    // The layout holds the header at 0 and the stretch at 1, so inserting at 1 puts the body
    // between them.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, area);
}

void SuperAdminTradePopUpScreen::vBuilder() {
    SuperAdminTradePopUpController* c = controller();
    // With openedAt_ at 4, a count of 4 shows nothing and a count of 5 builds the body. At 6
    // shown_ is already set, so the window stays as it is.
    if (shown_ || !c || c->alertCount <= openedAt_) return;
    // Has to come before body(), which dereferences shown_ for its texts.
    shown_ = c->alert;
    body();
}
