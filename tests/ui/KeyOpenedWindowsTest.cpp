#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "app/Screens.h"
#include "core/TradeEventTargets.h"
#include "net/DropdownFunctions.h"
#include "support/FakeTimeSource.h"
#include "support/SessionTest.h"
#include "support/Wait.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/MarketWatchKeys.h"
#include "ui/marketwatch/MarketWatchScreen.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/PositionKeys.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/ScreenRegistrations.h"
#include "ui/shell/WindowEntries.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/StepField.h"
#include "ui/widgets/WindowStack.h"

namespace key_opened_windows_test {

namespace {

using Type = constantModelClass::Type;

const Type marketType{QStringLiteral("Market"), QStringLiteral("market")};
const Type limitType{QStringLiteral("Limit"), QStringLiteral("limit")};
const Type stopLossType{QStringLiteral("Stop Loss"), QStringLiteral("stopLoss")};

// client1's market watch against the stand-in, in a main window with its window stack and its key
// handling, on a clock the test moves.
class KeyOpenedWindowsTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        signIn("client1");
        auto fresh = std::make_unique<MarketWatchController>(clock);
        fresh->screenSize = [] { return QSizeF(1920, 1080); };
        watch = core->registry().put(std::move(fresh));
        clock->advance(MarketWatchController::startDelayMs);
        ASSERT_TRUE(waitUntil([&] { return !watch->isTabLoading() && !watch->arrScript().empty(); }));

        host = std::make_unique<QWidget>();
        host->resize(1400, 900);
        auto* column = new QVBoxLayout(host.get());
        column->setContentsMargins(0, 0, 0, 0);
        // A box ahead of the watch in the Tab order, as the main window's own inputs are: where the
        // focus would fall when a window holding it goes.
        column->addWidget(new QLineEdit);
        screen = new MarketWatchScreen;
        screen->build();
        column->addWidget(screen);
        stack = new WindowStack(host.get());
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));

        main.setTimeSource(clock);
        marketWatchKeys::attach(main);
        positionKeys::attach(main);
        // The main window's own filter sees every key on its way to the focused widget.
        qApp->installEventFilter(&main);
    }
    void TearDown() override {
        qApp->removeEventFilter(&main);
        // A window a failed check left open closes through its own hooks while the watch still lives.
        if (stack) stack->closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.reset();
        core->registry().clear();
        tradeEventTargets::clear();
        SessionTest::TearDown();
    }

    // A key as the user presses it: to the widget with the keyboard focus.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : host.get(), static_cast<Qt::Key>(key), modifiers);
    }

    // The watch with a contract row selected and its grid focused, as a tap leaves it.
    void selectWatchRow(const Type& type) {
        int index = 0;
        while (watch->arrScript().at(index)->symbol.isEmpty()) ++index;
        watch->tapScript(index);
        watch->selectedOrderType.set(type);
        watch->requestGridFocus();
        ASSERT_TRUE(waitUntil([&] { return watch->gridFocusNode(); }));
    }

    // Net Position opened as the menu does, with its first row selected.
    void openPositions(const Type& type) {
        core->state().currentOpenedScreen = QStringLiteral("Net Position");
        registerPositionWindows();
        const windowEntries::Entry* entry = windowEntries::find(QStringLiteral("Net Position"));
        ASSERT_NE(entry, nullptr);
        entry->open(QStringLiteral("Net Position"), true);
        positions = core->registry().find<PositionController>();
        ASSERT_NE(positions, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !positions->isApplyLoading() && !positions->arrPosition().empty(); }));
        const auto& first = positions->arrPosition().front();
        ASSERT_TRUE(first.symbolId);
        positions->selectPosition(first.symbolId->toInt());
        positions->arrOrderType = {marketType, limitType};
        positions->selectedOrderType.set(type);
    }

    // The line edit of the order window's box of that name.
    QWidget* field(const QString& name) {
        QWidget* top = stack->topMost();
        if (!top) return nullptr;
        if (auto* text = top->findChild<CustomTextField*>(name)) return text->editor();
        if (auto* step = top->findChild<NumberInputWithIncrementDecrementOwn*>(name)) return step->lineEdit();
        return nullptr;
    }

    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    MarketWatchController* watch = nullptr;
    PositionController* positions = nullptr;
    std::unique_ptr<QWidget> host;
    MarketWatchScreen* screen = nullptr;
    WindowStack* stack = nullptr;
    MainContainerController main;
};

TEST_F(KeyOpenedWindowsTest, AnOrderWindowOpenedByAKeyTakesTheTypingIntoItsFirstField) {
    const int watchDelay = MarketWatchController::orderKeyDebounceMs + MarketWatchController::buyWindowDelayMs;
    struct Case {
        const char* name;
        bool fromPositions;
        int key;
        Qt::KeyboardModifiers modifiers;
        Type type;
        const char* first;
    };
    const Case cases[] = {
        {"watch F1, market", false, Qt::Key_F1, Qt::NoModifier, marketType, "quantityField"},
        {"watch F2, limit", false, Qt::Key_F2, Qt::NoModifier, limitType, "priceStepper"},
        {"watch keypad +, stop loss", false, Qt::Key_Plus, Qt::KeypadModifier, stopLossType, "priceStepper"},
        {"watch keypad -, market", false, Qt::Key_Minus, Qt::KeypadModifier, marketType, "quantityField"},
        {"net position F1, market", true, Qt::Key_F1, Qt::NoModifier, marketType, "quantityField"},
        {"net position F2, limit", true, Qt::Key_F2, Qt::NoModifier, limitType, "priceStepper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fromPositions) {
            openPositions(c.type);
        } else {
            selectWatchRow(c.type);
        }
        const int selected = watch->selectedScriptIndex;
        const auto shown = [&] {
            return c.fromPositions ? positions->isOrderWindowShown() : watch->isOrderWindowShown();
        };

        press(c.key, c.modifiers);
        clock->advance(watchDelay);
        ASSERT_TRUE(waitUntil(shown));
        QWidget* first = field(QString::fromUtf8(c.first));
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == first; }));

        // The box's text is replaced, as after a Tab into it; nothing reaches the watch.
        press(Qt::Key_2);
        press(Qt::Key_5);
        EXPECT_EQ(static_cast<QLineEdit*>(first)->text(), "25");
        EXPECT_TRUE(watch->keySearchText.isEmpty()) << "no digit went to the type-ahead";
        EXPECT_EQ(watch->selectedScriptIndex, selected);
        if (QString::fromUtf8(c.first) == "quantityField") {
            EXPECT_EQ(c.fromPositions ? positions->qtyController() : watch->qtyController(), "25");
        }

        // Esc still closes the order window.
        press(Qt::Key_Escape);
        clock->advance(watchDelay);
        ASSERT_TRUE(waitUntil([&] { return !shown(); }));
        if (c.fromPositions) {
            // And then Net Position.
            press(Qt::Key_Escape);
            clock->advance(watchDelay);
            ASSERT_TRUE(waitUntil([&] { return !core->registry().isRegistered<PositionController>(); }));
            core->state().currentOpenedScreen = MainState::marketWatchScreen;
        } else {
            // The watch has its keys back: a letter goes to the type-ahead again.
            ASSERT_TRUE(waitUntil([&] { return watch->gridFocusNode(); }));
            press(Qt::Key_N);
            EXPECT_EQ(watch->keySearchText, "N");
            watch->keySearchText.clear();
        }
    }
}

TEST_F(KeyOpenedWindowsTest, EnterInTheFocusedQuantityMovesOnAsBefore) {
    selectWatchRow(marketType);
    press(Qt::Key_F2);
    clock->advance(MarketWatchController::orderKeyDebounceMs);
    ASSERT_TRUE(waitUntil([&] { return watch->isOrderWindowShown(); }));
    QWidget* quantity = field(QStringLiteral("quantityField"));
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == quantity; }));
    EXPECT_TRUE(watch->qtyFocus());
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), field(QStringLiteral("lotStepper")));
    EXPECT_TRUE(watch->isOrderWindowShown()) << "Enter in a box submits nothing";
}

TEST_F(KeyOpenedWindowsTest, AWindowOfAFunctionKeyTakesTheFocusIntoItsFirstInputAndGivesItBackOnEsc) {
    registerScreens();
    struct Case {
        const char* key;
        const char* window;
        const char* first;
    };
    // The lists open with their filter's first field, the exchange.
    for (const Case& c :
         {Case{"F3", "Pending Orders", "exchangeTypeDropDown"}, Case{"F8", "Trades", "exchangeTypeDropDown"},
          Case{"F6", "Net Position", "exchangeTypeDropDown"}}) {
        SCOPED_TRACE(c.window);
        selectWatchRow(marketType);
        // What the menu bar's shortcut of that key runs.
        main.openWithFunctionKey(QString::fromUtf8(c.window), true);
        clock->advance(1000);  // past the key's delay
        ASSERT_TRUE(waitUntil([&] { return stack->count() == 1; }));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(stack->topMost()->isAncestorOf(focus));
        EXPECT_EQ(focus->objectName(), c.first);
        EXPECT_FALSE(watch->gridFocusNode());

        press(Qt::Key_Escape);
        clock->advance(1000);
        ASSERT_TRUE(waitUntil([&] { return stack->count() == 0; }));
        core->state().currentOpenedScreen = MainState::marketWatchScreen;
        // The watch has its keys back.
        EXPECT_TRUE(waitUntil([&] { return watch->gridFocusNode(); }));
        press(Qt::Key_N);
        EXPECT_EQ(watch->keySearchText, "N");
        watch->keySearchText.clear();
    }
}

// A function key pressed again while its window is still to come opens nothing more.
TEST_F(KeyOpenedWindowsTest, AFunctionKeyAgainWhileItsWindowIsDueOpensOneWindow) {
    registerScreens();
    for (const char* name : {"Pending Orders", "Net Position", "Trades", "Notifications"}) {
        SCOPED_TRACE(name);
        main.openWithFunctionKey(QString::fromUtf8(name), true);
        main.openWithFunctionKey(QString::fromUtf8(name), true);
        clock->advance(1000);  // past the key's delay
        ASSERT_TRUE(waitUntil([&] { return stack->count() >= 1; }));
        flushEvents();
        EXPECT_EQ(stack->count(), 1);
        stack->closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core->state().currentOpenedScreen = MainState::marketWatchScreen;
    }
}

TEST_F(KeyOpenedWindowsTest, TheMarketPictureOfF5TakesTheFocusIntoExchangeAndKeepsItThroughItsRefreshes) {
    // The exchanges, as the main window loads them at sign-in.
    bool loaded = false;
    dropdownFunctions::getExchangeList(host.get(), [&] { loaded = true; });
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    selectWatchRow(marketType);
    press(Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return watch->isScriptPopupOpen && stack->count() == 1; }));
    QWidget* exchange = stack->topMost()->findChild<QWidget*>(QStringLiteral("exchangeTypeDropDownForF5"));
    ASSERT_NE(exchange, nullptr);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == exchange; }));
    EXPECT_FALSE(watch->gridFocusNode());

    const auto& exchanges = core->state().dropdownLists.arrExchange;
    const auto ofKind = [&](bool options) {
        return *std::find_if(exchanges.begin(), exchanges.end(),
                             [options](const auto& e) { return e.isCallPut == options; });
    };
    ASSERT_TRUE(std::any_of(exchanges.begin(), exchanges.end(), [](const auto& e) { return e.isCallPut; }));
    struct Refresh {
        const char* name;
        std::function<void()> run;
    };
    const Refresh refreshes[] = {
        {"a rebuild", [&] { watch->update(); }},
        {"a new quote shown", [&] { watch->selectedScriptForF5.set(std::make_shared<getScriptFromSocket::ScriptData>(*watch->selectedScriptForF5())); }},
        {"an options exchange picked", [&] { watch->chooseExchangeForF5(ofKind(true)); }},
        {"its symbols loaded", [&] { ASSERT_TRUE(waitUntil([&] { return !watch->isScriptListLoading; })); }},
        {"a plain exchange again", [&] { watch->chooseExchangeForF5(ofKind(false)); }},
    };
    for (const Refresh& refresh : refreshes) {
        SCOPED_TRACE(refresh.name);
        refresh.run();
        QCoreApplication::processEvents();
        // The same widget, still there and still focused.
        EXPECT_EQ(stack->topMost()->findChild<QWidget*>(QStringLiteral("exchangeTypeDropDownForF5")), exchange);
        EXPECT_EQ(QApplication::focusWidget(), exchange);
    }
    EXPECT_TRUE(watch->keySearchText.isEmpty());

    // Esc still closes it, and the watch has its keys back.
    press(Qt::Key_Escape);
    clock->advance(1000);
    ASSERT_TRUE(waitUntil([&] { return !watch->isScriptPopupOpen && stack->count() == 0; }));
    EXPECT_TRUE(waitUntil([&] { return watch->gridFocusNode(); }));
}

}  // namespace

}  // namespace key_opened_windows_test
