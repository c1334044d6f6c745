#pragma once

#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/ScreenColumnData.h"
#include "ui/grid/GridListController.h"
#include "ui/tools/MessageListCells.h"

// The announcement and notification lists: no filters and no exports, the first load at once under
// the loading view, later pages under the grid's own progress row, each row numbered in load order.
template <class Data>
class MessageListController : public GridListController<LoadOrderedRow<Data>, std::int64_t> {
public:
    using Row = LoadOrderedRow<Data>;
    using Base = GridListController<Row, std::int64_t>;
    using DataPage = ListPage<Data>;
    using DataDone = std::function<void(PageOutcome<Data>)>;

    MessageListController(GridColumnSet<Row> columns, int screenId)
        : Base(std::move(columns), &Row::key), screenId_(screenId) {}

    // Set while the first load runs.
    Observable<bool> isViewLoading{false};

    // The stored layout (not awaited) and the first page at once.
    void onInit() override {
        BaseController::onInit();
        screenColumnData::getColumnListFromDB(screenId_, this->columnList);
        QStringList titles;
        for (const GridColumn& column : this->updatetitles()) titles.push_back(column.name);
        this->rows.setColumnTitles(titles);
        notificationList();
    }

    // isFromPaging: the next page when the paging rules allow one; else page 1.
    void notificationList(bool isFromPaging = false) {
        if (isFromPaging) {
            this->loadMore();
        } else {
            this->reload(&isViewLoading);
        }
        this->update();
    }
    // The grid reached its last row.
    void handleLoadMoreRows(std::function<void()> finished = {}) { this->loadMore(std::move(finished)); }

    std::int64_t pageNo() const { return this->paging.currentPage(); }
    std::int64_t totalPages() const { return this->paging.totalPage(); }
    bool isLoadRunning() const { return this->paging.isPageLoading(); }

protected:
    // Asks the server for `page`; `done` gets it, or the failure and what it says.
    virtual void requestRecords(std::int64_t page, DataDone done) = 0;

    typename Base::PageRequest listRequest() override {
        return [this](std::int64_t page, typename Base::PageDone done) {
            requestRecords(page, [this, page, done = std::move(done)](PageOutcome<Data> loaded) {
                if (!loaded) {
                    done(Base::Outcome::failed(std::move(loaded.failure)));
                    return;
                }
                // Only one load runs at a time: a next page lands right after the rows there are now.
                const std::int64_t before = page == 1 ? 0 : this->rows.rowCount();
                typename Base::Page numbered;
                numbered.rows = Row::numbered(std::move(loaded->rows), before);
                numbered.totalPage = loaded->totalPage;
                numbered.totalCount = loaded->totalCount;
                done(std::move(numbered));
            });
        };
    }

private:
    int screenId_;
};
