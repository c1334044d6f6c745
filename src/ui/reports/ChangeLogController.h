#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

#include "model/AnyValue.h"
#include "model/constantModelClass.h"
#include "ui/reports/ReportListController.h"

namespace changeLogs {

using Type = constantModelClass::Type;
using ColumnItem = BaseController::ColumnItem;

// A value kept as received, as the grid shows it: numbers as received, flags "true" or "false",
// texts as they are, lists and objects as their JSON text; "" when absent.
QString anyText(const json::AnyValue& value);
// A type's name in capitals ("" for none).
QString upperName(const Type& type);

// The columns of one log type: the layout (title, width as the least width, the width it opens at)
// and the cells under those titles, so that a column and its cell always come from the same type.
template <class Row>
struct ColumnSet {
    std::vector<ColumnItem> layout;
    reportWindows::Cells<Row> cells;

    // A column `width` wide that opens `opensAt` wide (0: at its width).
    void add(const QString& title, double width, reportWindows::Cell<Row> cell, double opensAt = 0) {
        ColumnItem item;
        item.title = title;
        item.width = width;
        item.updatedWidth = opensAt > 0 ? opensAt : width;
        item.position = static_cast<std::int64_t>(layout.size());
        layout.push_back(std::move(item));
        cell.title = title;
        cells.push_back(std::move(cell));
    }
};

}  // namespace changeLogs

// The two change-log windows: one log type at a time, the whole filtered log in one reply, columns
// built for the type of the load (no stored layout) and widths the user sets kept until the next
// load. Nothing loads when the window opens; Clear asks for nothing and drops a Submit still out.
// The type of the last load is remembered, so the columns and their cells always agree.
template <class Row>
class ChangeLogController : public ReportListController<Row, qint64> {
public:
    using Base = ReportListController<Row, qint64>;
    using Type = changeLogs::Type;
    using Set = changeLogs::ColumnSet<Row>;
    using typename Base::Outcome;
    using typename Base::Page;
    using typename Base::PageDone;
    using typename Base::PageRequest;

    // The page size that asks for the whole log.
    static constexpr std::int64_t wholeLog = 10000000;

    ChangeLogController(const reportWindows::Differences& differences, typename Base::Rows::KeyOf keyOf)
        : Base(differences, {}, std::move(keyOf)) {}

    Observable<Type> selectedLogType;

    // Takes every "ALL" out of the shared type list (no later window offers it either) and selects
    // the first type left; loads nothing.
    void onInit() override {
        BaseController::onInit();
        if (const auto& constants = this->core().state().constants) {
            std::vector<Type>& types = (*constants).*typeList();
            std::erase_if(types, [](const Type& t) { return t.name == QStringLiteral("ALL"); });
            if (!types.empty()) selectedLogType.set(types.front());
        }
        this->update();
    }

    void getUserLogList(bool isFromPaging = false) { this->load(false, isFromPaging); }

    // The type the rows shown were loaded for; none before the first load.
    const std::optional<Type>& loadedLogType() const { return loaded_; }
    // The cells of the columns shown.
    const reportWindows::Cells<Row>& logCells() const { return cells_; }

    // A width the user set lasts until the next load: nothing is stored.
    void refreshView() override { this->update(); }

    // The columns of `type` (an empty type: the window's fallback set).
    virtual Set columnsFor(const Type& type) const = 0;

protected:
    virtual std::vector<Type> constantModelClass::ConstantData::*typeList() const = 0;
    // The dates and user a log is asked with.
    struct LogFilters {
        QString startDate;
        QString endDate;
        std::optional<Num> userId;
    };
    // Asks for the log of `logStatus` with the dates and user given.
    virtual void requestLog(std::int64_t page, const QString& logStatus, const LogFilters& filters, PageDone done) = 0;

    void listRequested() override { requested_ = selectedLogType(); }

    PageRequest listRequest() override {
        return [this, status = requested_.id.value_or(QString()),
                filters = LogFilters{this->requestStartDate(), this->requestEndDate(), this->selectedUser().userId}](
                   std::int64_t page, PageDone done) { requestLog(page, status, filters, std::move(done)); };
    }

    // A new list brings the columns of the type it was asked for; a failed one changes nothing.
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override {
        (void)firstRow;
        if (ticket.isFromPaging) return;
        loaded_ = requested_;
        Set set = columnsFor(requested_);
        cells_ = std::move(set.cells);
        this->columnList = std::move(set.layout);
        QStringList titles;
        for (const auto& item : this->columnList) titles << item.title.value_or(QString());
        this->rows.setColumnTitles(titles);
        this->rows.setColumns(reportWindows::columnSet(cells_));
    }

    void clearFilters() override {
        Base::clearFilters();
        selectedLogType.set({});
        this->totalRecord.set(0);
    }
    QString exportText(const QString& title, const Row& row) const override {
        return reportWindows::exportTextOf(cells_, title, row);
    }

    // A reply of statusCode 200 with its pages (1 when it tells none) and its count (1 when it tells
    // none); any other is a failure, which keeps the rows and says the server's refusal.
    template <class Reply>
    static Outcome pageOf(std::optional<Reply> reply) {
        if (!reply || !reply->isSuccess()) return Outcome::refusal(reply);
        Page page;
        page.rows = std::move(reply->data);
        page.totalPage = reply->meta ? listPages::count(reply->meta->totalPage) : std::nullopt;
        page.totalCount = reply->meta ? listPages::count(reply->meta->totalCount) : std::nullopt;
        if (!page.totalPage) page.totalPage = 1;
        if (!page.totalCount) page.totalCount = 1;
        return page;
    }

private:
    Type requested_;
    std::optional<Type> loaded_;
    reportWindows::Cells<Row> cells_;
};
