/*
 * Drives a registry that holds at most one controller per type, through eager put, lazy put, find,
 * remove and clear. The fixture gives each test a fresh registry, while the probe controllers
 * write their init and close calls to one shared list, so the tests can check which hooks ran and
 * in what order. A lazy entry counts as registered before its factory has run; the first find, or
 * a put of the same type, runs it. The last test follows the generation number through the same
 * operations.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/ControllerRegistry.h"
#include "support/Wait.h"

namespace controller_registry_test {

namespace {

// Shared by the whole program run rather than owned by the fixture, so SetUp has to empty it or
// one test would see the hooks of the test before.
std::vector<std::string> events;

class ProbeController : public BaseController {
public:
    explicit ProbeController(std::string tag) : tag_(std::move(tag)) {}
    void onInit() override { events.push_back("init " + tag_); }
    void onClose() override { events.push_back("close " + tag_); }
    const std::string& tag() const { return tag_; }

private:
    std::string tag_;
};

// Adds nothing but a second type. Although it derives from ProbeController, the registry must keep
// it as an entry of its own: removing ProbeController leaves it registered.
class OtherController : public ProbeController {
public:
    using ProbeController::ProbeController;
};

class ControllerRegistryTest : public testing::Test {
protected:
    void SetUp() override { events.clear(); }
    ControllerRegistry registry;
};

TEST_F(ControllerRegistryTest, PutKeepsTheRegisteredControllerAndDropsTheNewOne) {
    ProbeController* first = registry.put(std::make_unique<ProbeController>("first"));
    // The type is already held, so put hands back the first controller. The log with just "init
    // first" shows that onInit never ran on the second one.
    ProbeController* second = registry.put(std::make_unique<ProbeController>("second"));

    EXPECT_EQ(first, second);
    EXPECT_EQ(registry.find<ProbeController>()->tag(), "first");
    EXPECT_EQ(events, (std::vector<std::string>{"init first"}));
}

TEST_F(ControllerRegistryTest, LazyPutCreatesAtFirstFind) {
    int created = 0;
    ASSERT_TRUE(registry.lazyPut<ProbeController>([&] {
        ++created;
        return std::make_unique<ProbeController>("lazy");
    }));
    EXPECT_TRUE(registry.isRegistered<ProbeController>());
    EXPECT_EQ(created, 0);
    EXPECT_TRUE(events.empty());

    ProbeController* found = registry.find<ProbeController>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(registry.find<ProbeController>(), found);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"init lazy"}));

    // A created controller blocks a new lazy entry just as it blocks a second put, and the false
    // result tells the caller that the factory was not taken.
    EXPECT_FALSE(registry.lazyPut<ProbeController>([] { return std::make_unique<ProbeController>("again"); }));
}

TEST_F(ControllerRegistryTest, PutOverAPendingLazyEntryCreatesTheLazyOne) {
    registry.lazyPut<ProbeController>([] { return std::make_unique<ProbeController>("lazy"); });
    ProbeController* got = registry.put(std::make_unique<ProbeController>("eager"));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->tag(), "lazy");
    EXPECT_EQ(events, (std::vector<std::string>{"init lazy"}));
}

TEST_F(ControllerRegistryTest, RemoveRunsOnCloseAndForgetsTheType) {
    // QPointer turns null when the object is destroyed. The wait further down allows for a
    // deletion that comes after remove has returned, whereas onClose must already have run by
    // then.
    QPointer<ProbeController> controller = registry.put(std::make_unique<ProbeController>("a"));
    registry.put(std::make_unique<OtherController>("b"));

    EXPECT_TRUE(registry.remove<ProbeController>());
    EXPECT_FALSE(registry.isRegistered<ProbeController>());
    EXPECT_EQ(registry.find<ProbeController>(), nullptr);
    EXPECT_TRUE(registry.isRegistered<OtherController>());
    EXPECT_EQ(events, (std::vector<std::string>{"init a", "init b", "close a"}));
    EXPECT_TRUE(waitUntil([&] { return controller.isNull(); }));

    EXPECT_FALSE(registry.remove<ProbeController>());
}

TEST_F(ControllerRegistryTest, RemovingAnUncreatedLazyEntryRunsNothing) {
    registry.lazyPut<ProbeController>([] { return std::make_unique<ProbeController>("lazy"); });
    EXPECT_TRUE(registry.remove<ProbeController>());
    EXPECT_TRUE(events.empty());
}

TEST_F(ControllerRegistryTest, ClearClosesEveryCreatedController) {
    registry.put(std::make_unique<ProbeController>("a"));
    registry.put(std::make_unique<OtherController>("b"));
    registry.clear();
    EXPECT_FALSE(registry.isRegistered<ProbeController>());
    EXPECT_FALSE(registry.isRegistered<OtherController>());
    // Counted one by one rather than compared as a whole list, so the order in which clear closes
    // the controllers is left open, but closing one twice would fail.
    EXPECT_EQ(std::count(events.begin(), events.end(), "close a"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "close b"), 1);
}

TEST_F(ControllerRegistryTest, TheGenerationChangesWithEveryAnswerThatMayChange) {
    std::uint64_t seen = registry.generation();
    // Moves `seen` forward on each call, so an answer covers just the steps since the previous
    // call. Leaving a call out would blame one step for the change made by another.
    auto changed = [&] {
        const bool moved = registry.generation() != seen;
        seen = registry.generation();
        return moved;
    };

    registry.put(std::make_unique<ProbeController>("a"));
    EXPECT_TRUE(changed()) << "put";
    registry.put(std::make_unique<ProbeController>("again"));
    EXPECT_FALSE(changed()) << "put of a type already held";
    registry.find<ProbeController>();
    EXPECT_FALSE(changed()) << "find of a created controller";

    registry.lazyPut<OtherController>([] { return std::make_unique<OtherController>("lazy"); });
    EXPECT_TRUE(changed()) << "lazy put";
    registry.find<OtherController>();
    EXPECT_TRUE(changed()) << "lazy creation";

    registry.remove<ProbeController>();
    EXPECT_TRUE(changed()) << "remove";
    registry.remove<ProbeController>();
    EXPECT_FALSE(changed()) << "remove of a type not held";

    // OtherController is still held here, so clear has an entry to drop and the number must move.
    registry.clear();
    EXPECT_TRUE(changed()) << "clear";
}

}  // namespace

}  // namespace controller_registry_test
