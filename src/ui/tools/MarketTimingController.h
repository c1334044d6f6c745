#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

#include "core/BaseController.h"
#include "core/TimeSource.h"
#include "model/Observable.h"
#include "model/exchangeListModelClass.h"
#include "model/holidayListModelClass.h"
#include "model/marketTimingModelClass.h"
#include "ui/tools/MarketTimingDays.h"

// "Market Timing": when an exchange trades. A pick loads the exchange's holidays; Search loads its
// schedule and shows the month calendar on today.
class MarketTimingController : public BaseController {
    Q_OBJECT
public:
    using ExchangeData = exchangeListModelClass::ExchangeData;
    using TimingData = marketTimingModelClass::TimingData;
    using HolidayData = holidayListModelClass::HolidayData;

    explicit MarketTimingController(std::shared_ptr<TimeSource> clock = TimeSource::system());

    void onInit() override;
    void getExchangeList();
    void onExchangePicked(const ExchangeData& exchange);
    void getHolidayList();
    // Search: warns without an exchange; a tap while one runs is sent when it ends, for the exchange
    // chosen then, unless that one brought that exchange's schedule.
    void onSearch();
    void getTiming();

    // The calendar: the arrows and a sideways drag move by a month within the range; a day in range
    // becomes the selected day.
    void showMonth(const QDate& month);
    void previousMonth() { showMonth(shownMonth.addMonths(-1)); }
    void nextMonth() { showMonth(shownMonth.addMonths(1)); }
    bool selectDay(const QDate& day);
    marketTimingDays::Range range() const { return marketTimingDays::rangeAround(calendarAnchorDate); }
    QDate today() const;

    Observable<ExchangeData> selectedExchange;
    Observable<bool> isDateSelected{false};
    QDateTime calendarAnchorDate;
    QDateTime selectedDate;
    QString monthTitle;
    QDate shownMonth;  // its first day
    Observable<bool> isSearchLoading{false};
    std::vector<ExchangeData> exchangeList;
    std::vector<TimingData> timingList;
    std::vector<HolidayData> holidayList;

private:
    QDateTime now() const;

    std::shared_ptr<TimeSource> clock_;
    // Search was pressed while a search ran.
    bool isSearchQueued_ = false;
};
