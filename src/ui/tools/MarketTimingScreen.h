#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QWidget>
#include <optional>

#include "ui/tools/MarketTimingController.h"
#include "ui/widgets/BaseView.h"

class CustomButton;
class DropDownButton;
class QLabel;
class QVBoxLayout;

// The month grid of the market timing window, painted from its controller's state: weeks from
// Sunday, trading days green, closed days red, the selected day on a blue circle, today on a grey
// one. A tap picks a day in range; a sideways drag moves a month.
class MarketTimingCalendar : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 350;
    static constexpr int headerHeight = 44;
    static constexpr int weekdayHeight = 28;

    explicit MarketTimingCalendar(MarketTimingController& controller, QWidget* parent = nullptr);

    struct CellLook {
        QColor text;
        std::optional<QColor> circle;
    };
    CellLook lookOf(const QDate& day) const;
    // The cell of `day` on the page shown; empty when the page does not show it.
    QRect cellRect(const QDate& day) const;
    QRect leftArrowRect() const;
    QRect rightArrowRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    MarketTimingController& c_;
    std::optional<QPoint> pressAt_;
};

// Tools > "Market Timings": the exchange picker and Search, then the calendar and the selected day's
// hours.
class MarketTimingScreen : public BaseView<MarketTimingController> {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Market Timing");
    static constexpr int windowWidth = 400;
    static constexpr int windowHeight = 610;

    explicit MarketTimingScreen(QWidget* parent = nullptr);

    DropDownButton* exchangePicker() const { return picker_; }
    CustomButton* searchButton() const { return search_; }
    QLabel* message() const { return message_; }
    MarketTimingCalendar* calendar() const { return calendar_; }
    QWidget* timingList() const { return list_; }
    // One row under the calendar.
    QWidget* dateTimingView(const marketTimingDays::TimingRow& row, int index);

protected:
    void vBuilder() override;

private:
    QWidget* exchangeDropDownView(MarketTimingController& c);
    QWidget* customCalender(MarketTimingController& c);

    DropDownButton* picker_ = nullptr;
    CustomButton* search_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* calendarBlock_ = nullptr;
    MarketTimingCalendar* calendar_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listRows_ = nullptr;
};

namespace popUpFunctions {
// A new MarketTimingController and its window, 400 x 610, closed by a tap outside it; the controller
// goes with the window.
void showMarketTimingPopup();
}  // namespace popUpFunctions
