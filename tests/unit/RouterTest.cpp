/*
 * Checks how moving between routes creates and removes controllers, and which signals the move
 * sends. The fixture binds one route to a controller put at once and another to a lazily created
 * one. Tests then navigate with offAllNamed and read the outcome from the registry, the current
 * route and two counters that the controller hooks raise.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "core/Router.h"

namespace router_test {

namespace {

// Shared by all tests in the process, so SetUp zeroes them; otherwise counts would carry over from
// one test to the next.
int initCount = 0;
int closeCount = 0;

class SignInLike : public BaseController {
public:
    void onInit() override { ++initCount; }
    void onClose() override { ++closeCount; }
};
class MainLike : public BaseController {};
class LongLived : public BaseController {};

class RouterTest : public testing::Test {
protected:
    void SetUp() override {
        initCount = closeCount = 0;
        router.addRoute("/SignInScreen", [](RouteScope& scope) { scope.put(std::make_unique<SignInLike>()); });
        router.addRoute("/DashbaordScreen", [](RouteScope& scope) {
            scope.lazyPut<MainLike>([] { return std::make_unique<MainLike>(); });
        });
    }
    // Declared before the router, which is built from it, so it also outlives the router on
    // destruction.
    ControllerRegistry registry;
    Router router{registry};
};

TEST_F(RouterTest, LeavingARouteRemovesTheControllersItsBindingRegistered) {
    ASSERT_TRUE(router.offAllNamed("/SignInScreen"));
    EXPECT_TRUE(registry.isRegistered<SignInLike>());
    EXPECT_EQ(initCount, 1);

    ASSERT_TRUE(router.offAllNamed("/DashbaordScreen"));
    EXPECT_FALSE(registry.isRegistered<SignInLike>());
    EXPECT_EQ(closeCount, 1);
    EXPECT_TRUE(registry.isRegistered<MainLike>());
    EXPECT_EQ(router.currentRoute(), "/DashbaordScreen");

    // Every return to sign-in gets a fresh controller whose onInit runs.
    ASSERT_TRUE(router.offAllNamed("/SignInScreen"));
    EXPECT_FALSE(registry.isRegistered<MainLike>());
    EXPECT_TRUE(registry.isRegistered<SignInLike>());
    EXPECT_EQ(initCount, 2);
}

TEST_F(RouterTest, ControllersRegisteredOutsideTheRouteStay) {
    // Registered before the route's binding puts the same type, so leaving /Other must not take it
    // away.
    registry.put(std::make_unique<LongLived>());
    router.addRoute("/Other", [](RouteScope& scope) { scope.put(std::make_unique<LongLived>()); });
    router.offAllNamed("/Other");
    router.offAllNamed("/SignInScreen");
    EXPECT_TRUE(registry.isRegistered<LongLived>());
}

TEST_F(RouterTest, SignalsTellTheWindowWhatToDropAndWhatToShow) {
    QSignalSpy leaving(&router, &Router::routeLeaving);
    QSignalSpy changed(&router, &Router::routeChanged);
    router.offAllNamed("/SignInScreen");
    router.offAllNamed("/DashbaordScreen");
    // Two moves give one leaving signal, because the first move has no earlier route to leave.
    ASSERT_EQ(leaving.count(), 1);
    EXPECT_EQ(leaving.at(0).at(0).toString(), "/SignInScreen");
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toString(), "/DashbaordScreen");
}

TEST_F(RouterTest, UnknownRouteChangesNothing) {
    router.offAllNamed("/SignInScreen");
    EXPECT_FALSE(router.offAllNamed("/Nowhere"));
    EXPECT_EQ(router.currentRoute(), "/SignInScreen");
    EXPECT_TRUE(registry.isRegistered<SignInLike>());
}

}  // namespace

}  // namespace router_test
