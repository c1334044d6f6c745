#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "model/Num.h"
#include "model/Observable.h"
#include "model/constantModelClass.h"
#include "model/exchangeListModelClass.h"
#include "model/tradeMarginListModelClass.h"
#include "ui/grid/GridListController.h"

// The user window's Trade Margin tab: the viewed user's margins per symbol of one exchange, paged, and
// a new margin (a percentage or an amount) for the ticked rows in one request.
class TradeMarginPopUpController : public GridListController<tradeMarginListModelClass::TradeMarginData, qint64> {
    Q_OBJECT
public:
    using Row = tradeMarginListModelClass::TradeMarginData;
    using AddMaster = constantModelClass::AddMaster;

    static inline const QString tabLabel = QStringLiteral("Trade Margin");
    static inline const QString notFoundText = QStringLiteral("Trade margin not found");
    static constexpr int filterWidth = 270;
    static constexpr std::int64_t percentType = 1;
    static constexpr std::int64_t amountType = 2;

    TradeMarginPopUpController();

    // The first margin type of the server's constants (none when it lists none), then the layout.
    void onInit() override;

    // Read when a request is built.
    Observable<Num> userId{Num::integer(-1)};
    Observable<exchangeListModelClass::ExchangeData> selectedExchange;
    Observable<QString> searchText;
    Observable<QString> marginPercent;
    Observable<QString> marginAmount;
    Observable<AddMaster> marginType;
    // isLoading (View, the reload after a save) comes from BaseController.
    Observable<bool> isSaving{false};

    // View: page 1 for the chosen exchange; without one a warning and nothing sent.
    void tradeMarginList();
    void onView() { tradeMarginList(); }
    // Exchange, search and rows emptied; nothing sent.
    void onClear();

    QString validateUpdateMargin() const;
    void updateTradeMarginList();

    void isAllSelectedUpdate(bool selected) override;
    void toggleRow(qint64 key);

    QStringList exportHeaders() const;
    QList<QStringList> exportLines() const;
    void onClickPDF();
    void onClickExcel();

    // A text as a JSON number: an integer when it reads as a whole number, else a real; none when it
    // is no number.
    static std::optional<Num> numberOf(const QString& text);

protected:
    PageRequest listRequest() override;
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override;
    void pageFailed(const GridPaging::Ticket& ticket) override;
};
