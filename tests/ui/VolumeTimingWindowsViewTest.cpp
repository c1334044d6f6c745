/*
 * Checks the market timing calendar and the total volume window, from their date rules up to
 * painted pixels. The first tests call the day functions directly with hand-made schedules and
 * holidays, so the expected values follow from the calendar alone. The window tests make an
 * AppCore in a fixed time zone, put a controller into its registry and then build the screen over
 * it. In the calendar, the selected day, the clock's today and the schedule together decide how a
 * cell looks, and both the month arrows and selectDay() keep to the same range.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLayout>
#include <QRegularExpression>
#include <memory>

#include "core/AppCore.h"
#include "support/FakeTimeSource.h"
#include "support/ScopedTimeZone.h"
#include "support/TestSettings.h"
#include "ui/reports/TotalVolumeScreen.h"
#include "ui/tools/MarketTimingDays.h"
#include "ui/tools/MarketTimingScreen.h"
#include "ui/widgets/DropDownButton.h"

namespace volume_timing_windows_view_test {

using holidayListModelClass::HolidayData;
using marketTimingDays::Mark;
using marketTimingModelClass::TimingData;

namespace {

// weekOff holds weekday numbers with Monday as 1 and Saturday as 6. The default hours come out of
// rowsFor() as "09:00 - 23:30".
TimingData vtvRow(std::vector<std::int64_t> weekOff, const char* start = "09:00", const char* end = "23:30") {
    TimingData t;
    t.startTime = QString(start);
    t.endTime = QString(end);
    t.weekOff = std::move(weekOff);
    return t;
}

HolidayData vtvHoliday(int y, int m, int d, const char* text) {
    HolidayData h;
    h.startDate = DateTime::fromFields(y, m, d, 0, 0, 0, 0, 0, true);
    h.text = QString(text);
    return h;
}

}  // namespace

// December 2026: the 1st is a Tuesday, the 16th a Wednesday, the 19th a Saturday, the 21st a Monday.
TEST(MarketTimingDaysTest, TheFirstRowsWeekOffListsTheTradingDaysAndAHolidayClosesOne) {
    // The second row trades on Saturdays only, with other hours, so a Saturday shows whether the
    // first row alone decides.
    const std::vector<TimingData> weekdays{vtvRow({1, 2, 3, 4, 5}), vtvRow({6}, "10:00", "14:00")};
    const std::vector<HolidayData> holidays{vtvHoliday(2026, 12, 16, "Exchange holiday")};
    // trading is the expected answer of isTradingDay(), and texts are the row texts of rowsFor()
    // in order. On a closed day each timing row yields one closing text, so two rows give two
    // entries.
    struct Case {
        const char* name;
        std::vector<TimingData> timings;
        QDate day;
        bool trading;
        std::vector<QString> texts;
    };
    // On Monday the 21st the first row lists 1, so the day trades, and the second row drops out
    // because it lists just 6. On Saturday the 19th the second row does list 6 but the first does
    // not, so both read WEEKEND; with the Saturday row first, the same day trades. A missing end
    // leaves the start alone, without a dash.
    const Case cases[] = {
        {"a Monday: only the rows of Mondays", weekdays, QDate(2026, 12, 21), true, {"09:00 - 23:30"}},
        {"a Saturday: the first row decides", weekdays, QDate(2026, 12, 19), false, {"WEEKEND", "WEEKEND"}},
        {"a Sunday", weekdays, QDate(2026, 12, 20), false, {"WEEKEND", "WEEKEND"}},
        {"a holiday", weekdays, QDate(2026, 12, 16), false, {"Exchange holiday", "Exchange holiday"}},
        {"an empty weekOff", {vtvRow({})}, QDate(2026, 12, 21), false, {"WEEKEND"}},
        {"Saturday trading first",
         {vtvRow({6}), vtvRow({1, 2, 3, 4, 5})},
         QDate(2026, 12, 19),
         true,
         {"09:00 - 23:30"}},
        {"an open row missing its end", {vtvRow({1}, "09:00", "")}, QDate(2026, 12, 21), true, {"09:00"}},
        {"no schedule", {}, QDate(2026, 12, 21), false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(marketTimingDays::isTradingDay(k.day, k.timings, holidays), k.trading);
        std::vector<QString> texts;
        for (const auto& row : marketTimingDays::rowsFor(k.day, k.timings, holidays)) {
            texts.push_back(row.text);
            // A day is open or closed as a whole, so each row's flag is the opposite of the day's
            // answer.
            EXPECT_EQ(row.closed, !k.trading);
            EXPECT_EQ(row.day, k.day.day());
        }
        EXPECT_EQ(texts, k.texts);
    }
    EXPECT_EQ(marketTimingDays::rowsFor(QDate(2026, 12, 21), weekdays, holidays).at(0).weekday, "MON");
}

// 360 days either side of the anchor, time of day included; months outside are never shown.
TEST(MarketTimingDaysTest, TheRangeStopsAtTheMonthsOfItsEnds) {
    const QDateTime anchor(QDate(2026, 12, 14), QTime(10, 0));
    // 360 days before 14 December 2026, 10:00 is 19 December 2025, 10:00, so the first day whose
    // midnight is inside is the 20th. 360 days after is 9 December 2027, 10:00, and that day's
    // midnight is still inside.
    const marketTimingDays::Range r = marketTimingDays::rangeAround(anchor);
    EXPECT_EQ(r.firstDay, QDate(2025, 12, 20)) << "the 19th's midnight lies before the anchor's time";
    EXPECT_EQ(r.lastDay, QDate(2027, 12, 9));
    // The result is the first day of a month: November 2025 is raised to December 2025, January
    // 2028 is lowered to December 2027, and 17 June 2026 inside the range becomes 1 June.
    EXPECT_EQ(r.clampMonth(QDate(2025, 11, 30)), QDate(2025, 12, 1));
    EXPECT_EQ(r.clampMonth(QDate(2028, 1, 1)), QDate(2027, 12, 1));
    EXPECT_EQ(r.clampMonth(QDate(2026, 6, 17)), QDate(2026, 6, 1));
    // With a midnight anchor the 19th begins exactly at the limit and counts, so the limit is
    // inclusive.
    const marketTimingDays::Range midnight = marketTimingDays::rangeAround(QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
    EXPECT_EQ(midnight.firstDay, QDate(2025, 12, 19));
    // The 1st is a Tuesday, so the page starts two days earlier. The 31st is a Thursday, so it
    // runs on to Saturday, which makes 35 days or five full weeks.
    const std::vector<QDate> page = marketTimingDays::monthPage(QDate(2026, 12, 1));
    EXPECT_EQ(page.front(), QDate(2026, 11, 29)) << "weeks from Sunday";
    EXPECT_EQ(page.back(), QDate(2027, 1, 2));
}

// The members are constructed before SetUp() runs, so the time zone is set and the directory
// exists when the core is made. TearDown() destroys the core while both are still in place.
class VolumeTimingWindowsViewTest : public ::testing::Test {
protected:
    void SetUp() override { core = std::make_unique<AppCore>(testSettings(dir)); }
    void TearDown() override { core.reset(); }

    ScopedTimeZone zone{"Asia/Kolkata"};
    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
};

// A fixed month's cells, as painted: neighbours grey, selected blue circle, today grey circle,
// trading days green, closed days red; the arrows stop at the range's months.
TEST_F(VolumeTimingWindowsViewTest, CalendarCellsOfAFixedMonth) {
    auto clock = std::make_shared<FakeTimeSource>();  // 14 Dec 2026, 10:00
    auto* c = core->registry().put(std::make_unique<MarketTimingController>(clock));
    c->timingList = {vtvRow({1, 2, 3, 4, 5})};
    c->holidayList = {vtvHoliday(2026, 12, 16, "Exchange holiday")};
    // The 22nd is not the clock's today, so the blue and the grey circle fall on different cells.
    ASSERT_TRUE(c->selectDay(QDate(2026, 12, 22)));
    MarketTimingScreen screen;
    screen.build();
    screen.resize(MarketTimingScreen::windowWidth, MarketTimingScreen::windowHeight);
    screen.show();
    MarketTimingCalendar* calendar = screen.calendar();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(calendar->isVisible());
    // An empty circle means the cell has none. lookOf() gives the intended colours, and the
    // grabbed image shows what was really painted.
    struct Case {
        QDate day;
        QColor text;
        std::optional<QColor> circle;
    };
    // 30 November is a Monday but belongs to the neighbouring month, so it is grey. The 22nd and
    // the 14th are trading days too, yet selection and today win over green. The 15th is a plain
    // trading day, the 16th the holiday, and the 19th a Saturday that weekOff does not list.
    const Case cases[] = {
        {QDate(2026, 11, 30), QColor(0xFF9B9BAD), std::nullopt},
        {QDate(2026, 12, 22), Qt::white, QColor(0xFF2173FD)},
        {QDate(2026, 12, 14), Qt::white, QColor(0xFF9B9BAD)},
        {QDate(2026, 12, 15), QColor(0xFF4CAF50), std::nullopt},
        {QDate(2026, 12, 16), QColor(0xFFFF0000), std::nullopt},
        {QDate(2026, 12, 19), QColor(0xFFFF0000), std::nullopt},
    };
    const QImage image = calendar->grab().toImage();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.day.toString().toStdString());
        const auto look = calendar->lookOf(k.day);
        EXPECT_EQ(look.text, k.text);
        EXPECT_EQ(look.circle, k.circle);
        // The probe point is about 8 pixels above the lower edge of this rectangle, so an empty
        // one would give no meaningful pixel.
        const QRect cell = calendar->cellRect(k.day);
        ASSERT_FALSE(cell.isEmpty());
        // Inside the circle, clear of the digits.
        const QColor probe = image.pixelColor(cell.center() + QPoint(0, cell.height() / 2 - 8));
        if (k.circle)
            EXPECT_EQ(probe.rgb(), k.circle->rgb());
        else
            EXPECT_NE(probe.rgb(), QColor(0xFF2173FD).rgb());
    }
    // The rows under it for the selected Tuesday.
    QWidget* list = screen.timingList();
    // The single timing row applies to that Tuesday, so one child with this name prefix is
    // expected.
    ASSERT_EQ(list->findChildren<QWidget*>(QRegularExpression("^dateTimingView")).size(), 1);

    // Thirty steps are more than the range has months in either direction, so the surplus calls
    // must leave the month unchanged.
    for (int i = 0; i < 30; ++i) c->nextMonth();
    EXPECT_EQ(c->shownMonth, QDate(2027, 12, 1));
    EXPECT_EQ(c->monthTitle, "Dec 2027");
    for (int i = 0; i < 30; ++i) c->previousMonth();
    EXPECT_EQ(c->shownMonth, QDate(2025, 12, 1));
    // The range begins on the 20th, so the 19th is refused although its month is the one on show.
    EXPECT_FALSE(c->selectDay(QDate(2025, 12, 19))) << "outside the range";
}

// The two columns show by presence, with the right margin only when both do; "0.00" has no short form.
TEST_F(VolumeTimingWindowsViewTest, TotalVolumeColumnsShowByPresence) {
    auto* c = core->registry().put(std::make_unique<TotalVolumeController>());
    TotalVolumeScreen screen;
    screen.build();
    // isHidden() is asked because this screen is not shown: isVisible() would be false for both
    // columns whatever their state.
    EXPECT_TRUE(screen.totalColumn()->isHidden());
    EXPECT_TRUE(screen.ourColumn()->isHidden());
    EXPECT_EQ(screen.exchangePicker()->shownText(), "Select Exchange");

    // 12345678.9 divided by 10,000,000 is about 1.23, hence the third text "1.23 Cr". The -2500
    // gets no unit, so its third text repeats the figure.
    c->volumeData = totalVolumeModelClass::VolumnData{Num::real(12345678.9), Num::integer(-2500)};
    c->totalVolumeText.set("12345678.90");
    c->ourTotalVolumeText.set("-2500.00");
    c->update();
    EXPECT_FALSE(screen.totalColumn()->isHidden());
    EXPECT_EQ(screen.columnTexts(screen.totalColumn()), (QStringList{"Total Volume", "12345678.90", "1.23 Cr"}));
    EXPECT_EQ(screen.columnTexts(screen.ourColumn()), (QStringList{"Our Total Volume", "-2500.00", "-2500.00"}));
    EXPECT_EQ(screen.figuresRow()->layout()->contentsMargins().right(), 20);

    // The missing second value hides its column although ourTotalVolumeText still holds
    // "-2500.00", so the data decides and not the text. A zero is a present value and keeps its
    // column.
    c->volumeData = totalVolumeModelClass::VolumnData{Num::integer(0), std::nullopt};
    c->totalVolumeText.set("0.00");
    c->update();
    EXPECT_TRUE(screen.ourColumn()->isHidden());
    EXPECT_EQ(screen.columnTexts(screen.totalColumn()), (QStringList{"Total Volume", "0.00"}));
    EXPECT_EQ(screen.figuresRow()->layout()->contentsMargins().right(), 0);
}

}  // namespace volume_timing_windows_view_test
