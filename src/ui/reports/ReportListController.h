#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <Qt>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "core/UserPick.h"
#include "model/DateFormats.h"
#include "model/DateTime.h"
#include "model/Num.h"
#include "model/NumText.h"
#include "model/Observable.h"
#include "model/allSymbolListModelClass.h"
#include "model/exchangeListModelClass.h"
#include "model/myUserListModelClass.h"
#include "ui/grid/GridCell.h"
#include "ui/grid/GridListController.h"
#include "ui/reports/ReportExports.h"

// The report windows' frame: a list window of filters, a record strip, the rows of the pages loaded
// so far and the two exports. A window names its differences, its cells and its request; the rest
// (loads, View, Clear, next page, exports) is here.
namespace reportWindows {

// What tells one report window from another.
struct Differences {
    QString title;     // window title and open-screen name
    int screenId = 0;  // the column layout
    QString notFoundText;
    reportExports::Files files;
    // The record strip shows the server's count.
    bool recordCount = true;
    // The title bar's filter button and the filter panel.
    bool filter = true;
    int filterWidth = 250;
    // The label of the filter panel's first button.
    QString firstButton = QStringLiteral("View");
    // The PDF page is narrower than the shared export width by 5 % of the screen's.
    bool narrowPdf = false;
    // Clear asks for page 1 again; without, it ends the loads still out and empties the list.
    bool clearLoads = true;
    // The first page is asked for when the window opens; without, only at the first View.
    bool loadsOnOpen = true;
    // The strip under the grid, when the window has its own colours (light, dark).
    std::optional<std::pair<QColor, QColor>> bottomColors;
    // The grid sorts by a tap on a column title.
    bool sortable = true;
};

// One column a window can show: its text (what the grid shows and, unless `exportText` differs,
// what the exports write), whether it is a right-aligned number, and what it sorts by when the text
// does not sort right.
template <class Row>
struct Cell {
    QString title;
    std::function<QString(const Row&)> text;
    bool number = false;
    std::function<QVariant(const Row&)> sortValue;
    std::function<QString(const Row&)> exportText;
    // A cell that takes taps: what a tap on this row's cell does, or none (the cell is then plain).
    // The action is made from the row the grid shows, so a sorted grid acts on the row tapped.
    std::function<std::function<void()>(const Row&)> click;
    // A cell of its own kind (a list of user links, say) in place of the text cell.
    std::function<GridCell(const Row&)> gridCell;
    // A text colour of its own (black when absent).
    std::function<QColor(const Row&)> textColor;
};

template <class Row>
using Cells = std::vector<Cell<Row>>;

// The cell texts the windows share; an absent value is "".
inline QString text(const std::optional<QString>& value) { return value.value_or(QString()); }
inline QString fixed2(const std::optional<Num>& value) { return value ? numText::fixed2(*value) : QString(); }
inline QString plain(const std::optional<Num>& value) { return value ? numText::asReceived(*value) : QString(); }
// A price the server sent: two decimals, or every decimal it came with.
inline QString price(const std::optional<Num>& value) { return value ? numText::price(*value) : QString(); }
inline QString dateTime(const std::optional<DateTime>& value) {
    return value ? utilities::shortFullDateTime(*value) : QString();
}
// Sort values: numbers and dates by value (an absent one first), not by their texts.
inline QVariant byNumber(const std::optional<Num>& value) { return value ? value->toDouble() : 0.0; }
inline QVariant byTime(const std::optional<DateTime>& value) {
    return QVariant::fromValue<qint64>(value ? value->epochMicros() : 0);
}

// The grid's column set over a window's cells; black text on the striped rows.
template <class Row>
GridColumnSet<Row> columnSet(const Cells<Row>& cells) {
    GridColumnSet<Row> set;
    for (const Cell<Row>& c : cells) {
        const Qt::Alignment align = (c.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        if (c.gridCell) {
            set.push_back({c.title, c.gridCell, c.sortValue});
            continue;
        }
        set.push_back({c.title,
                       [text = c.text, color = c.textColor, click = c.click, align](const Row& row) {
                           const QColor ink = color ? color(row) : QColor(Qt::black);
                           std::function<void()> action = click ? click(row) : std::function<void()>();
                           if (!action)
                               return commonWidgets::gridBodyItemContainer(text(row), std::nullopt, ink, align);
                           return commonWidgets::gridBodyItemContainer(
                               text(row), std::nullopt, ink, align,
                               {.isUnderlined = true, .onClickValue = std::move(action)});
                       },
                       c.sortValue});
    }
    return set;
}

// A cell's grid text by column title; a title the window does not know gives "".
template <class Row>
QString textOf(const Cells<Row>& cells, const QString& title, const Row& row) {
    for (const Cell<Row>& c : cells)
        if (c.title == title) return c.text(row);
    return {};
}

// The same for the exports.
template <class Row>
QString exportTextOf(const Cells<Row>& cells, const QString& title, const Row& row) {
    for (const Cell<Row>& c : cells)
        if (c.title == title) return c.exportText ? c.exportText(row) : c.text(row);
    return {};
}

// The page of a paged list reply, whatever its statusCode: a failure when no reply came or it has no
// paging metadata, in the words of the server's refusal when it had some.
template <class Reply>
auto pageOf(std::optional<Reply> reply) -> PageOutcome<typename decltype(Reply::data)::value_type> {
    if (!reply || !reply->meta || !reply->meta->totalPage)
        return PageOutcome<typename decltype(Reply::data)::value_type>::refusal(reply);
    ListPage<typename decltype(Reply::data)::value_type> page;
    page.rows = std::move(reply->data);
    page.totalPage = listPages::count(reply->meta->totalPage);
    page.totalCount = listPages::count(reply->meta->totalCount);
    return page;
}

}  // namespace reportWindows

// The controller of a report window on the frame. The first load starts at once when the window
// opens, after the column layout is read. View and Clear each start over from page 1 in a new load
// generation, so whichever was tapped last wins; the rows shown stay until the new page is in, and
// stay on a failure. The next page keeps the grid on screen (the grid shows its own progress row).
template <class Row, class Key>
class ReportListController : public GridListController<Row, Key> {
public:
    using Base = GridListController<Row, Key>;
    using UserData = myUserListModelClass::UserData;
    using ExchangeData = exchangeListModelClass::ExchangeData;
    using GlobalSymbolData = allSymbolListModelClass::GlobalSymbolData;

    static inline const QString startDatePlaceholder = QStringLiteral("Start Date");
    static inline const QString endDatePlaceholder = QStringLiteral("End Date");

    ReportListController(const reportWindows::Differences& differences, reportWindows::Cells<Row> cells,
                         typename Base::Rows::KeyOf keyOf)
        : Base(reportWindows::columnSet(cells), std::move(keyOf)),
          differences_(differences),
          cells_(std::move(cells)) {
        this->filterBoxes.add(startDateText, endDateText, selectedUser, selectedExchange, selectedSymbol);
    }

    const reportWindows::Differences& differences() const { return differences_; }
    const reportWindows::Cells<Row>& cells() const { return cells_; }

    void onInit() override {
        BaseController::onInit();
        screenColumnData::getColumnListFromDB(differences_.screenId, this->columnList);
        QStringList titles;
        for (const GridColumn& column : this->updatetitles()) titles.push_back(column.name);
        this->rows.setColumnTitles(titles);
        if (differences_.loadsOnOpen) load();
    }

    // One load: Clear's page 1 (busy on Clear), the next page when the paging rules allow one, or
    // page 1 busy as View.
    void load(bool isFromClear = false, bool isFromPaging = false) {
        if (isFromPaging) {
            this->loadMore();
        } else {
            this->reload(isFromClear ? &isClearLoading : &isViewLoading);
        }
        this->update();
    }

    // The first button (View, Apply or Submit).
    void onView() {
        if (userPick::refused(this->userSearchController, selectedUser())) return;
        load();
    }
    void onClear() {
        clearFilters();
        if (differences_.clearLoads) {
            load(true);
            return;
        }
        this->endLoads();
        this->rows.clear();
        this->listEmptied();
        this->update();
    }
    void handleLoadMoreRows(std::function<void()> finished = {}) { this->loadMore(std::move(finished)); }

    bool hasRows() const { return this->rows.rowCount() > 0; }
    std::int64_t currentPage() const { return this->paging.currentPage(); }
    std::int64_t totalPage() const { return this->paging.totalPage(); }
    bool isLoadRunning() const { return this->paging.isPageLoading(); }

    // The exports: the layout's titles (hidden columns too) over every loaded row in load order.
    reportExports::Table exportTable() const {
        reportExports::Table table;
        for (const auto& column : this->columnList) table.headers.push_back(column.title.value_or(QString()));
        for (const Row& row : this->rows.rows()) {
            QStringList line;
            line.reserve(table.headers.size());
            for (const QString& title : table.headers) line.push_back(exportText(title, row));
            table.rows.push_back(std::move(line));
        }
        return table;
    }
    double pdfPageWidth() const {
        return differences_.narrowPdf ? reportExports::narrowPageWidth() : AppCore::current().state().exportPageWidth;
    }
    void onClickPDF() { reportExports::writePDF(exportTable(), differences_.files, pdfPageWidth()); }
    void onClickExcel(bool isFromPDF = false) {
        (void)isFromPDF;
        reportExports::writeExcel(exportTable(), differences_.files);
    }

    // A date text as the request sends it: "" while its placeholder shows.
    static QString dateForRequest(const QString& shown) {
        return shown == startDatePlaceholder || shown == endDatePlaceholder ? QString() : shown;
    }
    QString requestStartDate() const { return dateForRequest(startDateText()); }
    QString requestEndDate() const { return dateForRequest(endDateText()); }
    // An exchange or symbol not chosen goes as the "ALL" entry, which the calls send as "".
    static Num idOrAll(const std::optional<Num>& id) { return id ? *id : Num::integer(-1); }

    Observable<QString> startDateText{startDatePlaceholder};
    Observable<QString> endDateText{endDatePlaceholder};
    Observable<UserData> selectedUser;
    Observable<ExchangeData> selectedExchange;
    Observable<GlobalSymbolData> selectedSymbol;
    Observable<bool> isViewLoading{false};
    Observable<bool> isClearLoading{false};

protected:
    // Clear's reset: no user, exchange or symbol, and blank date boxes (not their placeholders). The
    // symbols of the last exchange picked stay on offer.
    virtual void clearFilters() {
        selectedExchange.set({});
        selectedSymbol.set({});
        if (this->userSearchController) this->userSearchController->set(QString());
        selectedUser.set({});
        startDateText.set(QString());
        endDateText.set(QString());
    }
    virtual QString exportText(const QString& title, const Row& row) const {
        return reportWindows::exportTextOf(cells_, title, row);
    }

private:
    const reportWindows::Differences& differences_;
    reportWindows::Cells<Row> cells_;
};
