/*
 * Shows one user's profit and loss lines for a period in a window of its own, with totals under
 * each side. The state object holds the period, the loading flags and the last good reply; the
 * widget owns it and redraws through build() whenever the state asks for a rebuild. A load runs
 * from initState(), Submit or Clear into getSettelementList(), whose reply fills the two data
 * sources and the sums. Both grids share one column layout, and only the profit grid may change
 * it. open() puts up the window before it starts the first load.
 */
#include "ui/userdetails/SettlementPopUpScreen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "core/TextStyles.h"
#include "model/DateFormats.h"
#include "model/NumText.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridStrips.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CalendarPopUp.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/PeriodSelection.h"
#include "ui/widgets/WindowStack.h"

namespace {

const QString spDatePattern = QStringLiteral("yyyy-MM-dd");

// A missing amount adds nothing to a sum.
double spValue(const std::optional<Num>& n) { return n ? n->toDouble() : 0.0; }

// The conversion to local time comes first because the calendar day can differ: 23:30 UTC is
// already the next day at UTC+2, and near a Sunday night that would pick another week.
QDate spLocalDay(const DateTime& when) {
    const DateTime local = when.toLocal();
    return QDate(local.year(), local.month(), local.day());
}

// Turns down the empty text, the placeholders such as "Start Date", and impossible days such as 30
// February.
bool spIsDate(const QString& text) { return QDate::fromString(text, spDatePattern).isValid(); }

// The 150 x 35 box of a date in the filter panel; a tap runs `onTap`.
class SpDateBox : public QFrame {
public:
    // `text` is an output: the box creates the label and hands its pointer back, so build() can
    // write the date without knowing this class. The label belongs to the box and lives as long as
    // it does.
    SpDateBox(QLabel*& text, std::function<void()> onTap) : onTap_(std::move(onTap)) {
        setFixedSize(150, 35);
        setObjectName(QStringLiteral("SettlementDateBox"));
        setStyleSheet(QStringLiteral(
            "#SettlementDateBox { background: white; border: 1px solid #9B9BAD; border-radius: 5px; }"));
        setCursor(Qt::PointingHandCursor);
        text = new QLabel;
        text->setTextFormat(Qt::PlainText);
        text->setFont(poppinsRegular(12));
        auto* icon = new QLabel;
        icon->setPixmap(assets::pixmap(assets::calendar, 18));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 0, 10, 0);
        row->addWidget(text, 1);
        row->addWidget(icon);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QFrame::mouseReleaseEvent(event);
        // The tap counts on release and only inside the box, so pressing and then dragging off it
        // cancels the tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
    }

private:
    std::function<void()> onTap_;
};

// Cells have no left border, so two neighbours show one line between them and not a double one.
QLabel* spTotalContent(int width) {
    auto* cell = new QLabel;
    cell->setTextFormat(Qt::PlainText);
    cell->setFont(poppinsRegular(12));
    cell->setFixedWidth(width);
    cell->setStyleSheet(QStringLiteral("QLabel { color: black; background: white; padding-left: 5px;"
                                       " border: 1px solid #9B9BAD; border-left: none; }"));
    return cell;
}

}  // namespace

SettlementPopUpScreenState::SettlementPopUpScreenState(std::optional<Num> userId_,
                                                       popUpFunctions::SettlementPeriod period, QString displayName_,
                                                       std::shared_ptr<TimeSource> clock, QObject* parent)
    : StandAloneState(parent),
      displayName(std::move(displayName_)),
      openedUserId_(std::move(userId_)),
      handedOver_(std::move(period)),
      clock_(clock ? std::move(clock) : TimeSource::system()) {
    // Gives the To calendar a day to start from before any From day is picked. A null clock has
    // already been replaced by the system one at this point.
    pickedFromDate = clock_->now();
    filterBoxes_.add(periodText, startDate, endDate);
}

// For Thursday the 16th this gives Monday the 13th, and findLastDateOfTheWeek() gives Sunday the
// 19th.
QDate SettlementPopUpScreenState::findFirstDateOfTheWeek(const QDate& day) {
    return CommonCustomDateSelection::mondayOf(day);
}

QDate SettlementPopUpScreenState::findLastDateOfTheWeek(const QDate& day) {
    return CommonCustomDateSelection::mondayOf(day).addDays(6);
}

void SettlementPopUpScreenState::setCurrentWeek() {
    const QDate today = spLocalDay(clock_->now());
    startDate.set(findFirstDateOfTheWeek(today).toString(spDatePattern));
    endDate.set(findLastDateOfTheWeek(today).toString(spDatePattern));
}

// User, period and dates have to be in place before the last line, since the load reads all of
// them. The constructor loads nothing, so this must be called once the window is up.
void SettlementPopUpScreenState::initState() {
    userId = openedUserId_;
    periodText.set(handedOver_.period);
    screenColumnData::getColumnListFromDB(ScreenIds::settlement, columnController.columnList);
    // The report's own custom dates are kept; anything else starts at the current week.
    if (handedOver_.period == CommonCustomDateSelection::customPeriod && spIsDate(handedOver_.startDate) &&
        spIsDate(handedOver_.endDate)) {
        startDate.set(handedOver_.startDate);
        endDate.set(handedOver_.endDate);
    } else {
        // Also taken for a custom period when either date handed over fails to parse; one good
        // date alone is not kept.
        setCurrentWeek();
    }
    getSettelementList(initial);
}

// Any value other than initial or submit falls to the clear flag, the same rule
// getSettelementList() uses for its trigger.
Observable<bool>& SettlementPopUpScreenState::flagOf(int isFrom) {
    if (isFrom == initial) return isInitialLoading;
    if (isFrom == submit) return isSubmitLoading;
    return isClearLoading;
}

// Raises the trigger's flag, settles the dates, and sends the request with a load number. The
// reply lowers the flag, and then either replaces the lines and sums or leaves them as they were.
void SettlementPopUpScreenState::getSettelementList(int isFrom) {
    const int trigger = isFrom == initial || isFrom == submit ? isFrom : clear;
    flagOf(trigger).set(true);
    // When the period text has dates of its own they overwrite both boxes, so the boxes show what
    // is sent. Otherwise the dates already in the boxes are used.
    if (const auto week = CommonCustomDateSelection::periodDates(periodText())) {
        startDate.set(week->first);
        endDate.set(week->second);
    }
    update();
    // Numbers the loads so that only the newest may fill the grids. If Submit is load 1 and Clear
    // is load 2, reply 1 is dropped whether it arrives before or after reply 2, because
    // generation_ is already 2.
    const std::uint64_t load = ++generation_;
    // A box still showing its placeholder has no date, so an empty text is sent in place of the
    // words.
    const auto sent = [](const QString& date, const QString& placeholder) {
        return date == placeholder ? QString() : date;
    };
    dropdownFunctions::service().settelementListCall(
        sent(startDate(), startPlaceholder), sent(endDate(), endPlaceholder), this,
        [this, load, trigger,
         boxes = filterBoxes_.take()](std::optional<AllApiCallService::SettlementListModel> reply) {
            // Lowered before the load number is checked: a superseded reply must still end its own
            // flag, or isBusy() would stay true and the spinner would never leave.
            flagOf(trigger).set(false);
            // A later load's reply is the one shown.
            if (load != generation_) {
                update();
                return;
            }
            // Without a reply, or with a refusal, the lines stay and the boxes name their period again.
            if (!reply || !reply->isSuccess()) {
                // Before the first good reply there is no earlier period to go back to, so the
                // boxes are left alone.
                if (shownBoxes_) filterBoxes_.show(*shownBoxes_, boxes);
                listLoads::sayFailed(reply);
            } else {
                shownBoxes_ = boxes;
                // Replacing the whole object drops the previous load's sums, so the loops below
                // don't add on top of them. A successful reply without data gives empty sides.
                // Lines of 100.50, -20.25 and a missing amount add up to 80.25.
                data = reply->data.value_or(SettelementData{});
                for (const auto& line : data.profit) {
                    data.profitPLTotal += spValue(line.profitLoss);
                    data.profitBrkTotal += spValue(line.brokerageTotal);
                    data.profitTotal += spValue(line.total);
                }
                for (const auto& line : data.loss) {
                    data.lossPLTotal += spValue(line.profitLoss);
                    data.lossBrkTotal += spValue(line.brokerageTotal);
                    data.lossTotal += spValue(line.total);
                }
                // build() picks grid or "not found" text by the row count of these sources, so
                // they are filled before update() is called.
                profitDataSource.updateDataSource(data.profit);
                lossDataSource.updateDataSource(data.loss);
            }
            update();
        },
        userId);
}

void SettlementPopUpScreenState::onSubmit() {
    // A second click while a submit is running is ignored, so it sends no second request.
    if (isSubmitLoading()) return;
    getSettelementList(submit);
}

void SettlementPopUpScreenState::onClear() {
    // These dates last only if the period text has none of its own, because getSettelementList()
    // sets the boxes again from the period.
    setCurrentWeek();
    getSettelementList(clear);
}

// `to` is the column's final place, counted after its removal. With A B C D, moving 0 to 2 gives B
// C A D. Since `to` is below the old count, it is at most the end of the shortened list, so the
// insert stays in range. Indexes outside the list change nothing.
void SettlementPopUpScreenState::onProfitColumnRearrange(int from, int to) {
    auto& list = columnController.columnList;
    const int count = static_cast<int>(list.size());
    if (from < 0 || to < 0 || from >= count || to >= count) return;
    auto item = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(item));
    update();
}

void SettlementPopUpScreenState::onProfitColumnResize(const QString& title, double width) {
    // Columns are matched by title and the first match takes the width. An unknown title changes
    // no width, though the view is still refreshed.
    for (auto& item : columnController.columnList) {
        if (item.title == title) {
            item.updatedWidth = width;
            break;
        }
    }
    columnController.refreshView();
    update();
}

void SettlementPopUpScreenState::onFromPicked(const DateTime& day) {
    // Kept as a DateTime besides the box's text, because the To calendar is opened with it.
    // Picking a day loads nothing; the dates go out with the next load.
    pickedFromDate = day;
    startDate.set(utilities::shortDateForBackend(day));
    update();
}

void SettlementPopUpScreenState::onToPicked(const DateTime& day) {
    endDate.set(utilities::shortDateForBackend(day));
    update();
}

QString SettlementPopUpScreenState::netText(bool profit, const SettelementData& data) {
    QString text = profit ? QStringLiteral("Net Profit ") : QStringLiteral("Net Loss ");
    // The amount appears on one side at most: status 1 puts it in the profit row, 0 in the loss
    // row. With status 1 and 250.5, the profit cell reads "Net Profit : 250.50" and the loss cell
    // just "Net Loss ". A missing status or total leaves both as bare labels.
    if (data.plStatus && *data.plStatus == (profit ? 1 : 0) && data.myPLTotal)
        text += QStringLiteral(": ") + numText::fixed2(*data.myPLTotal);
    return text;
}

SettlementPopUpScreen::SettlementPopUpScreen(SettlementPopUpScreenState* state, QWidget* parent)
    : QWidget(parent), state_(state) {
    // From here the state is deleted together with this widget.
    state_->setParent(this);
    setObjectName(QStringLiteral("SettlementPopUpScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#SettlementPopUpScreen { background: white; }"));
    // The callbacks below hold this guarded pointer, since a calendar may still call back after
    // the window and its state are gone. QPointer then reads as null and the callback does
    // nothing.
    QPointer<SettlementPopUpScreenState> owner(state_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The PDF and spreadsheet buttons are shown and do nothing here.
    column->addWidget(popUpFunctions::headerViewContent(state_->windowTitle(),
                                                        {.filterClick =
                                                             [owner] {
                                                                 if (!owner) return;
                                                                 // Only the state's flag changes here; build() opens
                                                                 // or closes the panel from it, so the title bar
                                                                 // button and the panel's own close go the same way.
                                                                 owner->isFilterOpen = !owner->isFilterOpen;
                                                                 owner->update();
                                                             },
                                                         .isFilterAvailable = true}));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(commonWidgets::filterPanel(0.0));

    filter_ = new ReportFilterPanel([owner] {
        if (!owner) return;
        owner->isFilterOpen = false;
        owner->update();
    });
    filter_->setOpenWidth(270);
    filter_->setOpen(false, false);
    filter_->addField(QStringLiteral("Time:"), dropdownFunctions::timePeriodSelectionDropDown(state_->periodText, [owner] {
                          if (owner) owner->update();
                      }));
    fromRow_ = new SpDateBox(fromText_, [owner] {
        if (!owner) return;
        const DateTime now = owner->clock().now();
        dropdownFunctions::showCalenderPopUp(now, [owner](const DateTime& day) {
            if (owner) owner->onFromPicked(day);
        }, now);
    });
    toRow_ = new SpDateBox(toText_, [owner] {
        if (!owner) return;
        // Starts from the last From day picked, or from the time the state was created if none
        // was.
        dropdownFunctions::showCalenderPopUp(owner->pickedFromDate, [owner](const DateTime& day) {
            if (owner) owner->onToPicked(day);
        }, owner->clock().now());
    });
    // The order of the fields matters: Time is 0, From is 1 and To is 2, and build() finds the
    // From and To labels by those numbers.
    filter_->addField(QStringLiteral("From:"), fromRow_);
    filter_->addField(QStringLiteral("To:"), toRow_);
    const auto buttons = filter_->addApplyClear(
        [owner] {
            if (owner) owner->onSubmit();
        },
        [owner] {
            if (owner) owner->onClear();
        },
        QStringLiteral("Submit"));
    submit_ = buttons.apply;
    clear_ = buttons.clear;
    row->addWidget(filter_);

    body_ = new QStackedWidget;
    spinner_ = utilities::displayIndicator();
    // The spinner must be added first: build() reaches the panels as page 1 of this stack.
    body_->addWidget(spinner_);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panels_ = new QWidget;
    auto* sides = new QHBoxLayout(panels_);
    sides->setContentsMargins(0, 0, 0, 0);
    sides->setSpacing(3);
    // Each panel is 41 % of the screen at most and shares what the window has, so two of them never
    // push the window's body into scrolling sideways.
    sides->addWidget(panel(true), 1);
    sides->addWidget(panel(false), 1);
    // Takes the width left over once both panels have reached their maximum.
    sides->addStretch();
    scroll->setWidget(panels_);
    body_->addWidget(scroll);
    row->addWidget(body_, 8);
    column->addLayout(row, 1);
    // Connected last because build() uses the grids, labels and buttons without null checks, so
    // all of them must exist before the first rebuild.
    connect(state_, &StandAloneState::rebuildRequested, this, &SettlementPopUpScreen::build);
}

QWidget* SettlementPopUpScreen::panel(bool profit) {
    // Sizes come from the host window once, when the panel is built, and don't follow later
    // resizing. Without a host, 1280 x 800 is assumed.
    const QSize window = WindowStack::current() && WindowStack::current()->host()
                             ? WindowStack::current()->host()->size()
                             : QSize(1280, 800);
    SettlementPopUpScreenState& s = *state_;
    auto* box = new QFrame;
    box->setObjectName(profit ? QStringLiteral("profitPanel") : QStringLiteral("lossPanel"));
    box->setStyleSheet(QStringLiteral("#%1 { border: 1px solid #9B9BAD; background: white; }").arg(box->objectName()));
    // Multiplied before dividing to keep whole-number precision: 1280 gives 52480 / 100, cut to
    // 524.
    box->setMaximumWidth(window.width() * 41 / 100);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    auto* heading = new QLabel(profit ? QStringLiteral("Profit") : QStringLiteral("Loss"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setFont(poppinsMedium(12));
    // At a height of 800 this is 24; below about 667 the minimum of 20 takes over.
    heading->setFixedHeight(qMax(20, window.height() * 3 / 100));
    heading->setStyleSheet(QStringLiteral("color: white; background: %1;").arg(profit ? "#0000FF" : "#FF0000"));
    column->addWidget(heading);

    auto* stack = new QStackedWidget;
    GridFrame* grid = nullptr;
    QPointer<SettlementPopUpScreenState> owner(state_);
    if (profit) {
        // Both grids get the same columnController, so a column moved or resized here also changes
        // the loss grid at the next applyLayout().
        grid = commonWidgets::customGridTable(s.columnController, s.profitDataSource,
                                              {.isSortingAvailable = true,
                                               .onColumnRearrange =
                                                   [owner](int from, int to) {
                                                       if (owner) owner->onProfitColumnRearrange(from, to);
                                                   },
                                               .onColumnResize =
                                                   [owner](const GridColumn& resized, double width) {
                                                       if (owner) owner->onProfitColumnResize(resized.name, width);
                                                   }});
        profitGrid_ = grid;
    } else {
        // The loss grid's handlers change nothing.
        QPointer<SettlementPopUpScreen> self(this);
        // Puts the shared layout back after a drag in the loss grid. The call is queued so that it
        // runs after the grid's own handler has returned, and both the screen and the grid are
        // checked because they may be gone by then.
        const auto restore = [self] {
            QMetaObject::invokeMethod(
                self,
                [self] {
                    if (self && self->lossGrid_) self->lossGrid_->applyLayout();
                },
                Qt::QueuedConnection);
        };
        grid = commonWidgets::customGridTable(s.columnController, s.lossDataSource,
                                              {.onColumnRearrange = [restore](int, int) { restore(); },
                                               .onColumnResize = [restore](const GridColumn&, double) { restore(); }});
        lossGrid_ = grid;
    }
    auto* notFound = new QLabel(profit ? SettlementPopUpScreenState::profitNotFound
                                       : SettlementPopUpScreenState::lossNotFound);
    notFound->setAlignment(Qt::AlignCenter);
    notFound->setTextFormat(Qt::PlainText);
    notFound->setFont(poppinsRegular(20));
    notFound->setStyleSheet(QStringLiteral("color: #9B9BAD;"));
    stack->addWidget(grid);
    stack->addWidget(notFound);
    column->addWidget(stack, 1);
    (profit ? profitStack_ : lossStack_) = stack;
    (profit ? profitNotFound_ : lossNotFound_) = notFound;

    auto* totals = new QWidget;
    totals->setObjectName(QStringLiteral("totalsRow"));
    totals->setAttribute(Qt::WA_StyledBackground);
    totals->setStyleSheet(QStringLiteral("#totalsRow { background: white; border-top: 1px solid #9B9BAD; }"));
    // The same 3 percent as the heading but with a minimum of 25, so at a height of 800 the totals
    // row is 25 high while the heading is 24.
    totals->setFixedHeight(qMax(25, window.height() * 3 / 100));
    auto* cells = new QHBoxLayout(totals);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(0);
    QLabel** totalCells = profit ? profitTotals_ : lossTotals_;
    // The first cell is wider as it holds the net text: at 1280 it gets 166 on the profit side and
    // 153 on the loss side.
    totalCells[0] = spTotalContent(window.width() * (profit ? 13 : 12) / 100);
    for (int i = 1; i < 4; ++i) totalCells[i] = spTotalContent(110);
    for (int i = 0; i < 4; ++i) cells->addWidget(totalCells[i]);
    cells->addStretch();
    column->addWidget(totals);
    return box;
}

QLabel* SettlementPopUpScreen::totalCell(bool profit, int i) const {
    // An index outside 0 to 3 gives null, so callers must check the result.
    return i >= 0 && i < 4 ? (profit ? profitTotals_ : lossTotals_)[i] : nullptr;
}

// These three read the stacks and not the state, so they tell what the last build() put on screen.
bool SettlementPopUpScreen::isBusyShown() const { return body_->currentWidget() == spinner_; }
bool SettlementPopUpScreen::isProfitGridShown() const { return profitStack_->currentWidget() == profitGrid_; }
bool SettlementPopUpScreen::isLossGridShown() const { return lossStack_->currentWidget() == lossGrid_; }

// Copies the state into widgets that already exist and creates none, so it can run any number of
// times.
void SettlementPopUpScreen::build() {
    SettlementPopUpScreenState& s = *state_;
    filter_->setOpen(s.isFilterOpen);
    const bool custom = s.periodText() == CommonCustomDateSelection::customPeriod;
    // The labels belong to the filter panel, so they are hidden apart from their boxes; otherwise
    // "From:" and "To:" would stay behind for a period with fixed dates.
    for (int i : {1, 2}) {
        if (QLabel* label = filter_->labelAt(i)) label->setVisible(custom);
    }
    fromRow_->setVisible(custom);
    toRow_->setVisible(custom);
    fromText_->setText(s.startDate());
    toText_->setText(s.endDate());
    submit_->setLoading(s.isSubmitLoading());
    // Any of the three loading flags brings up the spinner in place of both panels.
    body_->setCurrentWidget(s.isBusy() ? spinner_ : static_cast<QWidget*>(body_->widget(1)));
    // Each side decides for itself: a reply with losses only shows the loss grid beside the
    // "Profit history not found" text.
    profitStack_->setCurrentWidget(s.profitDataSource.rowCount() > 0 ? static_cast<QWidget*>(profitGrid_)
                                                                     : profitNotFound_);
    lossStack_->setCurrentWidget(s.lossDataSource.rowCount() > 0 ? static_cast<QWidget*>(lossGrid_) : lossNotFound_);
    // Both grids are laid out again because a change made through the profit grid has to reach the
    // loss grid too.
    profitGrid_->applyLayout();
    lossGrid_->applyLayout();
    const auto& d = s.data;
    // Cell order is net result, profit/loss sum, brokerage sum, total. The first comes from the
    // server's own figure, the other three are added up in getSettelementList().
    const QString profitTexts[4] = {SettlementPopUpScreenState::netText(true, d), numText::fixed2(d.profitPLTotal),
                                    numText::fixed2(d.profitBrkTotal), numText::fixed2(d.profitTotal)};
    const QString lossTexts[4] = {SettlementPopUpScreenState::netText(false, d), numText::fixed2(d.lossPLTotal),
                                  numText::fixed2(d.lossBrkTotal), numText::fixed2(d.lossTotal)};
    for (int i = 0; i < 4; ++i) {
        profitTotals_[i]->setText(profitTexts[i]);
        lossTotals_[i]->setText(lossTexts[i]);
    }
}

QWidget* SettlementPopUpScreen::open(const popUpFunctions::SettlementArgs& args) {
    auto* state = new SettlementPopUpScreenState(args.userId, args.period, args.displayName);
    auto* screen = new SettlementPopUpScreen(state);
    QWidget* frame = standAloneWindow::show(
        screen, state,
        {.title = state->windowTitle(), .heightPercent = 60, .kind = MainState::WindowKind::Settlement});
    // Without a frame no load is started and the caller gets null.
    if (!frame) return nullptr;
    // Loading starts only after the window is shown. The build() that follows draws the state as
    // initState() left it, with the spinner up if the reply hasn't come yet.
    state->initState();
    screen->build();
    return frame;
}
