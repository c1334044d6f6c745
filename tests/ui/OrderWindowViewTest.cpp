/*
 * Opens the buy or sell order window from a MarketWatchController and checks its layout, colours,
 * focus handling and closing. SetUp binds one contract and then selects a different one, so a
 * window that read the selection would show the wrong values. Tests go through open(), find
 * widgets by object name with part(), and read colours from style sheets or from rendered pixels.
 * Tests that loop over cases close the window and see the stack empty, or flush events, before
 * opening the next.
 */
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/FakeTimeSource.h"
#include "support/OrderContracts.h"
#include "support/Printers.h"
#include "support/RecordingToasts.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/StepField.h"

namespace order_window_view_test {

namespace {

using Type = MarketWatchController::Type;

// The order window over a 1280 x 800 main window, on a watch whose fields a test fills.
class OrderWindowViewTest : public UiFixture {
protected:
    // Role 3 is the default user here; the last test changes this same profile object to role 4
    // before it opens the window.
    void SetUp() override {
        UiFixture::SetUp();
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = Num::integer(3);
        profile->userName = QStringLiteral("master1");
        state().ownProfile = profile;
        // The registry owns the controller, and watch only borrows it.
        watch = core->registry().put(std::make_unique<MarketWatchController>(clock));
        orderContracts::bindGold(*watch);
        // Another row selected since the key press: the window shows and counts the bound contract.
        tabWiseSymbolListModelClass::SymbolData other;
        other.symbolId = Num::integer(3105);
        other.exchange = QStringLiteral("CE/PE");
        other.lotSize = other.ls = Num::integer(75);
        // The other contract is set in both places the controller keeps a selection, the symbol
        // data and the live quote, so neither can match the bound one by chance.
        watch->selectedSymbolData = other;
        auto otherQuote = std::make_shared<MarketWatchController::Quote>();
        otherQuote->symbol = QStringLiteral("NIFTY26DEC24500CE");
        otherQuote->ls = Num::integer(75);
        watch->selectedScript.set(otherQuote);
        watch->qtyController.set(QStringLiteral("100"));
        // One decimal on purpose: the first test expects "134251.00", which shows that the window
        // rewrote the text.
        watch->priceController.set(QStringLiteral("134251.0"));
    }
    void TearDown() override {
        // Destroys the controller while the base fixture is still up; watch must not be used after
        // this.
        core->registry().clear();
        UiFixture::TearDown();
    }

    // The order type and side are set first because the dialog is built from the controller's
    // state. Events are flushed so that the window is in place when it is looked up. Returns null
    // if no order window came up, which callers assert on.
    QWidget* open(bool isBuy, const Type& type) {
        watch->selectedOrderType.set(type);
        watch->orderWindowType = isBuy ? MarketWatchController::buyWindow : MarketWatchController::sellWindow;
        watch->adminBuySellPopupDialog(isBuy);
        flushEvents();
        return window->findChild<QWidget*>(QStringLiteral("orderWindow"));
    }

    // Finds a named widget of type W below root. ASSERT_ can't be used in a function that returns
    // a value, so a missing widget is reported by name and null is returned.
    template <class W>
    W* part(QWidget* root, const char* name) {
        W* w = root->findChild<W*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Takes the text between the first "color: " (7 characters) and the next semicolon. For
    // "color: #2173fd;" at is 0 and the semicolon is at 14, so 14 - 0 - 7 = 7 characters are
    // taken: "#2173fd". A sheet without the property gives an empty string. The first match wins,
    // and "background-color: " would match too.
    static QString colourOf(const QWidget* w) {
        const QString sheet = w->styleSheet();
        const qsizetype at = sheet.indexOf(QStringLiteral("color: "));
        return at < 0 ? QString() : sheet.mid(at + 7, sheet.indexOf(u';', at) - at - 7);
    }

    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    MarketWatchController* watch = nullptr;
};

// Each side has its own colour and uses the opposite side's as its warning colour, so the two
// cases swap the same pair.
TEST_F(OrderWindowViewTest, TheWindowsPlaceCaptionsAndColoursFollowItsSide) {
    struct Case {
        bool isBuy;
        const char* title;
        const char* side;
        const char* other;
    };
    for (const Case& c :
         {Case{true, "Buy Order", "#2173fd", "#ff0000"}, Case{false, "Sell Order", "#ff0000", "#2173fd"}}) {
        SCOPED_TRACE(c.title);
        QWidget* content = open(c.isBuy, Type{QStringLiteral("Market"), QStringLiteral("market")});
        ASSERT_NE(content, nullptr);
        auto* frame = window->findChild<FloatingDialog*>();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->width(), 640);
        // Fractions are cut off: 1 % of 1280 is 12.8 and becomes 12, while 68 % of 800 is exactly
        // 544.
        EXPECT_EQ(frame->pos(), QPoint(12, 544)) << "1 % and 68 % of the main window";

        EXPECT_EQ(part<QLabel>(content, "orderWindowTitle")->text(), c.title);
        EXPECT_EQ(colourOf(part<QLabel>(content, "orderWindowTitle")), c.side);
        EXPECT_EQ(part<QWidget>(content, "orderWindowHeader")->height(), 40);
        EXPECT_TRUE(part<QFrame>(content, "orderWindowBody")->styleSheet().contains(c.side));
        for (const char* caption : {"Client Name", "Order Type", "Quantity", "Lot", "Price", "Exchange", "Symbol"}) {
            bool found = false;
            // The captions are looked up by their text, so this holds wherever they are placed in
            // the window.
            for (QLabel* l : content->findChildren<QLabel*>()) found = found || l->text() == caption;
            EXPECT_TRUE(found) << caption;
        }
        // The bound contract's values. The selected one would give "CE/PE" here.
        EXPECT_EQ(part<QLabel>(content, "exchangeBox")->text(), "MCX");
        EXPECT_EQ(part<QLabel>(content, "symbolBox")->text(), "GOLD26DECFUT");
        EXPECT_EQ(part<QWidget>(content, "quantityField")->size(), QSize(80, 30));
        EXPECT_EQ(part<QWidget>(content, "lotStepper")->size(), QSize(80, 30));
        EXPECT_EQ(part<QWidget>(content, "priceStepper")->size(), QSize(150, 30));
        EXPECT_EQ(part<CustomButton>(content, "submitButton")->size(), QSize(150, 30));
        EXPECT_EQ(part<CustomButton>(content, "cancelButton")->size(), QSize(150, 30));
        EXPECT_EQ(watch->lotController(), "1") << "the Lot stepper writes one lot";
        EXPECT_EQ(watch->priceController(), "134251.00") << "the price with two decimals";
        EXPECT_FALSE(part<QWidget>(content, "priceStepper")->isEnabled()) << "a market order takes the quote";

        auto* caption = part<QLabel>(content, "quantityCaption");
        EXPECT_EQ(caption->text(), "Quantity");
        EXPECT_EQ(colourOf(caption), "white");
        // The caption label is fetched once and kept, so these checks also show that it changes in
        // place while the window is open. 150 is refused as a quantity; stepping the lot brings
        // the normal caption back.
        watch->onQuantityEdited(QStringLiteral("150"));
        EXPECT_EQ(caption->text(), "Invalid Qty");
        EXPECT_EQ(colourOf(caption), c.other);
        watch->onLotStepped();
        EXPECT_EQ(caption->text(), "Quantity");

        watch->closeOrderWindow();
        flushEvents();
        // An empty stack lets the next case's search for a FloatingDialog find its own frame.
        EXPECT_EQ(stack().count(), 0);
    }
}

TEST_F(OrderWindowViewTest, TheFocusedOrderTypeIsOutlinedInTheOtherSidesColour) {
    struct Case {
        bool isBuy;
        const char* focused;
    };
    for (const Case& c : {Case{true, "#ff0000"}, Case{false, "#2173fd"}}) {
        SCOPED_TRACE(c.isBuy ? "buy" : "sell");
        QWidget* content = open(c.isBuy, Type{QStringLiteral("Limit"), QStringLiteral("limit")});
        ASSERT_NE(content, nullptr);
        auto* orderType = part<DropDownButton>(content, "orderTypeDropDown");
        QWidget* quantity = part<CustomTextField>(content, "quantityField")->editor();
        ASSERT_TRUE(orderType && quantity);
        // Renders the drop-down afresh on every call and reads the leftmost pixel halfway down,
        // where the left border runs clear of the corners.
        const auto outline = [orderType] {
            return orderType->grab().toImage().pixelColor(0, orderType->height() / 2).name();
        };
        // Focus is first put elsewhere to read the resting colour, so the later colour can only
        // come from the focus change.
        quantity->setFocus();
        ASSERT_TRUE(waitUntil([&] { return quantity->hasFocus(); }));
        EXPECT_EQ(outline(), "#9b9bad");
        orderType->setFocus();
        ASSERT_TRUE(waitUntil([&] { return orderType->hasFocus(); }));
        EXPECT_EQ(outline(), c.focused);
        watch->closeOrderWindow();
        ASSERT_TRUE(waitUntil([&] { return stack().count() == 0; }));
    }
}

// How far apart two colours are: the largest difference of one channel.
int colourGap(QColor a, QColor b) {
    // For #2173fd and #ff0000 the channels differ by 222, 115 and 253, so the gap is 253. One
    // strongly differing channel is enough.
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

TEST_F(OrderWindowViewTest, SubmitStandsApartFromTheBodyOnEverySideInBothFocusStates) {
    struct Case {
        bool isBuy;
        bool focused;
    };
    for (const Case& c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
        SCOPED_TRACE(std::string(c.isBuy ? "buy" : "sell") + (c.focused ? ", Submit focused" : ", unfocused"));
        QWidget* content = open(c.isBuy, Type{QStringLiteral("Limit"), QStringLiteral("limit")});
        ASSERT_NE(content, nullptr);
        auto* submit = part<CustomButton>(content, "submitButton");
        auto* body = part<QFrame>(content, "orderWindowBody");
        QWidget* other =
            c.focused ? static_cast<QWidget*>(submit) : part<CustomTextField>(content, "quantityField")->editor();
        // The unfocused case gives the focus to the quantity editor rather than just not setting
        // it, so Submit can't hold it from the window's opening.
        other->setFocus();
        ASSERT_TRUE(waitUntil([&] { return other->hasFocus(); }));
        // Checks the case's premise: the pixels below are judged for the intended state.
        ASSERT_EQ(submit->showsFocusRing(), c.focused);

        // The body as drawn, with the button on it; its colour read at its left edge, clear of the
        // focus shadow.
        const QImage drawn = body->grab().toImage();
        // Mapped into the body's coordinates, since the button's pixels are read from the body's
        // image.
        const QRect button(submit->mapTo(body, QPoint(0, 0)), submit->size());
        const QColor bodyColour = c.isBuy ? QColor(0xFF2173FD) : QColor(0xFFFF0000);
        // Proves that the reference colour is really what is painted, before the edges are
        // measured against it.
        ASSERT_EQ(drawn.pixelColor(1, button.center().y()), bodyColour);
        // Each side's middle half, one pixel inside the edge: the button's own edge, around its text.
        const int x0 = button.left() + button.width() / 4;
        // right() is left() + width - 1. With a button of 150 x 30, x runs from left + 37 to left
        // + 112, 75 pixels, and y from top + 7 to top + 22, 15 pixels. The corners stay out of the
        // sample.
        const int x1 = button.right() - button.width() / 4;
        const int y0 = button.top() + button.height() / 4;
        const int y1 = button.bottom() - button.height() / 4;
        // A straight walk along an edge: pixel i is from + step * i, for i below count.
        const struct Side {
            const char* name;
            QPoint from;
            QPoint step;
            int count;
        } sides[] = {{"top", {x0, button.top() + 1}, {1, 0}, x1 - x0},
                     {"bottom", {x0, button.bottom() - 1}, {1, 0}, x1 - x0},
                     {"left", {button.left() + 1, y0}, {0, 1}, y1 - y0},
                     {"right", {button.right() - 1, y0}, {0, 1}, y1 - y0}};
        for (const Side& side : sides) {
            int apart = 0;
            for (int i = 0; i < side.count; ++i) {
                // 96 of 255 is the least gap that counts as standing apart.
                if (colourGap(drawn.pixelColor(side.from + side.step * i), bodyColour) >= 96) ++apart;
            }
            // Every sampled pixel has to pass, so a single one that blends into the body fails
            // that side.
            EXPECT_EQ(apart, side.count) << side.name << " edge: " << apart << " of " << side.count
                                         << " pixels stand apart from the body";
        }
        watch->closeOrderWindow();
        ASSERT_TRUE(waitUntil([&] { return stack().count() == 0; }));
    }
}

// The price field follows the order type: Market and Intraday leave it disabled, Limit and Stop
// Loss enable it. The window is opened anew for each type.
TEST_F(OrderWindowViewTest, ThePriceIsTypedOnlyForLimitAndStopLoss) {
    struct Case {
        const char* name;
        const char* id;
        bool enabled;
    };
    for (const Case& c : {Case{"Market", "market", false}, Case{"Intraday", "123", false}, Case{"Limit", "limit", true},
                          Case{"Stop Loss", "stopLoss", true}}) {
        SCOPED_TRACE(c.name);
        QWidget* content = open(true, Type{QString::fromUtf8(c.name), QString::fromUtf8(c.id)});
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(part<QWidget>(content, "priceStepper")->isEnabled(), c.enabled);
        watch->closeOrderWindow();
        flushEvents();
    }
}

// Walks the keyboard path quantity, lot, price, Submit with Return. Each key goes to the widget
// that should hold the focus by then, and the controller's focus flags are checked along with the
// widgets.
TEST_F(OrderWindowViewTest, EnterMovesOnAndTheButtonsWorkFromTheKeyboard) {
    // Created before the first action that could raise a toast, so the count of one below covers
    // the whole test.
    RecordingToasts toastLog;
    QWidget* content = open(true, Type{QStringLiteral("Limit"), QStringLiteral("limit")});
    ASSERT_NE(content, nullptr);
    QWidget* quantity = part<CustomTextField>(content, "quantityField")->editor();
    QWidget* lot = part<NumberInputWithIncrementDecrementOwn>(content, "lotStepper")->lineEdit();
    QWidget* price = part<NumberInputWithIncrementDecrementOwn>(content, "priceStepper")->lineEdit();
    auto* submit = part<CustomButton>(content, "submitButton");
    auto* cancel = part<CustomButton>(content, "cancelButton");

    quantity->setFocus();
    flushEvents();
    EXPECT_TRUE(watch->qtyFocus());
    QTest::keyClick(quantity, Qt::Key_Return);
    EXPECT_TRUE(lot->hasFocus());
    EXPECT_FALSE(watch->qtyFocus());
    QTest::keyClick(lot, Qt::Key_Return);
    EXPECT_TRUE(price->hasFocus());
    QTest::keyClick(price, Qt::Key_Return);
    EXPECT_TRUE(submit->hasFocus());
    EXPECT_TRUE(watch->submitFocus());
    EXPECT_TRUE(submit->showsFocusRing());

    // Submit by key: no client picked, so the check answers and the window stays.
    QTest::keyClick(submit, Qt::Key_Return);
    // Asserted because the next line reads the first entry.
    ASSERT_EQ(toastLog.shown.size(), 1u);
    EXPECT_EQ(toastLog.shown[0].message, "Please select User Name.");
    EXPECT_EQ(stack().count(), 1);

    cancel->setFocus();
    flushEvents();
    EXPECT_TRUE(watch->cancelFocus());
    // Cancel is pressed with Space, where Submit took Return, so between them the buttons are
    // tried with both keys.
    QTest::keyClick(cancel, Qt::Key_Space);
    flushEvents();
    EXPECT_EQ(stack().count(), 0);
    // The controller has to return to noOrderWindow as well; an empty stack alone doesn't show
    // that.
    EXPECT_EQ(watch->orderWindowType, MarketWatchController::noOrderWindow);
    EXPECT_EQ(watch->qtyController(), "100") << "the texts stay on the controller";
}

// Neither way calls the controller's closeOrderWindow from here: one clicks the window's own icon,
// the other empties the stack. The controller's type and shown flag must still follow the window.
TEST_F(OrderWindowViewTest, NoOrderWindowIsOpenAfterItGoesAnyWay) {
    for (const char* way : {"close icon", "closed with every window"}) {
        SCOPED_TRACE(way);
        QWidget* content = open(false, Type{QStringLiteral("Market"), QStringLiteral("market")});
        ASSERT_NE(content, nullptr);
        if (QString(way) == "close icon") {
            part<QToolButton>(content, "orderWindowClose")->click();
        } else {
            stack().closeAll();
        }
        flushEvents();
        EXPECT_EQ(stack().count(), 0);
        EXPECT_EQ(watch->orderWindowType, MarketWatchController::noOrderWindow);
        EXPECT_FALSE(watch->isOrderWindowShown());
    }
}

// With role 4 the picker has nothing to choose: it stands for the signed-in user.
TEST_F(OrderWindowViewTest, AClientsPickerShowsItsOwnNameAndTakesNoInput) {
    // Changed before open(), so that the window is built for this role and name.
    state().ownProfile->role = Num::integer(4);
    state().ownProfile->userName = QStringLiteral("client1");
    QWidget* content = open(true, Type{QStringLiteral("Market"), QStringLiteral("market")});
    ASSERT_NE(content, nullptr);
    auto* picker = part<QWidget>(content, "userListView");
    EXPECT_EQ(picker->size(), QSize(150, 30));
    auto* field = picker->findChild<CustomTextField*>();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->lineEdit(), nullptr);
    // The name is expected as the field's hint, not as its text, so code that reads the text won't
    // find it there by this check.
    EXPECT_EQ(field->lineEdit()->hint(), "client1");
    EXPECT_TRUE(field->lineEdit()->isReadOnly());
}

}  // namespace

}  // namespace order_window_view_test
