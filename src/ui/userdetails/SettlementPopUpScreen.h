#pragma once

#include <QDate>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/TimeSource.h"
#include "model/Num.h"
#include "model/Observable.h"
#include "model/settelementListModelClass.h"
#include "ui/grid/FilterBoxes.h"
#include "ui/reports/SettlementDatasource.h"
#include "ui/userdetails/StandAloneWindow.h"
#include "ui/userdetails/UserWindowOpeners.h"

class CustomButton;
class GridFrame;
class QLabel;
class QStackedWidget;
class ReportFilterPanel;

// One user's settlement over a period: the profit lines and the loss lines of the reply with their
// sums, for this week, the previous week or two picked dates. Takes no quotes.
class SettlementPopUpScreenState : public StandAloneState {
    Q_OBJECT
public:
    using SettelementData = settelementListModelClass::SettelementData;

    static inline const QString startPlaceholder = QStringLiteral("Start Date");
    static inline const QString endPlaceholder = QStringLiteral("End Date");
    static inline const QString profitNotFound = QStringLiteral("Profit history not found");
    static inline const QString lossNotFound = QStringLiteral("Loss history not found");

    // The load's trigger; each has its own loading flag.
    enum Trigger { initial = 0, submit = 1, clear = 2 };

    SettlementPopUpScreenState(std::optional<Num> userId, popUpFunctions::SettlementPeriod period, QString displayName,
                               std::shared_ptr<TimeSource> clock = nullptr, QObject* parent = nullptr);

    // Reads the layout, sets the current week (or keeps two custom dates handed over) and loads.
    void initState();
    void getSettelementList(int isFrom = initial);
    void onSubmit();
    // The current week again, then a load; the period text stays.
    void onClear();
    // The profit grid's column handlers: a move stays in this window, a resize is stored (the layout
    // is the Settlement report's too).
    void onProfitColumnRearrange(int from, int to);
    void onProfitColumnResize(const QString& title, double width);
    void onFromPicked(const DateTime& day);
    void onToPicked(const DateTime& day);

    // Monday and Sunday of the week holding `day` (weekdays Monday 1 to Sunday 7, by calendar days).
    static QDate findFirstDateOfTheWeek(const QDate& day);
    static QDate findLastDateOfTheWeek(const QDate& day);
    // The first totals cell of the profit row (`profit`) or the loss row.
    static QString netText(bool profit, const SettelementData& data);

    QString windowTitle() const { return QStringLiteral("Settlement -  ") + displayName; }
    bool isBusy() const { return isInitialLoading() || isSubmitLoading() || isClearLoading(); }
    TimeSource& clock() const { return *clock_; }

    const QString displayName;
    std::optional<Num> userId;
    Observable<QString> periodText;
    Observable<QString> startDate{startPlaceholder};
    Observable<QString> endDate{endPlaceholder};
    DateTime pickedFromDate;
    Observable<bool> isInitialLoading{false};
    Observable<bool> isSubmitLoading{false};
    Observable<bool> isClearLoading{false};
    bool isFilterOpen = false;
    // The last reply's data object with the six sums.
    SettelementData data;
    SettlementDatasource profitDataSource;
    SettlementDatasource lossDataSource;

private:
    Observable<bool>& flagOf(int isFrom);
    void setCurrentWeek();

    const std::optional<Num> openedUserId_;
    const popUpFunctions::SettlementPeriod handedOver_;
    std::shared_ptr<TimeSource> clock_;
    std::uint64_t generation_ = 0;
    // The period boxes, and what they held when the lines shown were asked for (none before any came).
    FilterBoxes filterBoxes_;
    std::optional<FilterBoxes::Held> shownBoxes_;
};

// The window's content: title bar (filter, PDF and spreadsheet buttons, close), the left strip, the
// filter panel and the Profit and Loss panels side by side. Owns its state.
class SettlementPopUpScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettlementPopUpScreen(SettlementPopUpScreenState* state, QWidget* parent = nullptr);

    SettlementPopUpScreenState& state() const { return *state_; }
    GridFrame* profitGrid() const { return profitGrid_; }
    GridFrame* lossGrid() const { return lossGrid_; }
    ReportFilterPanel* filterPanel() const { return filter_; }
    CustomButton* submitButton() const { return submit_; }
    CustomButton* clearButton() const { return clear_; }
    // The four cells of the profit (`profit`) or loss totals row.
    QLabel* totalCell(bool profit, int i) const;
    bool isBusyShown() const;
    bool isProfitGridShown() const;
    bool isLossGridShown() const;
    QLabel* profitNotFound() const { return profitNotFound_; }
    QLabel* lossNotFound() const { return lossNotFound_; }
    QWidget* fromRow() const { return fromRow_; }

    void build();

    static QWidget* open(const popUpFunctions::SettlementArgs& args);

private:
    QWidget* panel(bool profit);

    SettlementPopUpScreenState* state_;
    ReportFilterPanel* filter_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* spinner_ = nullptr;
    QWidget* panels_ = nullptr;
    QStackedWidget* profitStack_ = nullptr;
    QStackedWidget* lossStack_ = nullptr;
    GridFrame* profitGrid_ = nullptr;
    GridFrame* lossGrid_ = nullptr;
    QLabel* profitNotFound_ = nullptr;
    QLabel* lossNotFound_ = nullptr;
    QLabel* profitTotals_[4] = {};
    QLabel* lossTotals_[4] = {};
    QWidget* fromRow_ = nullptr;
    QWidget* toRow_ = nullptr;
    QLabel* fromText_ = nullptr;
    QLabel* toText_ = nullptr;
    CustomButton* submit_ = nullptr;
    CustomButton* clear_ = nullptr;
};
