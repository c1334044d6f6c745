/*
 * Checks the status line that names or counts the writes still under way, and the status bar that
 * comes and goes with it. Each case is a script of starts, ends and passing time, played on a fake
 * clock while listeners record every change with its time. The cases run twice, with the bar kept
 * shown and with it hidden. A last test drives the tracker without the controller to check
 * clearing.
 */
#include <gtest/gtest.h>

#include <QString>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "core/WritesOnTheirWay.h"
#include "support/FakeTimeSource.h"
#include "support/Printers.h"
#include "ui/shell/MainContainerController.h"

namespace writes_on_their_way_test {

// One thing that happens: a write starts or ends, or the clock moves on.
struct Step {
    enum Kind { Start, End, Pass } kind;
    int value;  // the write's id, or the milliseconds passed
};
Step start(int id) { return {Step::Start, id}; }
Step end(int id) { return {Step::End, id}; }
Step pass(int ms) { return {Step::Pass, ms}; }

// The line as it changed: from `atMs` (since the first step) it read `line`.
struct Shown {
    std::int64_t atMs;
    QString line;
    bool operator==(const Shown&) const = default;
};
// GoogleTest finds this through the namespace of Shown, so the two have to stay together for
// failures to print readably.
void PrintTo(const Shown& s, std::ostream* os) { *os << s.atMs << " ms: \"" << s.line.toStdString() << '"'; }

// These repeat the texts of description() for ids 1 and 2, and have to be defined above the case
// table that copies them.
const QString a = QStringLiteral("Sending: Buy 1 NIFTY DEC 24500 CE\u2026");
const QString b = QStringLiteral("Sending: Cancel order 42\u2026");
QString count(int n) { return QStringLiteral("Sending %1 requests\u2026").arg(n); }

QString description(int id) {
    if (id == 1) return QStringLiteral("Buy 1 NIFTY DEC 24500 CE");
    if (id == 2) return QStringLiteral("Cancel order 42");
    return QStringLiteral("Credit %1").arg(id);
}

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<Shown> shown;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A write shows once it has been out 1000 ms, and a line stands at least 1000 ms. In the fifth
// case write 2 ends at 3000 and the count drops at once; write 3 ends at 3500, when that line is
// only 500 ms old, so the next change waits until 4000.
const Case cases[] = {
    {"a write that ends within a second shows nothing", {start(1), pass(999), end(1), pass(3000)}, {}},
    {"a write out for a second is named until it ends",
     {start(1), pass(2500), end(1), pass(3000)},
     {{1000, a}, {2500, QString()}}},
    {"a line stays a second even when its write ends at once",
     {start(1), pass(1100), end(1), pass(3000)},
     {{1000, a}, {2000, QString()}}},
    {"the end of a write never seen to start changes nothing",
     {start(1), pass(1500), end(99), pass(3000)},
     {{1000, a}}},
    {"several writes are counted, and the count follows their ends once a line has stood its second",
     {start(1), start(2), start(3), pass(3000), end(2), pass(500), end(3), pass(2000), end(1), pass(3000)},
     {{1000, count(3)}, {3000, count(2)}, {4000, a}, {5500, QString()}}},
    {"a short write beside a long one is not counted",
     {start(1), pass(1200), start(2), pass(500), end(2), pass(1000), end(1), pass(3000)},
     {{1000, a}, {2700, QString()}}},
    {"a later write joins once it is out a second and the line shown has stood its own",
     {start(1), pass(500), start(2), pass(2000), end(1), end(2), pass(3000)},
     {{1000, a}, {2000, count(2)}, {3000, QString()}}},
    {"a line that went comes back for the next long write",
     {start(1), pass(1000), end(1), pass(1500), start(2), pass(1200), end(2), pass(3000)},
     {{1000, a}, {2000, QString()}, {3500, b}, {4500, QString()}}},
};

// The main window's controller, widget-free, its line and bar followed on a clock the test moves.
class WritesOnTheirWayTest : public testing::TestWithParam<Case> {
protected:
    // Listening reports changes only, not the current value; the case that expects no lines relies
    // on that.
    void SetUp() override {
        main.setTimeSource(clock);
        main.writesOnTheirWay.line.listen(&main, [this](const QString& line) { lines.push_back({elapsed(), line}); });
        main.isStatusBarShown.listen(&main, [this](bool shown) { bar.push_back({elapsed(), shown}); });
    }
    std::int64_t elapsed() const { return (clock->now().epochMicros() - startUs) / 1000; }
    void run(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            switch (step.kind) {
                case Step::Start:
                    main.writesOnTheirWay.started(step.value, description(step.value));
                    break;
                case Step::End:
                    main.writesOnTheirWay.ended(step.value);
                    break;
                case Step::Pass:
                    // Timers due within the step have to run with the clock at their own time: a
                    // pass of 2500 records its line at 1000.
                    clock->advance(step.value);
                    break;
            }
        }
    }

    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    // Read from clock, so it must be declared after it.
    const std::int64_t startUs = clock->now().epochMicros();
    MainContainerController main;
    std::vector<Shown> lines;
    std::vector<std::pair<std::int64_t, bool>> bar;
};

TEST_P(WritesOnTheirWayTest, TheLineFollowsTheWritesOnTheirWay) {
    SCOPED_TRACE(GetParam().name);
    run(GetParam().steps);
    EXPECT_EQ(lines, GetParam().shown);
    // The bar the trader keeps shown stays so throughout.
    EXPECT_TRUE(bar.empty());
}

TEST_P(WritesOnTheirWayTest, AHiddenStatusBarShowsExactlyWhileALineIs) {
    SCOPED_TRACE(GetParam().name);
    main.isStatusBarVisible.set(false);
    // Hiding the bar is itself a change and would otherwise head the list.
    bar.clear();
    run(GetParam().steps);
    std::vector<std::pair<std::int64_t, bool>> expected;
    // Only a switch between empty and not empty moves the bar, so the fifth case's four lines give
    // just shown at 1000 and hidden at 5500.
    for (const Shown& s : GetParam().shown)
        if (expected.empty() || expected.back().second == s.line.isEmpty())
            expected.push_back({s.atMs, !s.line.isEmpty()});
    EXPECT_EQ(bar, expected);
    EXPECT_EQ(main.isStatusBarShown(), !main.writesOnTheirWay.line().isEmpty());
}

// Test names allow no spaces or commas, so the index names the case and SCOPED_TRACE gives the
// readable name.
INSTANTIATE_TEST_SUITE_P(Timings, WritesOnTheirWayTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& param) {
                             return "case" + std::to_string(param.index);
                         });

// A session that ends takes its line with it at once, and a write then ending is not told of.
TEST(WritesOnTheirWayClearTest, TheEndOfASessionTakesTheLineAtOnce) {
    auto clock = std::make_shared<FakeTimeSource>();
    WritesOnTheirWay writes(clock);
    writes.started(1, description(1));
    writes.started(2, description(2));
    clock->advance(1000);
    ASSERT_EQ(writes.line(), count(2));
    // The line has only just appeared, so clearing has to override the second it would normally
    // stand.
    writes.clear();
    EXPECT_EQ(writes.line(), QString());
    writes.ended(1);
    // Leaves time for a leftover timer to fire; write 2, which never ended, must not bring the
    // line back either.
    clock->advance(5000);
    EXPECT_EQ(writes.line(), QString());
}

}  // namespace writes_on_their_way_test
