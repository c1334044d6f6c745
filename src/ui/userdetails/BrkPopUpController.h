#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/Num.h"
#include "model/Observable.h"
#include "model/exchangeListModelClass.h"
#include "ui/grid/GridListController.h"
#include "ui/userdetails/BrkDataSource.h"

// The user window's Brk tab: the viewed user's brokerage per exchange (mode 0) or per symbol of one
// exchange (mode 1), and, for a signed-in user who manages the viewed user, the edit panel and the
// check column. Its columns are built here for the mode and never stored.
class BrkPopUpController : public GridListController<BrkRow, qint64> {
    Q_OBJECT
public:
    using ExchangeData = exchangeListModelClass::ExchangeData;

    static inline const QString tabLabel = QStringLiteral("Brk");
    static inline const QString notFoundText = QStringLiteral("Brk data not found");
    static inline const QStringList menuTitles{QStringLiteral("EXCHANGE WISE SETTING"),
                                               QStringLiteral("SYMBOL WISE SETTING")};
    static inline const QString priceMissing = QStringLiteral("Please Enter Price.");
    static inline const QString selectScript = QStringLiteral("Please select script");
    static constexpr int priceMaxLength = 20;

    BrkPopUpController();
    ~BrkPopUpController() override;

    // The mode-0 columns.
    void onInit() override;

    Num userId = Num::integer(-1);
    int mode = 0;
    std::vector<ExchangeData> exchanges;
    // An empty record means none.
    Observable<ExchangeData> selectedExchange;
    Observable<QString> firstPriceController;
    Observable<QString> secondPriceController;
    // Sent with both lists; no control edits it.
    QString searchText;
    // Filled from the ticked rows at each Update.
    std::vector<Num> ids;
    // isLoading (from BaseController) is the list-loading flag: only a load started by Clear raises it.
    Observable<bool> isUpdateLoading{false};

    // Whether the signed-in user may edit the viewed user's brokerage; read afresh each time.
    static bool canEdit();
    // "turnoverwise" in mode 0, "symbolwise" in mode 1.
    QString brokerageType() const;

    // The column list for the mode and the edit right, in the table's order, then a rebuild.
    void buildColumnList();
    bool isHiddenTitle(const QString& title) override;
    // The grid's columns from the column list.
    const std::vector<GridColumn>& dynamicTitles() { return updatetitles(); }
    // Moves and widths last until the next mode switch: nothing is stored.
    void refreshView() override;

    // The drop-down's exchanges for the mode; a failure, or a reply landing in the other mode, keeps
    // them. `done` runs once it ended.
    void getExchangeListUserWise(const Num& viewedUserId, std::function<void()> done = {});
    // The mode's list for the selected exchange. A load started meanwhile (a mode switch, a pick, a
    // Clear) supersedes it; a failure ends the busy flags and leaves the rows shown, which stay until
    // the new list comes. `done` runs once this load ended.
    void exchangeWiseBrkList(bool isFromClear = false, std::function<void()> done = {});
    void symbolWiseBrkList(std::function<void()> done = {});

    // A tap on strip button `index`.
    void onMenuClick(int index);
    // The drop-down picked an exchange.
    void onExchangePicked();
    void onClear();

    QString validateField() const;
    void onUpdate();
    void updateExchangeBrk();
    void updateSymbolBrk();

    // A tap on a row's image; only the check column's counts.
    void handleImageClick(const QString& columnName, qint64 place);
    bool isAllSelected() const override { return isAllSelected_; }
    void setIsAllSelected(bool selected) override { isAllSelected_ = selected; }
    void isAllSelectedUpdate(bool selected) override;

protected:
    PageRequest listRequest() override;
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override;
    void pageFailed(const GridPaging::Ticket& ticket) override;

private:
    void startList(Observable<bool>* busy, std::function<void()> done);
    void loadEnded();
    // Runs and forgets the steps waiting on the list load.
    void runLoadDone();
    // The ids of the ticked rows that carry the mode's id, in row order.
    std::vector<Num> tickedIds() const;
    // After an update ended: busy ended, ids emptied, select-all cleared; a done one empties the prices and
    // reloads.
    void updateEnded(bool done, bool bothPrices);

    bool isAllSelected_ = false;
    // A list load that shows no busy state.
    Observable<bool> quietLoad_{false};
    std::vector<std::function<void()>> loadDone_;
};
