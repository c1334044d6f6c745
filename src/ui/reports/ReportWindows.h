/*
 * Gives the report windows their screens on the shared list screen, which differ mainly in the
 * rows of their filter panel. The base builds its body on the first vBuilder call and, if the
 * window has a filter, calls filterContent once before it adds the action and clear buttons. An
 * override replaces the default rows entirely, so it must add every row it wants. The fields are
 * bound to the controller's own observables, which is where the chosen values live.
 */
#pragma once

#include "ui/grid/GridHeaderView.h"
#include "ui/reports/Backofficeactivityreportcontroller.h"
#include "ui/reports/Billsummarycontroller.h"
#include "ui/reports/IntradayHistoryController.h"
#include "ui/reports/HistoryOfCreditController.h"
#include "ui/reports/LogHistoryController.h"
#include "ui/reports/LoginHistoryController.h"
#include "ui/reports/ReportListScreen.h"
#include "ui/reports/TradeLogController.h"

using TradeLogScreen = ReportListScreen<TradeLogController>;
using BillSummaryScreen = ReportListScreen<Billsummarycontroller>;

// Login History filters by user alone, a client included.
class LoginHistoryScreen : public ReportListScreen<LoginHistoryController> {
public:
    using ReportListScreen::ReportListScreen;

protected:
    // No role check here, unlike the default rows, which leave the user field out for role 4.
    void filterContent(ReportFilterPanel& filter, LoginHistoryController& c) override {
        reportFilterRows::addUser(filter, c);
    }
};

// Intraday History: "Exchange:" (a pick empties the chosen symbol), "Symbols:" and "Timing:".
class IntradayhistoryScreen : public ReportListScreen<Intradayhistorycontroller> {
public:
    using ReportListScreen::ReportListScreen;

protected:
    void filterContent(ReportFilterPanel& filter, Intradayhistorycontroller& c) override {
        reportFilterRows::addExchangeSymbol(filter, c, true);
        filter.addField(QStringLiteral("Timing:"), dropdownFunctions::timingListDropDown(c.selectedTiming));
    }
};

// Credit History filters by user alone, for every role.
class HistoryOfCreditScreen : public ReportListScreen<HistoryOfCreditController> {
public:
    using ReportListScreen::ReportListScreen;

protected:
    void filterContent(ReportFilterPanel& filter, HistoryOfCreditController& c) override {
        reportFilterRows::addUser(filter, c);
    }
};

// The two change-log windows: "Username:" (not for a client), the dates and the log type. Their
// columns follow the type loaded and stay in their places.
template <class C>
class ChangeLogScreen : public ReportListScreen<C> {
public:
    using ReportListScreen<C>::ReportListScreen;

protected:
    // The base call has to come first: it creates the grid on the first build, and until then
    // grid() is null and the header could not be locked. Later rebuilds merely set the same flag
    // again.
    void vBuilder() override {
        ReportListScreen<C>::vBuilder();
        if (GridFrame* grid = this->grid()) grid->header()->setSectionsMovable(false);
    }
    // For role 4 the panel starts with the dates, as the user row is skipped.
    void filterContent(ReportFilterPanel& filter, C& c) override {
        if (AppCore::current().state().ownRole() != 4) reportFilterRows::addUser(filter, c);
        reportFilterRows::addDates(filter, c.startDateText, c.endDateText);
        filter.addField(QStringLiteral("Log Type:"), typeDropDown(c.selectedLogType));
    }
    // Supplies the log type field for filterContent. It is reached from the first vBuilder, not
    // from a constructor, so the derived override is the one that runs.
    virtual DropDownButton* typeDropDown(Observable<changeLogs::Type>& selection) = 0;
};

// Differs from the other change-log screen only in the list of log types it offers.
class BackofficeactivityreportScreen : public ChangeLogScreen<Backofficeactivityreportcontroller> {
public:
    using ChangeLogScreen::ChangeLogScreen;

protected:
    DropDownButton* typeDropDown(Observable<changeLogs::Type>& selection) override {
        return dropdownFunctions::backOfficeLogTypeListDropDown(selection);
    }
};

class LogHistoryScreen : public ChangeLogScreen<LogHistoryController> {
public:
    using ChangeLogScreen::ChangeLogScreen;

protected:
    DropDownButton* typeDropDown(Observable<changeLogs::Type>& selection) override {
        return dropdownFunctions::logTypeListDropDown(selection);
    }
};
