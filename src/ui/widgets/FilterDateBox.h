#pragma once

#include <QFrame>
#include <QString>
#include <functional>

#include "model/Observable.h"

class QLabel;

// The From and To boxes of the list windows' filter panels: 150 x 48, the date text (or its
// placeholder) beside a calendar icon. A tap opens the calendar on today, no later day pickable; a
// pick writes the day as "yyyy-MM-dd" into the bound text.
class FilterDateBox : public QFrame {
    Q_OBJECT
public:
    static constexpr int boxWidth = 150;
    static constexpr int boxHeight = 48;

    explicit FilterDateBox(Observable<QString>& date, QWidget* parent = nullptr);

    QString text() const;
    // Shows the bound text again (the view's rebuild).
    void refresh();
    // A tap runs `onTap` in place of the usual calendar (a window whose calendars open on another day
    // or end on another last day).
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Observable<QString>& date_;
    QLabel* text_;
    std::function<void()> onTap_;
};
