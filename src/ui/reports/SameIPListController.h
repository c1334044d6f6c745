#pragma once

#include "model/sameIpListModelClass.h"
#include "ui/reports/ReportListController.h"

namespace reportWindows {
const Differences& sameIpList();
}  // namespace reportWindows

// "Same IP-Device List": the addresses or device ids that several users of the tree share, from one
// of four lists (frequent trades or frequent users, by IP or by device), all in one reply. A tap on
// an address of a trades list hands it to the Trades window; a tap on a name opens that user.
class SameIPListController : public ReportListController<sameIpListModelClass::SameIPData, QString> {
    Q_OBJECT
public:
    using SameIPData = sameIpListModelClass::SameIPData;

    // The lists ask for every row at once.
    static constexpr int allRows = 1000000;

    SameIPListController();

    void onInit() override;
    void onApply() { onView(); }

    // The list the rows on screen came from (the choices of the load that brought them).
    bool shownByIp() const { return shown_.byIp; }
    bool shownByTrade() const { return shown_.byTrade; }
    GridRows<const SameIPData> arrSameIP() const { return rows.rows(); }

    Observable<bool> isSearchByTrade{true};
    Observable<bool> isSearchByIP{true};
    Observable<QString> searchController;

protected:
    PageRequest listRequest() override;
    void listRequested() override;
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override;
    // The user and the Trade choice go back; the IP / Device choice and the Username field's text stay.
    void clearFilters() override;

private:
    struct Choice {
        bool byIp = true;
        bool byTrade = true;
    };
    static reportWindows::Cells<SameIPData> sameIpCells(SameIPListController* self);
    void useLayout(bool byIp);

    Choice requested_;
    Choice shown_;
};
