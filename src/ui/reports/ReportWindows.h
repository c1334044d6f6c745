#pragma once

#include "ui/reports/Billsummarycontroller.h"
#include "ui/reports/IntradayHistoryController.h"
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
