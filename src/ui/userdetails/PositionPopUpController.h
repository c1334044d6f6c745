#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "model/Num.h"
#include "model/Observable.h"
#include "model/SymbolIds.h"
#include "model/allSymbolListModelClass.h"
#include "model/exchangeListModelClass.h"
#include "model/myUserListModelClass.h"
#include "model/positionModelClass.h"
#include "net/PriceLiveness.h"
#include "net/SocketService.h"
#include "ui/grid/GridListController.h"
#include "ui/grid/GridTableModel.h"
#include "ui/orders/PositionValuation.h"
#include "ui/userdetails/UserDetailTabs.h"

// The user window's Position tab: the viewed user's net positions in one page, valued from the quote
// stream; the sum of their M2M is the window's M2M. Rows are held by symbolId; a quote values the
// first row of its symbol.
class PositionPopUpController : public GridListController<positionModelClass::positionListData, qint64>,
                                public userDetailTabs::FollowsEvents<PositionPopUpController> {
    Q_OBJECT
public:
    using Row = positionModelClass::positionListData;
    using Message = SocketService::Message;

    static inline const QString tabLabel = QStringLiteral("Position");
    static inline const QString notFoundText = QStringLiteral("Positions not found");
    static constexpr int filterWidth = 270;

    PositionPopUpController();
    ~PositionPopUpController() override;

    // The layout of its grid, and the quotes from now on.
    void onInit() override;
    void onClose() override;

    Num userId = Num::integer(-1);
    // The viewed user's profile once the window loaded it; only its role is read here.
    Observable<myUserListModelClass::UserData> viewedUser;
    Observable<exchangeListModelClass::ExchangeData> selectedExchange;
    Observable<allSymbolListModelClass::GlobalSymbolData> selectedSymbol;
    // isLoading (the window's load and Apply) comes from BaseController.
    Observable<bool> isClearLoading{false};
    bool isRequestRunning = false;
    Observable<double> totalM2m{0.0};

    GridRows<const Row> positionList() const { return rows.rows(); }

    // Loads the rows for the filters on screen; a load started meanwhile supersedes this one, so the
    // rows shown always match the filter. Every outcome ends the busy flags; a failure keeps the rows
    // shown. `done` runs once this load ended, whatever its outcome.
    void getPositionList(bool isFromfilter = false, bool isFromClear = false, std::function<void()> done = {});
    void onApply();
    void onClear();

    // Reads the message in place: its quote is copied, once, only when it reaches a row.
    void listenPositionPopUpScriptFromSocket(const Message& message);
    // The same for a message of the caller's own: the row keeps its quote without a copy.
    void listenPositionPopUpScriptFromSocket(Message&& message);
    // Rows in place of the held ones, valued and summed as a load values them.
    void takeRows(std::vector<Row> rows);

    void onClickPDF();
    void onClickExcel();
    QStringList exportHeaders() const;
    QList<QStringList> exportLines() const;

    static QColor getPriceColor(double m2m);
    // Whether the row's price is live: quoted since the stream was last back, or loaded since.
    bool isPriceLive(const Row& row) const;
    bool arePricesLive() const;
    // An event touched the list: the window's footer, which shows its M2M, waits for this load too.
    void loadAgainForEvent() override;

    // The Days column belongs to a viewed client only.
    bool isViewedClient() const;
    bool isHiddenTitle(const QString& title) override;

    static std::optional<qint64> rowKey(const Row& row);

protected:
    PageRequest listRequest() override;
    void listRequested() override;
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override;
    void pageFailed(const GridPaging::Ticket& ticket) override;

private:
    // The row a live quote reaches; -1 for none.
    int quotedRow(const Message& message) const;
    void takeQuote(int row, std::shared_ptr<getScriptFromSocket::ScriptData> quote);
    void valueLoadedRows();
    void loadEnded();
    void showTotal(double total);
    void redrawLiveColumns();

    symbolIds::FirstRows firstRows_;
    positionValuation::RunningSum running_;
    enum { cmpColumn, m2mColumn };
    LiveColumns liveColumns_{rows, {QStringLiteral("CMP"), QStringLiteral("M2M AMT")}};
    std::vector<std::function<void()>> loadDone_;
    priceLiveness::ShownMark shownMark_;
    // A load an event asked for has not landed.
    bool eventLoadOwed_ = false;
};
