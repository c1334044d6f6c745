/*
 * Loads the exchanges on start, the holidays of an exchange when it is picked, and its schedule on
 * Search, and holds the month and day the calendar shows. The holiday and schedule requests
 * remember the exchange id they were sent for, and a reply is dropped when another exchange has
 * been chosen since. One schedule request runs at a time; isSearchLoading and isSearchQueued_
 * together carry a second press over to the end of the first.
 */
#include "ui/tools/MarketTimingController.h"

#include <utility>

#include "core/Toasts.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"

MarketTimingController::MarketTimingController(std::shared_ptr<TimeSource> clock) : clock_(std::move(clock)) {
    calendarAnchorDate = now();
    selectedDate = calendarAnchorDate;
    const QDate day = calendarAnchorDate.date();
    shownMonth = QDate(day.year(), day.month(), 1);
    monthTitle = marketTimingDays::monthTitle(shownMonth);
}

QDateTime MarketTimingController::now() const {
    // The clock counts microseconds and Qt milliseconds, hence the division. The result is in
    // local time, so its date() is the user's day.
    return QDateTime::fromMSecsSinceEpoch(clock_->now().epochMicros() / 1000);
}

QDate MarketTimingController::today() const { return now().date(); }

void MarketTimingController::onInit() {
    BaseController::onInit();
    getExchangeList();
    update();
}

void MarketTimingController::getExchangeList() {
    dropdownFunctions::service().getExchangeListCall(this, [this](auto reply) {
        if (!reply || !reply->isSuccess()) return;
        exchangeList = std::move(reply->data);
        update();
    });
}

void MarketTimingController::onExchangePicked(const ExchangeData& exchange) {
    selectedExchange.set(exchange);
    // The schedule shown belongs to the exchange searched; under another name it would mislead.
    timingList.clear();
    isDateSelected.set(false);
    getHolidayList();
    update();
}

void MarketTimingController::getHolidayList() {
    const std::optional<Num> asked = selectedExchange().exchangeId;
    if (!asked) return;
    dropdownFunctions::service().holidayListCall(*asked, this, [this, asked](auto reply) {
        update();
        // Holidays of an exchange no longer chosen would mark the wrong calendar.
        if (!reply || !reply->isSuccess() || selectedExchange().exchangeId != asked) return;
        holidayList = std::move(reply->data);
        update();
    });
}

void MarketTimingController::onSearch() {
    if (!selectedExchange().exchangeId) {
        utilities::showWarningToast(QStringLiteral("Please Select Exchange"));
        return;
    }
    if (isSearchLoading()) {
        // Sent when the running search ends, for the exchange chosen then.
        isSearchQueued_ = true;
        return;
    }
    getTiming();
}

void MarketTimingController::getTiming() {
    const std::optional<Num> exchangeId = selectedExchange().exchangeId;
    if (!exchangeId) return;
    isSearchLoading.set(true);
    update();
    // The range of pickable days is computed from this anchor, so a search moves the range along
    // with the clock.
    calendarAnchorDate = now();
    selectedDate = calendarAnchorDate;
    dropdownFunctions::service().getMarketTimingCall(*exchangeId, this, [this, exchangeId](auto reply) {
        const bool answered = reply && reply->isSuccess() && selectedExchange().exchangeId == exchangeId;
        // A search pressed meanwhile goes now, unless this one has just answered it.
        if (std::exchange(isSearchQueued_, false) && !answered && selectedExchange().exchangeId) {
            getTiming();
            return;
        }
        isSearchLoading.set(false);
        update();
        if (!answered) return;
        timingList = std::move(reply->data);
        if (!timingList.empty()) {
            const QDate day = now().date();
            shownMonth = QDate(day.year(), day.month(), 1);
            monthTitle = marketTimingDays::monthTitle(shownMonth);
            isDateSelected.set(true);
        } else {
            isDateSelected.set(false);
        }
        update();
    });
}

void MarketTimingController::showMonth(const QDate& month) {
    // At the end of the range the clamp returns the month already shown, so an arrow there changes
    // nothing.
    shownMonth = range().clampMonth(month);
    monthTitle = marketTimingDays::monthTitle(shownMonth);
    update();
}

bool MarketTimingController::selectDay(const QDate& day) {
    // A refused day leaves the selection as it was.
    if (!range().contains(day)) return false;
    selectedDate = QDateTime(day, QTime(0, 0));
    isDateSelected.set(true);
    update();
    return true;
}
