#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <initializer_list>
#include <map>

#include "core/AppColors.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/widgets/ClickShield.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/PopUpFunctions.h"

namespace window_layer_test {

namespace {

using popUpFunctions::Length;

class ShownController : public BaseController {};

// A view of one colour that counts its paints and keeps where they fell.
class SolidView : public QWidget {
public:
    explicit SolidView(QColor colour, QWidget* parent = nullptr) : QWidget(parent), colour_(colour) {}
    int paints = 0;
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        painted += event->region();
        QPainter(this).fillRect(rect(), colour_);
    }

private:
    QColor colour_;
};

// Counts the paint events of the widgets it watches, and keeps where they fell.
class PaintCounter : public QObject {
public:
    std::map<const QObject*, int> paints;
    std::map<const QObject*, QRegion> painted;
    void watch(QObject* o) { o->installEventFilter(this); }
    void clear() {
        paints.clear();
        painted.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints[watched];
            painted[watched] += static_cast<QPaintEvent*>(event)->region();
        }
        return QObject::eventFilter(watched, event);
    }
};

// `below` seen through `times` default barriers, drawn one after another.
QColor dimmed(QColor below, int times) {
    const QColor barrier(0, 0, 0, 138);
    const double a = barrier.alphaF();
    double r = below.redF(), g = below.greenF(), b = below.blueF();
    for (int i = 0; i < times; ++i) {
        r = barrier.redF() * a + r * (1 - a);
        g = barrier.greenF() * a + g * (1 - a);
        b = barrier.blueF() * a + b * (1 - a);
    }
    return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
}

bool closeColour(QColor seen, QColor expected) {
    return std::abs(seen.red() - expected.red()) <= 3 && std::abs(seen.green() - expected.green()) <= 3 &&
           std::abs(seen.blue() - expected.blue()) <= 3;
}

class WindowLayerTest : public UiFixture {
protected:
    FloatingDialog* open(popUpFunctions::Popup popup, QWidget* view = nullptr) {
        auto* frame = qobject_cast<FloatingDialog*>(popUpFunctions::showPopup(view ? view : new QWidget, popup));
        EXPECT_NE(frame, nullptr);
        EXPECT_TRUE(waitUntil([&] { return frame->isPlaced(); }));
        return frame;
    }

    static popUpFunctions::Popup sized(int w, int h) {
        popUpFunctions::Popup p;
        p.width = Length::px(w);
        p.height = Length::px(h);
        p.box = {.rounded = true};
        return p;
    }

    // Drags `frame` by `delta` from a point on its surface.
    static void drag(FloatingDialog* frame, QPoint delta) {
        const QPoint from(5, 5);
        QTest::mousePress(frame, Qt::LeftButton, {}, from);
        QTest::mouseMove(frame, from + delta);
        QTest::mouseRelease(frame, Qt::LeftButton, {}, from + delta);
    }
};

TEST_F(WindowLayerTest, StackedBarriersDimEveryPixelAsIfEachWereDrawnInTurn) {
    const QImage before = window->grab().toImage();
    auto at = [](int x, int y, int w, int h) {
        popUpFunctions::Popup p = sized(w, h);
        p.box = {};
        p.left = Length::px(x);
        p.top = Length::px(y);
        return p;
    };
    open(at(100, 100, 400, 300), new SolidView(Qt::red));
    open(at(300, 250, 400, 300), new SolidView(Qt::green));
    open(at(600, 150, 300, 200), new SolidView(Qt::blue));
    // A see-through window without a frame of its own, over the first one only.
    auto* glass = new QWidget;
    glass->setGeometry(120, 120, 100, 100);
    stack().open(glass);
    flushEvents();
    const QImage after = window->grab().toImage();

    struct Case {
        const char* where;
        QPoint point;
        QColor expected;
    };
    const Case cases[] = {
        {"outside every window", {50, 700}, dimmed(before.pixelColor(50, 700), 4)},
        {"first window, under the glass", {150, 150}, dimmed(Qt::red, 3)},
        {"first window, beside the glass", {250, 120}, dimmed(Qt::red, 3)},
        {"first window, its uncovered edge", {110, 380}, dimmed(Qt::red, 3)},
        {"second window over the first", {350, 300}, dimmed(Qt::green, 2)},
        {"second window alone", {400, 520}, dimmed(Qt::green, 2)},
        {"third window over the second", {650, 300}, dimmed(Qt::blue, 1)},
        {"third window alone", {850, 200}, dimmed(Qt::blue, 1)},
    };
    for (const Case& c : cases) {
        const QColor seen = after.pixelColor(c.point);
        EXPECT_TRUE(closeColour(seen, c.expected))
            << c.where << ": " << seen.name().toStdString() << " for " << c.expected.name().toStdString();
    }
}

TEST_F(WindowLayerTest, AWindowCoveredByAnotherIsNotRepaintedUntilUncovered) {
    auto* lower = new SolidView(Qt::red);
    auto* shown = new SolidView(Qt::yellow, lower);
    shown->setGeometry(10, 10, 50, 50);
    auto* covered = new SolidView(Qt::yellow, lower);
    covered->setGeometry(250, 150, 50, 50);
    popUpFunctions::Popup p = sized(400, 300);
    p.box = {};
    p.left = Length::px(100);
    p.top = Length::px(100);
    open(p, lower);
    p.left = Length::px(300);
    p.top = Length::px(200);
    FloatingDialog* upper = open(p, new SolidView(Qt::green));
    flushEvents();

    auto repaintBoth = [&] {
        shown->paints = covered->paints = 0;
        shown->update();
        covered->update();
        EXPECT_TRUE(waitUntil([&] { return shown->paints > 0; }));
        // The pass that painted one has painted whatever else it reached.
        flushEvents();
    };
    repaintBoth();
    EXPECT_EQ(covered->paints, 0);

    upper->move(700, 200);
    flushEvents();
    repaintBoth();
    EXPECT_GT(covered->paints, 0);
}

// A live list under the windows (the market watch) and a live text in the top window (a footer's
// total): each repaints itself and what shows through over it, nothing else.
TEST_F(WindowLayerTest, ALiveViewRepaintsNoWindowItDoesNotShowThrough) {
    auto* live = new SolidView(Qt::white);
    window->setScreen(live);
    // A text without a background of its own, as labels are, clear of the window's rounded corners.
    auto textWindow = [&](int x, int y, const QString& text) {
        auto* view = new QWidget;
        auto* column = new QVBoxLayout(view);
        column->setContentsMargins(20, 20, 20, 20);
        auto* label = new QLabel(text, view);
        column->addWidget(label);
        popUpFunctions::Popup p = sized(400, 300);
        p.left = Length::px(x);
        p.top = Length::px(y);
        return std::make_pair(open(p, view), label);
    };
    const auto [lower, lowerText] = textWindow(100, 100, QStringLiteral("lower"));
    const auto [upper, upperText] = textWindow(300, 200, QStringLiteral("upper"));
    QWidget* lowerLayer = lower->parentWidget();
    QWidget* upperLayer = upper->parentWidget();
    PaintCounter counter;
    for (QObject* o : std::initializer_list<QObject*>{lowerText, upperText, lowerLayer, upperLayer}) counter.watch(o);
    flushEvents();

    // Every row of the list changes, turn after turn.
    counter.clear();
    live->painted = QRegion();
    for (int i = 0; i < 20; ++i) {
        const int before = live->paints;
        live->update();
        ASSERT_TRUE(waitUntil([&] { return live->paints > before; }));
    }
    finishTurn();
    // The list repaints where it shows; the barrier over it is drawn again by the top layer alone; of
    // the windows only the rounded corners, which the list shows through, are painted again.
    const auto seeThrough = [](FloatingDialog* w) {
        return QRegion(w->geometry()) - w->opaqueRegion().translated(w->pos());
    };
    EXPECT_FALSE(live->painted.intersects(upper->geometry().adjusted(10, 10, -10, -10)));
    EXPECT_FALSE(live->painted.intersects(lower->geometry().adjusted(10, 10, -10, -10)));
    EXPECT_TRUE(live->painted.contains(QPoint(50, 700)));
    EXPECT_EQ(counter.paints[lowerText], 0);
    EXPECT_EQ(counter.paints[upperText], 0);
    EXPECT_TRUE(counter.painted[upperLayer].contains(QPoint(50, 700)));
    // Its barrier is drawn under the rounded corners in turn, under the upper window's too.
    const QRegion beyond = counter.painted[lowerLayer] - seeThrough(lower) - seeThrough(upper);
    EXPECT_TRUE(beyond.isEmpty()) << "the layer beneath painted " << beyond.rectCount() << " rectangles more, within "
                                  << beyond.boundingRect().x() << "," << beyond.boundingRect().y() << " "
                                  << beyond.boundingRect().width() << "x" << beyond.boundingRect().height();

    // The top window's text changes: it repaints there, and nothing beneath the window does.
    counter.clear();
    live->paints = 0;
    for (int i = 0; i < 5; ++i) {
        upperText->setText(QStringLiteral("upper %1").arg(i));
        ASSERT_TRUE(waitUntil([&] { return counter.paints[upperText] > i; }));
    }
    finishTurn();
    EXPECT_EQ(live->paints, 0);
    EXPECT_EQ(counter.paints[lowerText], 0);
    EXPECT_EQ(counter.paints[lowerLayer], 0);

    // What is seen stays as if everything were painted in turn.
    const QImage seen = window->grab().toImage();
    EXPECT_TRUE(closeColour(seen.pixelColor(50, 700), dimmed(Qt::white, 2)));
    EXPECT_TRUE(closeColour(seen.pixelColor(upper->mapTo(window.get(), QPoint(10, 10))), AppColors().cardBackground));
    EXPECT_TRUE(closeColour(seen.pixelColor(lower->mapTo(window.get(), QPoint(10, 10))),
                            dimmed(AppColors().cardBackground, 1)));
}

TEST_F(WindowLayerTest, AWindowShowsCentredOnceMeasured) {
    FloatingDialog* frame = open(sized(420, 210));
    EXPECT_EQ(frame->pos(), QPoint(430, 295));
    EXPECT_EQ(frame->size(), QSize(420, 210));
}

TEST_F(WindowLayerTest, AGivenPositionIsKeptAndNeverCentred) {
    auto* content = new QWidget;
    content->setFixedSize(300, 100);
    auto* frame = new FloatingDialog(content, {.initialLeft = 12, .initialTop = 544});
    stack().open(frame);
    ASSERT_TRUE(waitUntil([&] { return frame->isPlaced(); }));
    EXPECT_EQ(frame->pos(), QPoint(12, 544));
    content->setFixedSize(500, 300);
    flushEvents();
    EXPECT_EQ(frame->pos(), QPoint(12, 544));
}

TEST_F(WindowLayerTest, DraggingMovesTheWindowUnlessAColumnIsBeingResized) {
    FloatingDialog* frame = open(sized(420, 210));
    state().isAllowDialogDragEvents.set(false);
    drag(frame, {40, 30});
    EXPECT_EQ(frame->pos(), QPoint(430, 295));

    state().isAllowDialogDragEvents.set(true);
    drag(frame, {40, 30});
    EXPECT_EQ(frame->pos(), QPoint(470, 325));

    // Past the main window's edge it stays where it was put.
    drag(frame, {-700, -500});
    EXPECT_EQ(frame->pos(), QPoint(-230, -175));
    flushEvents();
    EXPECT_EQ(frame->pos(), QPoint(-230, -175));
}

TEST_F(WindowLayerTest, CountsAndFlagsFollowTheWindowsReallyOpen) {
    auto settlement = [&] {
        popUpFunctions::Popup p = sized(200, 100);
        p.kind = MainState::WindowKind::Settlement;
        return open(p);
    };
    FloatingDialog* first = settlement();
    settlement();
    FloatingDialog* third = settlement();
    EXPECT_EQ(state().settlementPopupCount, 3);

    stack().closeTop();  // as Esc would
    EXPECT_EQ(state().settlementPopupCount, 2);
    stack().close(first);  // a close button further down
    EXPECT_EQ(state().settlementPopupCount, 1);
    EXPECT_FALSE(stack().isOpen(third));
    stack().closeAll();  // logout
    EXPECT_EQ(state().settlementPopupCount, 0);
    EXPECT_EQ(stack().count(), 0);
}

TEST_F(WindowLayerTest, AControllerStaysWhileAnyWindowShowsIt) {
    popUpFunctions::registerController<ShownController>();
    popUpFunctions::Popup p = sized(200, 100);
    p.controller = typeid(ShownController);
    p.tapOutsideCloses = true;
    FloatingDialog* first = open(p);
    popUpFunctions::registerController<ShownController>();
    FloatingDialog* second = open(p);

    stack().close(first);
    EXPECT_TRUE(core->registry().isRegistered<ShownController>());
    // A tap outside closes the last one and its controller goes with it.
    QTest::mouseClick(second->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(stack().count(), 0);
    EXPECT_FALSE(core->registry().isRegistered<ShownController>());
}

// A window the program opens by itself (an alert) ignores a press that began within 300 ms of its
// showing, with the rest of that click, and leaves the focus in the field being typed in; a window the
// trader opened takes a press at once.
TEST_F(WindowLayerTest, AWindowTheProgramOpensIgnoresAPressJustAfterItShowedAndTakesNoFocus) {
    qint64 nowMs = 10000;
    stack().clickShield().setClock([&] { return nowMs; });
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* form = new QWidget;
    auto* field = new QLineEdit(form);
    open(sized(300, 100), form);
    struct Case {
        const char* name;
        bool unasked;
        qint64 afterMs;
        int clicks;
    };
    const Case cases[] = {
        {"the trader's window, at once", false, 0, 1},
        {"the program's, at once", true, 0, 0},
        {"the program's, 299 ms on", true, 299, 0},
        {"the program's, 300 ms on", true, 300, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        field->setFocus();
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
        auto* view = new QWidget;
        auto* column = new QVBoxLayout(view);
        auto* input = new QLineEdit;
        auto* button = new QToolButton;
        column->addWidget(input);
        column->addWidget(button);
        int clicks = 0;
        QObject::connect(button, &QToolButton::clicked, [&] { ++clicks; });
        popUpFunctions::Popup p = sized(200, 120);
        p.unasked = k.unasked;
        FloatingDialog* frame = open(p, view);
        if (k.unasked) {
            EXPECT_TRUE(field->hasFocus()) << "the typing stays in its field";
        }
        nowMs += k.afterMs;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(clicks, k.clicks);
        stack().close(frame);
        nowMs += 1000;
    }
}

TEST_F(WindowLayerTest, TheReportFrameTakesItsShareOfTheMainWindow) {
    state().isGeneralPopupOpen = true;
    state().currentOpenedScreen = "Trades";
    auto* frame = qobject_cast<FloatingDialog*>(popUpFunctions::generalContainerPopup("Trades", new QWidget));
    ASSERT_TRUE(waitUntil([&] { return frame->isPlaced(); }));
    EXPECT_EQ(frame->size(), QSize(1216, 640));

    state().currentOpenedScreen = "User List";
    auto* search = qobject_cast<FloatingDialog*>(
        popUpFunctions::generalContainerPopup("Search User", new QWidget, {.width = Length::widthPercent(30)}));
    ASSERT_TRUE(waitUntil([&] { return search->isPlaced(); }));
    EXPECT_EQ(search->width(), 384);

    // The title bar's close button closes like Esc: the top window; the open screen is the report
    // still open beneath, then none.
    auto* close = search->findChild<QToolButton*>("closeButton");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(stack().count(), 1);
    EXPECT_TRUE(state().isGeneralPopupOpen);
    EXPECT_EQ(state().currentOpenedScreen, "Trades");
    QTest::mouseClick(frame->findChild<QToolButton*>("closeButton"), Qt::LeftButton);
    EXPECT_EQ(stack().count(), 0);
    EXPECT_FALSE(state().isGeneralPopupOpen);
    EXPECT_EQ(state().currentOpenedScreen, "Market Watch");
}

TEST_F(WindowLayerTest, TheTitleBarShowsTheIconsAsked) {
    struct Case {
        const char* name;
        popUpFunctions::HeaderOptions options;
        bool pdf, excel, filter;
    };
    const Case cases[] = {
        {"plain", {}, false, false, false},
        {"with filter", {.isFilterAvailable = true}, true, true, true},
        {"filter hidden", {.isFilterAvailable = true, .isFilterIconHide = true}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> bar(popUpFunctions::headerViewContent("Bill Summery", c.options));
        EXPECT_EQ(bar->height(), 35);
        EXPECT_EQ(bar->findChild<QToolButton*>("pdfButton") != nullptr, c.pdf);
        EXPECT_EQ(bar->findChild<QToolButton*>("excelButton") != nullptr, c.excel);
        EXPECT_EQ(bar->findChild<QToolButton*>("filterButton") != nullptr, c.filter);
        EXPECT_NE(bar->findChild<QToolButton*>("closeButton"), nullptr);
    }
    int pdf = 0, closes = 0;
    std::unique_ptr<QWidget> bar(popUpFunctions::headerViewContent(
        "X", {.closeClick = [&] { ++closes; }, .pdfClick = [&] { ++pdf; }, .isFilterAvailable = true}));
    QTest::mouseClick(bar->findChild<QToolButton*>("pdfButton"), Qt::LeftButton);
    QTest::mouseClick(bar->findChild<QToolButton*>("excelButton"), Qt::LeftButton);  // no action: nothing
    QTest::mouseClick(bar->findChild<QToolButton*>("closeButton"), Qt::LeftButton);
    EXPECT_EQ(pdf, 1);
    EXPECT_EQ(closes, 1);
}

}  // namespace

}  // namespace window_layer_test
