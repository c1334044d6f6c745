#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/BaseController.h"
#include "core/TimeSource.h"
#include "model/DateTime.h"
#include "model/Observable.h"
#include "model/settelementListModelClass.h"
#include "ui/grid/FilterBoxes.h"
#include "ui/reports/ReportExports.h"
#include "ui/reports/SettlementDatasource.h"

// The Settlement report: the users with a profit and those with a loss over one week or two picked
// days, with the sums of each list and the period's net figure on the side the server names. One
// request per load, page 1 only. While registered it is the period the per-user settlement windows
// open on.
class SettlementController : public BaseController {
    Q_OBJECT
public:
    using Profit = settelementListModelClass::Profit;
    using SettelementData = settelementListModelClass::SettelementData;

    static inline const QString startDatePlaceholder = QStringLiteral("Start Date");
    static inline const QString endDatePlaceholder = QStringLiteral("End Date");
    static inline const QString profitNotFound = QStringLiteral("Profit history not found");
    static inline const QString lossNotFound = QStringLiteral("Loss history not found");
    static inline const QString excelFileName = QStringLiteral("Settlement.xlsx");

    // What started a load: opening, Submit, anything else Clear.
    enum Trigger { initial = 0, submit = 1, clear = 2 };

    explicit SettlementController(std::shared_ptr<TimeSource> clock = TimeSource::system());

    void onInit() override;
    void onClose() override;

    void getSettelementList(int isFrom = initial);
    // Submit ignores taps while its own load runs.
    void onSubmit();
    // This week again, then a load; the period text stays, so a week entry still names the dates.
    void onClear();
    void onFromPicked(const DateTime& day);
    void onToPicked(const DateTime& day);

    // Monday and Sunday of the week holding `day` (weekdays Monday 1 to Sunday 7, by calendar days).
    static QDate findFirstDateOfTheWeek(const QDate& day);
    static QDate findLastDateOfTheWeek(const QDate& day);
    // The first totals cell of the profit (`profit`) or the loss side: the net figure only on the
    // side `plStatus` names.
    static QString netText(bool profit, const std::optional<SettelementData>& data);

    // The two lists under the layout's titles (hidden columns too), in load order.
    reportExports::TwoTables exportTables() const;
    void onClickPDF();
    void onClickExcel(bool isFromPDF = false);

    bool isBusy() const { return isInitialLoading() || isSubmitLoading() || isClearLoading(); }
    TimeSource& clock() const { return *clock_; }
    // The last day the To calendar offers: today for role 1, the previous week's Sunday for others.
    DateTime toMaxDate() const;

    Observable<QString> selectedPeriod;
    Observable<QString> startDateText{startDatePlaceholder};
    Observable<QString> endDateText{endDatePlaceholder};
    Observable<DateTime> selectedFromDate;
    DateTime lastWeekEndDate;
    std::vector<Profit> arrProfit;
    std::vector<Profit> arrLoss;
    std::optional<SettelementData> settlementData;
    Observable<bool> isInitialLoading{false};
    Observable<bool> isSubmitLoading{false};
    Observable<bool> isClearLoading{false};
    SettlementDatasource profitDataSource;
    SettlementDatasource lossDataSource;

private:
    Observable<bool>& flagOf(int trigger);
    void setCurrentWeek();
    void apply(std::optional<SettelementData> data);

    std::shared_ptr<TimeSource> clock_;
    std::uint64_t generation_ = 0;
    // The period boxes, and what they held when the lines shown were asked for (none before any came).
    FilterBoxes filterBoxes_;
    std::optional<FilterBoxes::Held> shownBoxes_;
    // The flag of the load whose reply is awaited, if any.
    Observable<bool>* running_ = nullptr;
};
