/*
 * Feeds the Account Report grid and its footer sums from two sources, loaded pages and live
 * quotes. A page reply passes through listRequest to pageLoaded, and computeAll works out the row
 * figures, each row's share of the live sums, the symbol index and the totals. A quote finds its
 * rows through that index, recomputes them and their shares, and puts off the footer sum to
 * totalsSoon_. The shares in rowSums_ and the places in the index both go by row number, so a
 * change to the set or order of rows must renew both before the next quote.
 */
#include "ui/reports/ClientAccountReportController.h"

#include <QStringList>
#include <algorithm>
#include <array>

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "core/UserPick.h"
#include "model/NumText.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/SymbolSubscription.h"
#include "ui/grid/NotLiveCells.h"
#include "ui/reports/ClientAccountReportDataSource.h"
#include "ui/reports/ReportExports.h"
#include "ui/userdetails/UserWindowOpeners.h"

ClientAccountReportController::ClientAccountReportController()
    : GridListController(notLiveCells::greyed<Row>(ClientAccountReportDataSource::columns(), pricedTitles(),
                                                   [this](const Row& row) { return isRowLive(row); }),
                         &ClientAccountReportController::rowKey) {
    filterBoxes.add(selectedUser, selectedExchange, selectedSymbol, selectedProductType, startDate, endDate);
}

ClientAccountReportController::~ClientAccountReportController() = default;

// User 12 and symbol 345 give "12/345". A missing id leaves its side empty, so the result is never
// nullopt, and two rows that lack the same id and agree on the other share a key.
std::optional<QString> ClientAccountReportController::rowKey(const Row& row) {
    const auto part = [](const std::optional<Num>& n) { return n ? numText::asReceived(*n) : QString(); };
    return part(row.userId) + QLatin1Char('/') + part(row.symbolId);
}

// These five titles must match, letter for letter, those ClientAccountReportDataSource builds its
// columns from; liveColumns_ lists the same five, so a renamed title has to change in all three
// places.
const QStringList& ClientAccountReportController::pricedTitles() {
    static const QStringList titles{QStringLiteral("CMP"), QStringLiteral("MTM"), QStringLiteral("MTM WITH BRK"),
                                    QStringLiteral("TOTAL"), QStringLiteral("OUR %")};
    return titles;
}

// Once a price has been lost, one row that is not live is enough to make the totals not live; an
// empty list counts as live, since all_of is true over no rows.
bool ClientAccountReportController::areTotalsLive() const {
    if (priceLiveness::noneLost()) return true;
    const auto held = rows.rows();
    return std::all_of(held.begin(), held.end(), [this](const Row& row) { return isRowLive(row); });
}

bool ClientAccountReportController::isClientViewer() {
    return AppCore::exists() && AppCore::current().state().ownRole() == 4;
}

void ClientAccountReportController::onInit() {
    BaseController::onInit();
    SocketService::shared().attachReceiver(QuoteReceiver::ClientAccountReport,
                                           &ClientAccountReportController::listenClientAccountScriptFromSocket);
    // The stored layout replaces the defaults when it is read; nothing waits for it.
    screenColumnData::getColumnListFromDB(gridScreen, columnList);
    QStringList titles;
    for (const ColumnItem& column : columnList) titles.push_back(column.toString());
    rows.setColumnTitles(titles);
    // A change in liveness alters how priced cells and totals are shown, not their figures, so the
    // rows are marked changed and the footer signalled without computing anything.
    priceLiveness::follow(this, [this] {
        for (int i = 0; i < rows.rowCount(); ++i) rows.markChanged(i);
        emit totalsChanged();
    });
    update();
    dropdownFunctions::getScriptList(
        this,
        [this](bool) {
            // The flag passed in is not looked at, so a client's first load is asked for whatever
            // it says; other roles wait for onView.
            update();
            if (isClientViewer()) getAccountSummaryNewList();
        },
        arrSymbol, Num::integer(-1));
}

// ---- loading

void ClientAccountReportController::getAccountSummaryNewList(bool isFromPaging, bool isFromfilter) {
    if (isFromPaging && !isFromfilter) {
        loadMore();
    } else {
        reload(&isLoading);
    }
    update();
}

void ClientAccountReportController::onView() {
    if (userPick::refused(userSearchController, selectedUser())) return;
    getAccountSummaryNewList(false, true);
}

void ClientAccountReportController::onClear() {
    selectedExchange.set({});
    selectedSymbol.set({});
    selectedUser.set({});
    if (userSearchController) userSearchController->set(QString());
    startDate.set(QString());
    endDate.set(QString());
    arrSymbol->clear();
    isClearLoading.set(true);
    update();
    // A page still on its way belongs to the list Clear empties.
    ++clearEpoch_;
    emptyRows();
    listEmptied();
    isClearLoading.set(false);
    update();
}

// rowSums_ has to be emptied before sumTotals, which would otherwise add up the shares of rows
// that are gone.
void ClientAccountReportController::emptyRows() {
    rows.clear();
    rowSums_.clear();
    reindexSymbols();
    sumTotals();
}

ClientAccountReportController::PageRequest ClientAccountReportController::listRequest() {
    // Nothing chosen goes as the "ALL" entry does: the empty text.
    const auto idOrAll = [](const std::optional<Num>& id) { return id ? *id : Num::integer(-1); };
    return [this, start = startDate(), end = endDate(), exchange = idOrAll(selectedExchange().exchangeId),
            symbol = idOrAll(selectedSymbol().symbolId), product = selectedProductType().id.value_or(QString()),
            user = selectedUser().userId](std::int64_t page, PageDone done) {
        // Taken when the page is sent, for comparison when its reply lands: sent at epoch 3, with
        // Clear raising it to 4 on the way, the reply is dropped.
        const std::uint64_t epoch = clearEpoch_;
        if (page == 1) shownMark_.asked();
        dropdownFunctions::service().accountSummaryNewListCall(
            page, start, end, exchange, symbol, product, user, this,
            [this, epoch, done](std::optional<AllApiCallService::AccountSummaryNewListModel> reply) {
                // done is called even for a dropped reply, so the paging still hears that its
                // request has ended.
                if (epoch != clearEpoch_) {
                    done(Outcome::askedNothing());
                    return;
                }
                Outcome loaded = listPages::fromReply(std::move(reply));
                // Without its page count a reply cannot be paged on: no rows from it.
                if (loaded && !loaded->totalPage) loaded.reset();
                done(std::move(loaded));
            });
    };
}

void ClientAccountReportController::pageLoaded(const GridPaging::Ticket& ticket, int firstRow) {
    (void)ticket;
    // New rows that start at row 0 are page 1, the counterpart of the asked call in listRequest;
    // later pages leave the mark alone.
    if (firstRow == 0) shownMark_.landed();
    computeAll(firstRow);
    // With 50 rows held the next page has firstRow 50, and only the names from row 50 on are
    // subscribed; a missing name goes as empty text.
    QStringList names;
    for (int i = firstRow; i < rows.rowCount(); ++i)
        names.push_back(rows.rows()[static_cast<std::size_t>(i)].symbolName.value_or(QString()));
    symbolSubscription::subscribe(names);
}

// A firstRow of 0 treats every row as new. Unlike pageLoaded, this neither subscribes symbols nor
// touches shownMark_.
void ClientAccountReportController::takeRows(std::vector<Row> taken) {
    rows.setRows(std::move(taken));
    computeAll(0);
}

void ClientAccountReportController::computeAll(int firstRow) {
    // Every row again, earlier pages from their last quote.
    const int count = rows.rowCount();
    rowSums_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        rows.updateAt(i,
                      [this, i](Row& row) {
                          clientAccountFigures::computeRow(row);
                          rowSums_[static_cast<std::size_t>(i)] = clientAccountFigures::liveSumsOf(row);
                          return true;
                      },
                      {});
        // Earlier rows may already be on show with older figures, so they are marked changed; rows
        // from firstRow on are not marked here.
        if (i < firstRow) rows.markChanged(i);
    }
    reindexSymbols();
    sumTotals();
}

void ClientAccountReportController::reindexSymbols() {
    // One entry for each row; rows of several users on one symbol end up under the same name,
    // which lets one quote reach them all.
    symbols_.rebuild(
        rows.rows(), [](const Row& row) { return std::array<const Row*, 1>{&row}; },
        [](const Row* row) { return row->symbolName.value_or(QString()); });
}

void ClientAccountReportController::sumTotals(bool afterQuote) {
    // This sum covers whatever quotes asked for meanwhile.
    totalsSoon_.cancel();
    if (!afterQuote) {
        brkSum_ = 0;
        profitLossSum_ = 0;
        for (const Row& row : rows.rows()) {
            brkSum_ += clientAccountFigures::value(row.brokerageTotal);
            profitLossSum_ += clientAccountFigures::value(row.profitLoss);
        }
    }
    const clientAccountFigures::LiveSums live = clientAccountFigures::sumLive(rowSums_);
    totalNetPL.set(live.netPL);
    totalOurShare.set(live.ourShare);
    totalBrk.set(brkSum_);
    totalProfitLoss.set(profitLossSum_);
    // P/L and REL. P/L read the same profitLoss field, so their totals are the same sum.
    totalReleasePL.set(profitLossSum_);
    totalMTM.set(live.m2m);
    totalMTMWithBrk.set(live.m2mLessBrk);
    emit totalsChanged();
}

// ---- live prices

void ClientAccountReportController::listenClientAccountScriptFromSocket(const Message& message) {
    if (!message.isLive()) return;
    if (message.data) {
        const std::vector<SymbolIndex::Place>& places = symbols_.find(message.data->symbol);
        if (!places.empty()) {
            const Num bid = Num::real(message.data->bid.toDouble());
            const Num ask = Num::real(message.data->ask.toDouble());
            const double ltp = message.data->ltp.toDouble();
            for (const SymbolIndex::Place& place : places) {
                rows.updateAt(
                    place.row,
                    [&](Row& row) {
                        row.bid = bid;
                        row.ask = ask;
                        row.ltp = Num::real(ltp);
                        row.currentPrice = ltp;
                        // A quote without a last price moves no figure.
                        if (ltp != 0) {
                            clientAccountFigures::computeRow(row);
                            rowSums_[static_cast<std::size_t>(place.row)] = clientAccountFigures::liveSumsOf(row);
                        }
                        return true;
                    },
                    liveColumns_.all());
            }
            totalsSoon_.schedule([this] { sumTotals(true); });
        }
    }
}

// ---- columns

bool ClientAccountReportController::isHiddenTitle(const QString& title) {
    // Any other choice, such as All, hides nothing; CMP and OUR % stay in view under each choice.
    const QString& type = selectedPlType();
    if (type == plTypeOnlyM2M) return title == QLatin1String("REL. P/L");
    if (type == plTypeOnlyRelease)
        return title == QLatin1String("MTM") || title == QLatin1String("TOTAL") ||
               title == QLatin1String("MTM WITH BRK");
    return false;
}

std::vector<BaseController::ColumnItem> ClientAccountReportController::shownColumns() {
    std::vector<ColumnItem> shown;
    for (const ColumnItem& column : columnList)
        if (!isHiddenTitle(column.toString())) shown.push_back(column);
    return shown;
}

// ---- exports and taps

void ClientAccountReportController::onClickPDF() {
    // columnList goes out whole rather than shownColumns, so the P/L type does not narrow the
    // columns handed to the export.
    reportExports::writePDF(reportExports::accountReport(columnList, rows.rows()), reportExports::accountReportFiles,
                            core().state().exportPageWidth);
}

void ClientAccountReportController::onClickExcel(bool isFromPDF) {
    (void)isFromPDF;
    reportExports::writeExcel(reportExports::accountReport(columnList, rows.rows()), reportExports::accountReportFiles);
}

void ClientAccountReportController::openUser(const std::optional<Num>& userId, const QString& userName) {
    popUpFunctions::showUserDetailsPopUp(userId, userName);
}
