#include <gtest/gtest.h>

#include <QPoint>
#include <QString>
#include <QtTest/QTest>
#include <functional>
#include <ostream>
#include <string>

#include "support/SecondPress.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/WindowStack.h"

namespace order_window_submit_test {

using namespace second_press;

// An order window: how it is opened, ready to send, and the name of its window.
struct OrderWindow {
    const char* name;
    const char* path;
    const char* windowName;
    std::function<QWidget*(SecondPressFixture&)> open;
};

void PrintTo(const OrderWindow& row, std::ostream* out) { *out << row.name; }

class OrderWindowSubmitTest : public SecondPressFixture, public testing::WithParamInterface<OrderWindow> {};

// An order window goes with its Submit, before its order is answered: a second tap lands where Submit
// was and sends nothing. (A window opened again makes a new order of its own.)
TEST_P(OrderWindowSubmitTest, ADoubleTapOnSubmitSendsOneOrder) {
    const OrderWindow& row = GetParam();
    QWidget* content = row.open(*this);
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(content, nullptr);
    ASSERT_TRUE(window->windowStack().names().contains(QString::fromLatin1(row.windowName)));
    auto* submit = content->findChild<CustomButton*>(QStringLiteral("submitButton"));
    ASSERT_NE(submit, nullptr);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    server().clearRequests();
    server().queue({{"method", "POST"},
                    {"path", row.path},
                    {"status", 200},
                    {"body", {{"statusCode", 200}, {"message", "held"}, {"meta", {{"message", "held"}}}}},
                    {"hold", "first"}});

    const QPoint at = window->mapFromGlobal(submit->mapToGlobal(submit->rect().center()));
    QTest::mouseClick(submit, Qt::LeftButton);
    EXPECT_FALSE(window->windowStack().names().contains(QString::fromLatin1(row.windowName)));
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(waitUntil([&] { return sent(row.path) == 1; }));

    server().release("first");
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(sent(row.path), 1u);
}

const OrderWindow orderWindows[] = {
    {"WatchBuy", "/api/v1/trade/create", "orderWindow", [](SecondPressFixture& t) { return t.watchOrderWindow(); }},
    {"NetPositionBuy", "/api/v1/trade/create", "positionOrderWindow",
     [](SecondPressFixture& t) { return t.positionOrderWindow(); }},
};

INSTANTIATE_TEST_SUITE_P(EveryOrderWindow, OrderWindowSubmitTest, testing::ValuesIn(orderWindows),
                         [](const testing::TestParamInfo<OrderWindow>& row) { return std::string(row.param.name); });

}  // namespace order_window_submit_test
