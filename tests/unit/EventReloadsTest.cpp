#include <gtest/gtest.h>

#include <QObject>
#include <memory>
#include <vector>

#include "core/EventReloads.h"
#include "support/FakeTimeSource.h"

namespace event_reloads_test {

// A list whose loads take `replyMs` on the test's clock; a load the list starts itself counts as out too.
struct FakeList {
    explicit FakeList(int replyMs) : replyMs(replyMs) {}

    void startLoad() {
        ++loading;
        starts.push_back(int((clock->now().epochMicros() - begin) / 1000));
        clock->singleShot(replyMs, &context, [this] {
            --loading;
            ++completed;
            reloads.loadEnded();
        });
    }

    int replyMs;
    QObject context;
    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    const std::int64_t begin = clock->now().epochMicros();
    int loading = 0;
    int completed = 0;
    std::vector<int> starts;  // ms since the start
    EventReloads reloads{&context, [this] { return loading > 0; }, [this] { startLoad(); }, clock};
};

TEST(EventReloadsTest, AFloodOfEventsLoadsAtMostOncePerSpanAndTheLastLoadCompletes) {
    struct Case {
        int replyMs;
        std::vector<int> starts;
    };
    // 50 events a second for 10 s: the first at once, then one gathered load per span.
    for (const Case& c : {Case{100, {0, 5000, 10000}}, Case{4900, {0, 5000, 10000}},
                          // A load slower than the span: the gathered ask waits for it to end.
                          Case{7000, {0, 7000, 14000}}}) {
        SCOPED_TRACE(c.replyMs);
        FakeList list(c.replyMs);
        for (int i = 0; i < 500; ++i) {
            list.reloads.ask();
            list.clock->advance(20);
        }
        while (list.clock->runNext()) {
        }
        EXPECT_EQ(list.starts, c.starts);
        EXPECT_EQ(list.completed, int(c.starts.size()));
        EXPECT_FALSE(list.reloads.isWaiting());
    }
}

TEST(EventReloadsTest, ALoadOutIsNeverSupersededAndTheAskGoesWhenItEnds) {
    FakeList list(3000);
    // The trader's own load (a View) is out when the event comes.
    list.startLoad();
    list.clock->advance(1000);
    list.reloads.ask();
    EXPECT_EQ(list.starts.size(), 1u);
    EXPECT_TRUE(list.reloads.isWaiting());
    list.clock->advance(2000);
    // The View's reply may predate the event: the list loads again once it is in.
    EXPECT_EQ(list.starts, (std::vector<int>{0, 3000}));
    EXPECT_FALSE(list.reloads.isWaiting());
}

TEST(EventReloadsTest, AnAskLongAfterTheLastLoadGoesAtOnce) {
    FakeList list(100);
    list.reloads.ask();
    list.clock->advance(60000);
    list.reloads.ask();
    EXPECT_EQ(list.starts, (std::vector<int>{0, 60000}));
    // One gathered load for two asks within the span.
    list.reloads.ask();
    list.reloads.ask();
    while (list.clock->runNext()) {
    }
    EXPECT_EQ(list.starts, (std::vector<int>{0, 60000, 65000}));
}

}  // namespace event_reloads_test
