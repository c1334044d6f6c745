// The market watch's tabs: the tab list, a tab's load by its stored order, the order's rewrite, and
// adding and removing a tab's symbols.

#include <QScopeGuard>
#include <QStringList>
#include <algorithm>

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "core/Toasts.h"
#include "core/UserDatabase.h"
#include "net/AllApiCallService.h"
#include "net/ApiService.h"
#include "net/DropdownFunctions.h"
#include "net/SymbolSubscription.h"
#include "net/calls/Writes.h"
#include "ui/grid/FilterBoxes.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/RowPlacement.h"
#include "ui/marketwatch/WatchSelection.h"

namespace {

// Tables are named by the tab's number, its index plus one.
QString watchTabNumber(int tabIndex) { return QString::number(tabIndex + 1); }

}  // namespace

void MarketWatchController::getUserTabList() {
    dropdownFunctions::service().getUserTabListCall(this, [this](std::optional<AllApiCallService::TabListModel> reply) {
        if (!reply || !reply->isSuccess()) return;
        arrTab = std::move(reply->data);
        if (!arrTab.empty()) {
            initUserDatabase(core(), static_cast<int>(arrTab.size()));
            columnList.clear();
            screenColumnData::getColumnListFromDB(screenId, columnList);
            selectedTabIndex = 0;
            arrStoredOrder = tabMerge::fromTable(dbService().readScripts(watchTabNumber(0)));
            selectedTab = arrTab.front();
            getSymbolListTabWise();
        }
        update();
    });
}

void MarketWatchController::selectTab(int index) {
    if (index < 0 || index >= static_cast<int>(arrTab.size())) return;
    // The rows still are the old tab's: its pending rewrite goes to its own table now.
    flushRewrites();
    selectedTabIndex = index;
    selectedTab = arrTab[static_cast<std::size_t>(index)];
    selectedScriptIndex = -1;
    retakeSelection();
    arrStoredOrder = tabMerge::fromTable(dbService().readScripts(watchTabNumber(index)));
    getSymbolListTabWise();
}

void MarketWatchController::getSymbolListTabWise() {
    if (!selectedTab || !selectedTab->userTabId) return;
    // Written before the rows are emptied, so no rewrite ever writes the rows of a load in flight.
    flushRewrites();
    const RowsTicket ticket{selectedTabIndex, ++loadGeneration_};
    loadInFlight_ = true;
    tabLoadMark_ = SocketService::shared().liveMark();
    rowsLoaded_ = false;
    const QuotePtr before = rowAtSelection();
    rows.clear();
    retakeIfMoved(before);
    update();
    dropdownFunctions::service().getAllSymbolTabWiseListCall(
        *selectedTab->userTabId, this, [this, ticket](std::optional<AllApiCallService::TabWiseSymbolListModel> reply) {
            onTabSymbols(ticket, std::move(reply));
        });
}

void MarketWatchController::onTabSymbols(RowsTicket ticket,
                                         std::optional<tabWiseSymbolListModelClass::TabWiseSymbolListModel> reply) {
    // Another tab was selected, or the tab was loaded again, since this was asked for.
    if (!isCurrent(ticket)) return;
    loadInFlight_ = false;
    update();
    if (!reply || !reply->isSuccess()) {
        // The tab's rows went when it was asked for: the empty watch says why.
        listLoads::sayFailed(reply);
        return;
    }

    setTabSymbols(std::move(reply->data));
    // The rows carry the prices of the reply.
    tookSnapshot(tabLoadMark_);
    tabMerge::Result merged = tabMerge::merge(arrStoredOrder, arrTabSymbol_);
    arrStoredOrder = std::move(merged.order);
    for (const StoredScript& entry : merged.added)
        dbService().addScript(watchTabNumber(ticket.tab), entry.scriptId, entry.position);
    const QuotePtr before = rowAtSelection();
    rows.clear();
    rows.insert(0, std::move(merged.rows));
    retakeIfMoved(before);
    // Rows laid out only in part are not stored over the tab's order.
    if (merged.complete) {
        rowsLoaded_ = true;
        storeScripsInDB();
    }
    update();

    QStringList names;
    names.reserve(static_cast<qsizetype>(arrTabSymbol_.size()));
    for (const SymbolData& symbol : arrTabSymbol_) names.push_back(symbol.symbolName.value_or(QString()));
    symbolSubscription::subscribe(names);
    update();
    if (std::exchange(snapshotDue_, false) && !SocketService::shared().isLiveMark(tabLoadMark_)) loadQuoteSnapshot();
}

bool MarketWatchController::isCurrent(const RowsTicket& ticket) const {
    return ticket.tab == selectedTabIndex && ticket.generation == loadGeneration_;
}

void MarketWatchController::storeScripsInDB() {
    const Rewrite rewrite{currentRows(), ++lastRewriteId_};
    pendingRewrites_.push_back(rewrite);
    clock_->singleShot(storeDelayMs, this, [this, id = rewrite.id] { runRewrite(id); });
}

void MarketWatchController::runRewrite(std::uint64_t id) {
    const auto found =
        std::find_if(pendingRewrites_.begin(), pendingRewrites_.end(), [id](const Rewrite& r) { return r.id == id; });
    // Already written when its tab was left or loaded again.
    if (found == pendingRewrites_.end()) return;
    const RowsTicket ticket = found->rows;
    pendingRewrites_.erase(found);
    writeRows(ticket);
}

void MarketWatchController::writeRows(const RowsTicket& ticket) {
    // Only the rows of the tab and load it was scheduled for, laid out in full.
    if (!rowsLoaded_ || loadInFlight_ || !isCurrent(ticket)) return;
    arrStoredOrder = tabMerge::fromRows(rows.arrScript());
    dbService().bulkUpdate(watchTabNumber(ticket.tab), arrStoredOrder);
}

void MarketWatchController::flushRewrites() {
    const std::vector<Rewrite> pending = std::exchange(pendingRewrites_, {});
    for (const Rewrite& rewrite : pending) writeRows(rewrite.rows);
}

void MarketWatchController::addSymbolToTab(const Num& symbolId, std::function<void()> done) {
    if (!selectedTab || !selectedTab->userTabId) {
        if (done) done();
        return;
    }
    // The same contract for the same tab, pressed again while it is on its way, is not sent twice: the
    // API layer says why.
    const RowsTicket ticket = currentRows();
    dropdownFunctions::service().addSymbolToTabCall(
        *selectedTab->userTabId, symbolId, this,
        [this, ticket, done = std::move(done)](std::optional<AllApiCallService::AddSymbolListModel> reply) {
            // The waiting picker learns of every outcome, after the rows took it.
            const auto finished = qScopeGuard([&done] {
                if (done) done();
            });
            // The API layer tells every end.
            if (!reply || !reply->isSuccess()) return;
            // The symbol is on the server; rows of another tab, or on their way, show it at its load, and the
            // API layer tells it meanwhile. A row that appears here says it itself.
            if (!reply->data || !isCurrent(ticket) || loadInFlight_) return;
            const SymbolData added = *reply->data;
            std::vector<SymbolData> symbols = arrTabSymbol_;
            symbols.insert(symbols.begin(), added);
            setTabSymbols(std::move(symbols));

            watchRows::WatchRow row;
            try {
                row = tabMerge::rowFromSymbol(added);
            } catch (const json::ReadError&) {
                return;
            }
            const QuotePtr before = rowAtSelection();
            const rowPlacement::Placement place = rowPlacement::placeAddedRow(
                selectedScriptIndex, rows.size(), [this](int i) { return rows.isValid(i) && rows.isBlank(i); });
            switch (place.kind) {
                case rowPlacement::Placement::Kind::Append:
                    rows.append(std::move(row));
                    break;
                case rowPlacement::Placement::Kind::Insert:
                    rows.insert(place.index, std::move(row));
                    break;
                case rowPlacement::Placement::Kind::Replace:
                    rows.replace(place.index, std::move(row));
                    break;
            }
            retakeIfMoved(before);
            ApiService::shared().leaveDoneUntold();
            storeScripsInDB();
            requestGridFocus();
            // Put first and sent whole, even when the list already has it.
            if (added.symbolName && !added.symbolName->isEmpty()) symbolSubscription::putFirst(*added.symbolName);
            update();
        });
}

void MarketWatchController::deleteSymbolFromTab(const Num& userTabSymbolId, std::function<void()> done) {
    // A Delete pressed again on a row whose removal is on its way sends nothing: the API layer says why,
    // and the row looks busy meanwhile.
    const RowsTicket ticket = currentRows();
    // Named on its way as the watch shows the contract.
    QString contract;
    for (const SymbolData& s : arrTabSymbol_)
        if (s.userTabSymbolId && s.userTabSymbolId->toDouble() == userTabSymbolId.toDouble())
            contract = s.name.isEmpty() ? s.symbol : s.name;
    dropdownFunctions::service().deleteSymbolFromTabCall(
        userTabSymbolId, this,
        [this, ticket, userTabSymbolId,
         done = std::move(done)](std::optional<AllApiCallService::AddSymbolListModel> reply) {
            const auto finished = qScopeGuard([&done] {
                if (done) done();
            });
            // The API layer tells every end.
            if (!reply || !reply->isSuccess()) return;
            // Off the server; rows of another tab, or on their way, show it at their load, and the API layer
            // tells it meanwhile. A row that leaves here says it itself.
            if (!isCurrent(ticket) || loadInFlight_) return;

            QString name;
            std::vector<SymbolData> symbols = arrTabSymbol_;
            std::erase_if(symbols, [&](const SymbolData& s) {
                // Ids are compared by value: 5 and 5.0 are one id.
                if (!s.userTabSymbolId || s.userTabSymbolId->toDouble() != userTabSymbolId.toDouble()) return false;
                name = s.symbolName.value_or(QString());
                return true;
            });
            setTabSymbols(std::move(symbols));

            // A symbol the tab did not hold takes no row with it, least of all a separator.
            const int removed = name.isEmpty() ? -1 : rows.firstRowOf(name);
            if (removed >= 0) {
                const QuotePtr before = rowAtSelection();
                const int count = rows.size();
                rows.remove(removed);
                selectedScriptIndex = watchSelection::afterRemoval(selectedScriptIndex, removed, count);
                retakeIfMoved(before);
                ApiService::shared().leaveDoneUntold();
            }
            storeScripsInDB();
            update();
        },
        {.description = contract.isEmpty() ? QString() : QStringLiteral("Delete %1 from the watch").arg(contract)});
}
