/*
 * Checks when an Observable calls its listeners: set notifies only on a different value, refresh
 * notifies regardless, and a listener ends with its context object or through its own unlisten
 * call.
 */
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

#include "model/Observable.h"

namespace observable_test {

TEST(ObservableTest, NotifiesOnChangeOnlyAndDropsListenersWhoseContextIsGone) {
    Observable<bool> flag(false);
    std::vector<bool> seen;
    auto context = std::make_unique<QObject>();
    flag.listen(context.get(), [&](bool v) { seen.push_back(v); });

    flag.set(false);  // equal: nobody hears
    flag.set(true);
    flag.set(true);
    flag.refresh();  // explicit: heard even though equal
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));

    context.reset();
    flag.set(false);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(ObservableTest, AListenerMayUnlistenWhileBeingCalled) {
    Observable<int> value(0);
    int calls = 0;
    int id = 0;
    // The lambda takes id by reference because listen returns it only afterwards.
    id = value.listen(nullptr, [&](int) {
        ++calls;
        value.unlisten(id);
    });
    value.set(1);
    value.set(2);
    EXPECT_EQ(calls, 1);
}

}  // namespace observable_test
