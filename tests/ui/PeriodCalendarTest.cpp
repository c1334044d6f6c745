/*
 * Checks the report period texts and the calendar popup. The first two tests cover
 * CommonCustomDateSelection: it turns a moment and the local time zone into week texts, and
 * periodDates() reads the first and last day back out of them. The calendar tests open the popup
 * through CalendarTest::open(), work its grid and arrows with mouse clicks and look at what the
 * callback put into picks.
 */
#include <QCalendarWidget>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>

#include "support/ScopedTimeZone.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/widgets/CalendarPopUp.h"
#include "ui/widgets/PeriodSelection.h"
#include "ui/widgets/WindowStack.h"

namespace period_calendar_test {

namespace {

// The last argument set to true makes the fields UTC; the calendar tests pass false for local
// time.
DateTime utc(int y, int mo, int d, int h, int mi) { return DateTime::fromFields(y, mo, d, h, mi, 0, 0, 0, true); }

TEST(PeriodSelectionTest, WeeksAreCalendarWeeksOfTheLocalDate) {
    struct Case {
        const char* name;
        const char* zone;
        DateTime now;
        const char* thisWeek;
        const char* previousWeek;
    };
    // Each moment is given in UTC and judged in the zone named beside it. Kolkata is 5:30 ahead:
    // 14 June 2026 18:00 UTC is 23:30 on that Sunday, while 19:00 UTC is already 00:30 on Monday
    // the 15th, so the week moves on by seven days.
    const Case cases[] = {
        {"a Wednesday", "Asia/Kolkata", utc(2026, 6, 10, 6, 30), "2026-06-08 to 2026-06-14",
         "2026-06-01 to 2026-06-07"},
        {"a Monday starts its own week", "Asia/Kolkata", utc(2026, 6, 8, 0, 0), "2026-06-08 to 2026-06-14",
         "2026-06-01 to 2026-06-07"},
        {"a Sunday ends its own week", "Asia/Kolkata", utc(2026, 6, 14, 18, 0), "2026-06-08 to 2026-06-14",
         "2026-06-01 to 2026-06-07"},
        {"the local date, not the UTC one", "Asia/Kolkata", utc(2026, 6, 14, 19, 0), "2026-06-15 to 2026-06-21",
         "2026-06-08 to 2026-06-14"},
        {"across a year end", "Asia/Kolkata", utc(2023, 1, 2, 4, 0), "2023-01-02 to 2023-01-08",
         "2022-12-26 to 2023-01-01"},
        // 00:30 summer time on Monday 1 April 2024; 24-hour steps would end the previous week on 30 March.
        {"clocks went forward on the previous Sunday", "Europe/London", utc(2024, 3, 31, 23, 30),
         "2024-04-01 to 2024-04-07", "2024-03-25 to 2024-03-31"},
        // 23:30 on Sunday 3 November 2024, after the clocks went back that morning; 24-hour steps would
        // start the week on 29 October.
        {"clocks went back this Sunday", "America/New_York", utc(2024, 11, 4, 4, 30), "2024-10-28 to 2024-11-03",
         "2024-10-21 to 2024-10-27"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to exist before the selection is built, since the weeks depend on the local zone in
        // force at that moment. It lasts for one pass of the loop.
        ScopedTimeZone zone(c.zone);
        const QStringList texts = CommonCustomDateSelection(c.now).arrDateSelection;
        ASSERT_EQ(texts.size(), 3);
        EXPECT_EQ(texts[0], QString("This Week \n") + c.thisWeek);
        EXPECT_EQ(texts[1], QString("Previous Week \n") + c.previousWeek);
        EXPECT_EQ(texts[2], "Custom Period");
    }
}

TEST(PeriodSelectionTest, ConsumersReadTheFirstAndLastDayOfAWeekText) {
    struct Case {
        QString text;
        std::optional<std::pair<QString, QString>> dates;
    };
    // A text without two dates gives nullopt. The last case has the title, the line break and the
    // " to " of a real week text, so only the words in place of the dates rule it out.
    const Case cases[] = {
        {"This Week \n2026-06-08 to 2026-06-14", std::pair<QString, QString>{"2026-06-08", "2026-06-14"}},
        {"Previous Week \n2022-12-26 to 2023-01-01", std::pair<QString, QString>{"2022-12-26", "2023-01-01"}},
        {"Custom Period", std::nullopt},
        {"", std::nullopt},
        {"This Week \nsoon to later", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CommonCustomDateSelection::periodDates(c.text), c.dates);
    }
}

class CalendarTest : public UiFixture {
protected:
    // Uses EXPECT because GoogleTest's ASSERT macros need a function returning void. On failure it
    // returns null, so callers have to assert on the result before using the calendar.
    QCalendarWidget* open(const DateTime& initial, std::optional<DateTime> maxDate) {
        frame = dropdownFunctions::showCalenderPopUp(
            initial, [this](const DateTime& day) { picks.push_back(day); }, maxDate);
        EXPECT_NE(frame, nullptr);
        auto* view = frame ? frame->findChild<CalendarPopUpView*>() : nullptr;
        EXPECT_NE(view, nullptr);
        return view ? view->calendar() : nullptr;
    }

    // Clicks the day `date` of the month shown.
    static void clickDay(QCalendarWidget* calendar, const QDate& date) {
        // Qt's own object name for the day grid inside QCalendarWidget. A failed assertion here
        // leaves only this helper, and the calling test goes on.
        auto* days = calendar->findChild<QTableView*>("qt_calendar_calendarview");
        ASSERT_NE(days, nullptr);
        QAbstractItemModel* model = days->model();
        // Days of the neighbouring months share the grid: the month's own early days come first, its
        // late days last.
        QModelIndex found;
        // A day number can occur twice in the grid. Up to 20 the first match is kept: of two 1s
        // around June 2024 the later one is 1 July. Above 20 the last match wins, since an earlier
        // 30 could be 30 May.
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                if (index.data().toString() != QString::number(date.day())) continue;
                if (!found.isValid() || date.day() > 20) found = index;
            }
        }
        ASSERT_TRUE(found.isValid());
        QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(found).center());
    }

    // Turns null by itself when the popup is deleted, so waiting for the close works whether the
    // frame is hidden or destroyed.
    QPointer<QWidget> frame;
    std::vector<DateTime> picks;
};

TEST_F(CalendarTest, OpensOnTheInitialMonthAndPagesWithItsArrows) {
    QCalendarWidget* calendar = open(DateTime::fromFields(2024, 6, 15, 14, 0, 0, 0, 0, false), std::nullopt);
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 6, 15));
    EXPECT_EQ(calendar->monthShown(), 6);
    EXPECT_EQ(calendar->yearShown(), 2024);
    EXPECT_EQ(calendar->horizontalHeaderFormat(), QCalendarWidget::ShortDayNames);
    EXPECT_EQ(calendar->weekdayTextFormat(Qt::Sunday).foreground().color(), QColor(0xFFFF0000));
    EXPECT_EQ(calendar->weekdayTextFormat(Qt::Saturday).foreground().color(), QColor(0xFFFF0000));
    EXPECT_EQ(calendar->dateTextFormat(QDate::currentDate()).foreground().color(), QColor(0xFFFF0000));

    auto* previous = calendar->findChild<QToolButton*>("qt_calendar_prevmonth");
    auto* next = calendar->findChild<QToolButton*>("qt_calendar_nextmonth");
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(next, nullptr);
    struct Step {
        QToolButton* arrow;
        int year;
        int month;
    };
    // The steps build on each other from June 2024: May, June, July and June again.
    for (const Step& s : {Step{previous, 2024, 5}, Step{next, 2024, 6}, Step{next, 2024, 7}, Step{previous, 2024, 6}}) {
        QTest::mouseClick(s.arrow, Qt::LeftButton);
        EXPECT_EQ(calendar->yearShown(), s.year);
        EXPECT_EQ(calendar->monthShown(), s.month);
    }
    EXPECT_TRUE(picks.empty()) << "paging picks nothing";
}

TEST_F(CalendarTest, DaysAfterTheLastDayDoNothingAndAnotherDayIsPicked) {
    QCalendarWidget* calendar = open(DateTime::fromFields(2024, 6, 15, 14, 0, 0, 0, 0, false),
                                     DateTime::fromFields(2024, 6, 20, 9, 0, 0, 0, 0, false));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->maximumDate(), QDate(2024, 6, 20));
    clickDay(calendar, QDate(2024, 6, 21));
    // Gives a pick that arrives late the chance to show up before the list is checked for being
    // empty.
    flushEvents();
    EXPECT_TRUE(picks.empty());
    EXPECT_EQ(stack().count(), 1);

    clickDay(calendar, QDate(2024, 6, 18));
    ASSERT_EQ(picks.size(), 1u);
    // The pick is local midnight of the clicked day; the 14:00 of the initial moment is not
    // carried over.
    EXPECT_EQ(picks[0], DateTime::fromFields(2024, 6, 18, 0, 0, 0, 0, 0, false));
    ASSERT_TRUE(waitUntil([&] { return frame.isNull() || !frame->isVisible(); }));
    EXPECT_EQ(stack().count(), 0);
}

TEST_F(CalendarTest, WithoutALastDayTodayIsTheLastAndATapOutsideClosesWithoutAPick) {
    const DateTime now = DateTime::now();
    QCalendarWidget* calendar = open(now, std::nullopt);
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->maximumDate(), QDate::currentDate());
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());

    // The barrier around the window takes the tap.
    QWidget* layer = stack().topMost()->parentWidget();
    ASSERT_NE(layer, nullptr);
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(waitUntil([&] { return stack().count() == 0; }));
    EXPECT_TRUE(picks.empty());
}

}  // namespace

}  // namespace period_calendar_test
