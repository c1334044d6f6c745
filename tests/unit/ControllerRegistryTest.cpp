#include <gtest/gtest.h>

#include <vector>

#include "core/ControllerRegistry.h"
#include "support/Wait.h"

namespace {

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
    EXPECT_EQ(std::count(events.begin(), events.end(), "close a"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "close b"), 1);
}

}  // namespace
