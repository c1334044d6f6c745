#pragma once

#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/MainState.h"
#include "core/ScreenColumnData.h"
#include "model/Observable.h"
#include "model/constantModelClass.h"
#include "net/AllApiCallService.h"
#include "ui/grid/GridListController.h"

// What the user window's Trades and Pending Orders tabs do alike to set up and page their lists of
// the viewed user's trades: both are a GridListController of TradeData with their own busy flags.
namespace tradeTabLoads {

// The tab's stored column layout (the defaults until it is read; the list does not wait for it) and
// the shared trade-status list in `state`.
template <class Controller>
void setUp(Controller& c, int screenId, MainState& state) {
    screenColumnData::getColumnListFromDB(screenId, c.columnList);
    QStringList titles;
    for (const GridColumn& column : c.updatetitles()) titles.push_back(column.name);
    c.rows.setColumnTitles(titles);
    state.dropdownLists.arrTradeStatus =
        state.constants ? state.constants->tradeStatusFilter : std::vector<constantModelClass::Type>();
}

// A page of the trade list reply; one without paging numbers allows no further page and counts no
// records.
template <class Page>
PageOutcome<typename decltype(Page::rows)::value_type> page(std::optional<AllApiCallService::MyTradeListModel> reply) {
    auto loaded = listPages::fromReply(std::move(reply));
    if (loaded) {
        if (!loaded->totalPage) loaded->totalPage = 0;
        if (!loaded->totalCount) loaded->totalCount = 0;
    }
    return loaded;
}

// The loads of one tab and the callers waiting for the current one to end.
class Loads {
public:
    // One page. isFromClear and isFromFilter start over from page 1, busy on `clearBusy` or
    // `filterBusy`; isFromPaging asks for the next page, and `done` runs when that step ends; without
    // a flag page 1 is loaded. Otherwise `done` waits for ended().
    template <class Controller>
    void start(Controller& c, Observable<bool>& clearBusy, Observable<bool>& filterBusy, bool isFromClear,
               bool isFromFilter, bool isFromPaging, std::function<void()> done) {
        if (isFromPaging) {
            c.loadMore(std::move(done));
            c.update();
            return;
        }
        if (done) waiting_.push_back(std::move(done));
        if (isFromClear) {
            c.reload(&clearBusy);
        } else if (isFromFilter) {
            c.reload(&filterBusy);
        } else {
            c.reload();
        }
        c.update();
    }

    // A load from page 1 ended, whatever its outcome: every caller waiting for it goes on.
    void ended() {
        std::vector<std::function<void()>> waiting = std::move(waiting_);
        for (auto& step : waiting)
            if (step) step();
    }

private:
    std::vector<std::function<void()>> waiting_;
};

}  // namespace tradeTabLoads
