/*
 * Drives setSteadyText on a label in a shown window and counts the layout requests that reach that
 * window. The steps share one label and depend on their order, because the width gained in one is
 * the room the next starts with.
 */
#include <gtest/gtest.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>
#include <QtTest/QTest>

#include "ui/widgets/SteadyText.h"

namespace steady_text_test {

namespace {

class LayoutRequestCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) ++count;
        // Returning false passes the event on, so the window still lays itself out while being
        // counted.
        return false;
    }
};

TEST(SteadyTextTest, AFigureAsksALayoutPassOnlyWhenItNeedsMoreRoomThanItHasHad) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* figure = new QLabel;
    row->addWidget(figure);
    row->addWidget(new QLabel(QStringLiteral("after")));
    setSteadyText(figure, QStringLiteral("1,234.50"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Drains the requests raised by the first show before the filter goes in, so they don't count
    // toward a step.
    QCoreApplication::processEvents();
    LayoutRequestCounter counter;
    window.installEventFilter(&counter);

    struct Step {
        const char* text;
        bool widens;
    };
    const Step steps[] = {
        {"12.00", false},         // narrower: keeps its room
        {"4,321.05", false},      // the first's characters: no wider in any face
        {"-1,234,567.25", true},  // wider: one pass, and the whole text fits
        {"0.00", false},
        {"-1,234,567.25", false},
    };
    for (const Step& step : steps) {
        counter.count = 0;
        const int before = figure->width();
        setSteadyText(figure, QString::fromLatin1(step.text));
        // Layout requests are posted, so the count and the new width settle once the queue has
        // run.
        QCoreApplication::processEvents();
        EXPECT_EQ(figure->text(), QString::fromLatin1(step.text));
        EXPECT_GE(figure->width(), figure->sizeHint().width()) << step.text;
        EXPECT_EQ(counter.count > 0, step.widens) << step.text;
        EXPECT_EQ(figure->width() > before, step.widens) << step.text;
    }
}

}  // namespace

}  // namespace steady_text_test
