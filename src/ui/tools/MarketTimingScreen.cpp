/*
 * Shows the exchange picker and the Search button, and under them either a message or the month
 * calendar with the rows of the selected day. vBuilder creates the widgets on its first run and on
 * later runs brings them up to date from the controller. The calendar paints from the controller's
 * month, selection, schedule and holidays, and turns mouse input into calls back to it; the press
 * point is the one thing it remembers between mouse events. showMarketTimingPopup registers the
 * controller before it builds the view.
 */
#include "ui/tools/MarketTimingScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

namespace {

// Blue marks the selected day, the rows of an open day and an arrow that can move; grey marks
// today, the neighbouring months and an arrow at the end of the range. Green is a trading day, red
// a closed one.
const QColor mtBlue(0xFF2173FD);
const QColor mtGrey(0xFF9B9BAD);
const QColor mtGreen(0xFF4CAF50);
const QColor mtRed(0xFFFF0000);

constexpr int mtDragMonth = 40;  // a sideways drag this long moves a month

}  // namespace

MarketTimingCalendar::MarketTimingCalendar(MarketTimingController& controller, QWidget* parent)
    : QWidget(parent), c_(controller) {
    setObjectName(QStringLiteral("marketTimingCalendar"));
    setFixedSize(side, side);
}

// Gives the colour of the day's number and, where the day stands out, the colour of the circle
// behind it. Which look wins when several apply is settled in markOf.
MarketTimingCalendar::CellLook MarketTimingCalendar::lookOf(const QDate& day) const {
    using marketTimingDays::Mark;
    switch (marketTimingDays::markOf(day, c_.shownMonth, c_.selectedDate.date(), c_.today(), c_.timingList,
                                     c_.holidayList)) {
        case Mark::OtherMonth:
            return {mtGrey, std::nullopt};
        case Mark::Selected:
            return {Qt::white, mtBlue};
        case Mark::Today:
            return {Qt::white, mtGrey};
        case Mark::Trading:
            return {mtGreen, std::nullopt};
        // Leaves the switch for the red look after it, which also gives the function a return on
        // its last path.
        case Mark::Closed:
            break;
    }
    return {mtRed, std::nullopt};
}

// Painting and clicking both take a day's place from here, so they cannot drift apart. A day that
// is not on the shown page gets a null rectangle, which contains no point.
QRect MarketTimingCalendar::cellRect(const QDate& day) const {
    const std::vector<QDate> page = marketTimingDays::monthPage(c_.shownMonth);
    const auto at = std::find(page.begin(), page.end(), day);
    if (at == page.end()) return {};
    const int index = static_cast<int>(at - page.begin());
    // A page holds whole weeks, four to six of them, so the row height changes with the month
    // while the column width stays.
    const int weeks = static_cast<int>(page.size()) / 7;
    const int top = headerHeight + weekdayHeight;
    const int w = width() / 7;
    const int h = (height() - top) / weeks;
    // The page runs row by row from Sunday: index 16 is column 2 of row 2, both counted from 0.
    // Pixels left over by the integer divisions stay empty at the right and bottom.
    return {(index % 7) * w, top + (index / 7) * h, w, h};
}

// The two arrows are 28 px squares with 8 px between them, and the right one ends 12 px before the
// edge. They are hit areas as well as drawing areas.
QRect MarketTimingCalendar::leftArrowRect() const { return {width() - 76, 8, 28, 28}; }
QRect MarketTimingCalendar::rightArrowRect() const { return {width() - 40, 8, 28, 28}; }

void MarketTimingCalendar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = isDarkModeNow() ? QColor(0xFFF0F0F0) : QColor(0xFF303535);
    // Header: the month at the left, the two arrows at the right.
    p.setPen(ink);
    p.setFont(poppinsSemiBold(16));
    // The title's space ends at width() - 88, which is 12 px before the left arrow.
    p.drawText(QRect(12, 0, width() - 100, headerHeight), Qt::AlignVCenter | Qt::AlignLeft, c_.monthTitle);
    const marketTimingDays::Range range = c_.range();
    // Draws two strokes that meet at the tip. With `left`, d is 4, so the tip lies 4 px left of
    // the middle; -4 mirrors it. `enabled` changes the colour alone: a click on a grey arrow still
    // reaches showMonth, whose clamp keeps the month.
    const auto arrow = [&p](const QRect& r, bool left, bool enabled) {
        p.setPen(QPen(enabled ? mtBlue : mtGrey, 2));
        const QPoint mid = r.center();
        const int d = left ? 4 : -4;
        p.drawLine(mid + QPoint(d, -7), mid + QPoint(-d, 0));
        p.drawLine(mid + QPoint(-d, 0), mid + QPoint(d, 7));
    };
    arrow(leftArrowRect(), true, c_.shownMonth > range.firstMonth);
    arrow(rightArrowRect(), false, c_.shownMonth < range.lastMonth);
    // SUN .. SAT.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    p.setFont(poppinsMedium(11));
    p.setPen(ink);
    const int w = width() / 7;
    for (int i = 0; i < 7; ++i) {
        // Qt counts Monday as 1 and Sunday as 7, while the columns start with Sunday: column 0
        // takes 7, and columns 1 to 6 match Qt's numbers. The order must stay that of monthPage.
        const int weekday = i == 0 ? 7 : i;
        p.drawText(QRect(i * w, headerHeight, w, weekdayHeight), Qt::AlignCenter,
                   english.dayName(weekday, QLocale::ShortFormat).toUpper());
    }
    p.setFont(poppinsMedium(13));
    for (const QDate& day : marketTimingDays::monthPage(c_.shownMonth)) {
        const QRect cell = cellRect(day);
        const CellLook look = lookOf(day);
        if (look.circle) {
            // The smaller side sets the radius so that the circle fits the cell with 3 px to
            // spare: a cell of 40 by 50 gives 17.
            const int r = std::min(cell.width(), cell.height()) / 2 - 3;
            p.setPen(Qt::NoPen);
            p.setBrush(*look.circle);
            // QRect::center() is a whole pixel: in a cell 41 px wide it is 20, while the middle
            // lies at 20.5. The half pixel makes up for that.
            p.drawEllipse(cell.center() + QPointF(0.5, 0.5), r, r);
        }
        // The circle was drawn without a pen, so the pen has to be set again before the number.
        p.setPen(look.text);
        p.drawText(cell, Qt::AlignCenter, QString::number(day.day()));
    }
}

void MarketTimingCalendar::mousePressEvent(QMouseEvent* event) { pressAt_ = event->position().toPoint(); }

void MarketTimingCalendar::mouseReleaseEvent(QMouseEvent* event) {
    // A release without a press remembered from this widget does nothing.
    if (!pressAt_) return;
    const QPoint from = *pressAt_;
    const QPoint to = event->position().toPoint();
    pressAt_.reset();
    const int dx = to.x() - from.x();
    // The drag is tested before the arrows and days, so a drag that starts or ends on one of them
    // moves a single month and picks nothing. Pressing at x 200 and releasing at 150 gives -50,
    // the next month; a move of 39 px still counts as a click.
    if (std::abs(dx) >= mtDragMonth) {
        // Dragged leftwards shows the next month, as turning a page.
        if (dx < 0)
            c_.nextMonth();
        else
            c_.previousMonth();
        return;
    }
    if (leftArrowRect().contains(to)) {
        c_.previousMonth();
        return;
    }
    if (rightArrowRect().contains(to)) {
        c_.nextMonth();
        return;
    }
    // Days of the neighbouring months can be clicked too. selectDay refuses those outside the
    // range and does not turn the page, so a picked neighbouring day keeps its grey look while its
    // rows appear below.
    for (const QDate& day : marketTimingDays::monthPage(c_.shownMonth)) {
        if (cellRect(day).contains(to)) {
            c_.selectDay(day);
            return;
        }
    }
}

MarketTimingScreen::MarketTimingScreen(QWidget* parent) : BaseView(parent) {
    // The style sheet set in vBuilder finds the window by this name, so the two must change
    // together.
    setObjectName(QStringLiteral("MarketTimingScreen"));
}

QWidget* MarketTimingScreen::exchangeDropDownView(MarketTimingController& c) {
    DropDownStyle style;
    style.width = 220;
    style.buttonHeight = 48;
    style.boxHeight = 48;
    style.menuMaxHeight = 300;
    style.buttonFont = poppinsMedium(12);
    style.itemFont = poppinsMedium(12);
    style.hintFont = poppinsMedium(12);
    style.hint = QStringLiteral("Select Exchange");
    // The callbacks below hold the controller weakly: once it is deleted, the list comes back
    // empty and a pick does nothing.
    QPointer<MarketTimingController> owner(&c);
    picker_ = pickDropDown<MarketTimingController::ExchangeData>(
        c.selectedExchange,
        [owner] { return owner ? owner->exchangeList : std::vector<MarketTimingController::ExchangeData>(); },
        [](const MarketTimingController::ExchangeData& e) { return e.name.value_or(QString()); },
        [](const MarketTimingController::ExchangeData& e) { return e.exchangeId.has_value(); },
        [owner](const MarketTimingController::ExchangeData& e) {
            if (owner) owner->onExchangePicked(e);
        },
        std::move(style));
    picker_->setObjectName(QStringLiteral("marketTimingExchange"));
    return picker_;
}

QWidget* MarketTimingScreen::customCalender(MarketTimingController& c) {
    calendarBlock_ = new QWidget(this);
    calendarBlock_->setObjectName(QStringLiteral("marketTimingCalendarBlock"));
    calendarBlock_->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the fill and the round corners on this block instead of passing them
    // on to its children.
    calendarBlock_->setStyleSheet(QStringLiteral("#marketTimingCalendarBlock { border-radius: 10px; background: %1; }")
                                      .arg((isDarkModeNow() ? QColor(0xFF1F2121) : QColor(0xFFF4F5F7)).name()));
    auto* box = new QHBoxLayout(calendarBlock_);
    box->setContentsMargins(0, 0, 0, 0);
    calendar_ = new MarketTimingCalendar(c, calendarBlock_);
    box->addWidget(calendar_);
    return calendarBlock_;
}

// Builds one row: the weekday over the day number at the left, the hours or closing text at the
// right, all in red on a closed day and blue on an open one. It parents the row to list_, so
// vBuilder has to create that first.
QWidget* MarketTimingScreen::dateTimingView(const marketTimingDays::TimingRow& row, int index) {
    const QColor fill = row.closed ? mtRed : mtBlue;
    auto* line = new QWidget(list_);
    line->setObjectName(QStringLiteral("dateTimingView%1").arg(index));
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const auto badge = [&](const QString& text, const QString& name, int minWidth) {
        auto* label = new QLabel(text, line);
        label->setObjectName(name);
        // Holiday names and hours come from replies; plain text shows any markup in them as typed
        // characters.
        label->setTextFormat(Qt::PlainText);
        label->setFont(poppinsMedium(12));
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(minWidth);
        label->setStyleSheet(
            QStringLiteral("color: white; background: %1; border-radius: 6px; padding: 4px;").arg(fill.name()));
        return label;
    };
    auto* day = new QWidget(line);
    auto* dayColumn = new QVBoxLayout(day);
    dayColumn->setContentsMargins(0, 0, 0, 0);
    dayColumn->setSpacing(2);
    dayColumn->addWidget(badge(row.weekday, QStringLiteral("timingWeekday"), 48));
    dayColumn->addWidget(badge(QString::number(row.day), QStringLiteral("timingDay"), 48));
    layout->addWidget(day);
    // The stretch gives this badge the width left by the day column, so the texts of all rows
    // start and end at the same place.
    layout->addWidget(badge(row.text, QStringLiteral("timingText"), 0), 1);
    return line;
}

void MarketTimingScreen::vBuilder() {
    MarketTimingController* c = controller();
    // The layout exists from the first run on, so it serves as the sign that the widgets are
    // there. Anything that depends on the controller's data belongs after this block, or it would
    // be set just once.
    if (!layout()) {
        const QColor background = isDarkModeNow() ? QColor(0xFF1C1C1C) : QColor(0xFFFEFFFE);
        // A QWidget subclass does not paint a style sheet background without this attribute.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#MarketTimingScreen { background: %1; }").arg(background.name()));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        column->addWidget(popUpFunctions::headerViewContent(title, {.closeClick = [this] {
                                                                if (WindowStack* stack = WindowStack::current())
                                                                    stack->close(this);
                                                            }}));
        auto* pickRow = new QHBoxLayout;
        pickRow->setSpacing(10);
        pickRow->addStretch();
        pickRow->addWidget(exchangeDropDownView(*c));
        QPointer<MarketTimingController> owner(c);
        const AppColors colors;
        search_ = new CustomButton(
            colors.primaryBlue, false,
            [owner] {
                if (owner) owner->onSearch();
            },
            colors.lightBlue, Qt::white, 14, QStringLiteral("Search"), {.buttonHeight = qreal(48), .focusKey = true},
            this);
        search_->setObjectName(QStringLiteral("searchBtnView"));
        search_->setFixedSize(110, 48);
        pickRow->addWidget(search_);
        pickRow->addStretch();
        column->addLayout(pickRow);
        message_ = new QLabel(this);
        message_->setObjectName(QStringLiteral("marketTimingMessage"));
        message_->setTextFormat(Qt::PlainText);
        message_->setAlignment(Qt::AlignCenter);
        message_->setFont(poppinsMedium(14));
        message_->setStyleSheet(
            QStringLiteral("color: %1;").arg((isDarkModeNow() ? QColor(0xFFF0F0F0) : QColor(0xFF303535)).name()));
        // The message and the scroll area both have stretch 1. The message shows without a
        // schedule and the scroll area needs one, so they never share the spare height.
        column->addWidget(message_, 1);
        auto* calendarRow = new QHBoxLayout;
        calendarRow->addStretch();
        calendarRow->addWidget(customCalender(*c));
        calendarRow->addStretch();
        column->addLayout(calendarRow);
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("marketTimingScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: %1; }").arg(background.name()));
        scroll->viewport()->setStyleSheet(QStringLiteral("background: %1;").arg(background.name()));
        list_ = new QWidget(scroll);
        list_->setObjectName(QStringLiteral("marketTimingList"));
        listRows_ = new QVBoxLayout(list_);
        listRows_->setContentsMargins(25, 0, 25, 10);
        listRows_->setSpacing(6);
        scroll->setWidget(list_);
        column->addWidget(scroll, 1);
    }
    const bool hasTimings = !c->timingList.empty();
    message_->setVisible(!hasTimings);
    message_->setText(c->selectedExchange().exchangeId ? QStringLiteral("No data found")
                                                       : QStringLiteral("Please select exchange."));
    calendarBlock_->setVisible(hasTimings);
    // The calendar keeps no copy of the data and has to be told to repaint when the controller
    // changes.
    calendar_->update();
    // setWidget() put list_ inside the scroll area's viewport, so the scroll area itself is two
    // parents up. Hiding list_ alone would leave the empty area in the layout.
    list_->parentWidget()->parentWidget()->setVisible(hasTimings && c->isDateSelected());
    // takeAt() hands over the layout item, which is deleted here; its widget is a separate object
    // and goes through deleteLater(). The stretch at the end is an item without a widget, hence
    // the test.
    while (QLayoutItem* item = listRows_->takeAt(0)) {
        // Hidden now: the rows of the new day take their place in this same build.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (hasTimings && c->isDateSelected()) {
        int index = 0;
        for (const marketTimingDays::TimingRow& row :
             marketTimingDays::rowsFor(c->selectedDate.date(), c->timingList, c->holidayList)) {
            QWidget* line = dateTimingView(row, index++);
            listRows_->addWidget(line);
            // A child added to a parent that is already visible starts hidden; this shows the row
            // within the same build.
            line->show();
        }
        // Keeps a few rows together at the top instead of spreading them over the height.
        listRows_->addStretch();
    }
    search_->setLoading(c->isSearchLoading());
    picker_->refresh();
}

namespace popUpFunctions {

void showMarketTimingPopup() {
    registerController<MarketTimingController>();
    auto* view = new MarketTimingScreen;
    view->build();
    Popup popup;
    popup.name = MarketTimingScreen::title;
    popup.width = Length::px(MarketTimingScreen::windowWidth);
    popup.height = Length::px(MarketTimingScreen::windowHeight);
    popup.box = {.border = true, .white = true};
    popup.tapOutsideCloses = true;
    popup.controller = typeid(MarketTimingController);
    // When showPopup returns false, the controller registered above is taken out of the registry
    // again, so a failed opening does not leave it behind.
    if (!showPopup(view, std::move(popup))) AppCore::current().registry().remove<MarketTimingController>();
}

}  // namespace popUpFunctions
