/*
 * Loads one user's net positions and keeps their M2M current from the quote stream. Loaded rows go
 * through valueLoadedRows, which values each one, notes the first row of each symbol and starts
 * the running sum; later quotes go through quotedRow and takeQuote, which revalue a single row and
 * move the sum by the difference. Both paths end in showTotal, which also passes the figure to the
 * user window's controller. firstRows_ and running_ describe the rows they were built from, so
 * replaced rows must be valued again before a quote is applied.
 */
#include "ui/userdetails/PositionPopUpController.h"

#include <cmath>
#include <limits>

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "export/Exports.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/PriceLiveness.h"
#include "net/SymbolSubscription.h"
#include "ui/userdetails/PositionPopUpCells.h"
#include "ui/userdetails/UserDetailsPopUpController.h"

using positionModelClass::positionListData;

// The lambda captures this before the members are constructed. That works because columns() only
// stores it in the cell functions and does not call it.
PositionPopUpController::PositionPopUpController()
    : GridListController(positionPopUpCells::columns([this](const Row& row) { return isPriceLive(row); }),
                         &PositionPopUpController::rowKey) {
    filterBoxes.add(selectedExchange, selectedSymbol);
}

PositionPopUpController::~PositionPopUpController() = default;

std::optional<qint64> PositionPopUpController::rowKey(const Row& row) {
    // A row without a symbolId has no key to be found by.
    if (!row.symbolId) return std::nullopt;
    return row.symbolId->toInt();
}

void PositionPopUpController::onInit() {
    BaseController::onInit();
    SocketService& stream = SocketService::shared();
    stream.attachReceiver(QuoteReceiver::PositionPopUp, &PositionPopUpController::listenPositionPopUpScriptFromSocket);
    // The load after a loss comes once the tab is shown; the prices alone moved no balance.
    priceLiveness::follow(
        this, [this] { redrawLiveColumns(); }, [this] { loadAgain(); });
    // The layout has to be read before its titles are passed to the grid; exportHeaders later
    // works from the same columnList.
    screenColumnData::getColumnListFromDB(ScreenIds::userPosition, columnList);
    QStringList titles;
    for (const ColumnItem& column : columnList) titles.push_back(column.title.value_or(QString()));
    rows.setColumnTitles(titles);
    // The Days column comes and goes with the viewed user's role.
    viewedUser.listen(this, [this](const myUserListModelClass::UserData&) { update(); });
    update();
}

void PositionPopUpController::onClose() {
    SocketService::shared().detachReceiver(QuoteReceiver::PositionPopUp);
    BaseController::onClose();
}

bool PositionPopUpController::isViewedClient() const {
    const auto& role = viewedUser().role;
    // A missing role counts as no client, so Days stays hidden until a profile with role 4 is set.
    return role && role->toInt() == 4;
}

bool PositionPopUpController::isHiddenTitle(const QString& title) {
    return title == QLatin1String("Days") && !isViewedClient();
}

QColor PositionPopUpController::getPriceColor(double m2m) { return positionPopUpCells::getPriceColor(m2m); }

// ---- loading

void PositionPopUpController::getPositionList(bool isFromfilter, bool isFromClear, std::function<void()> done) {
    // Queued before the reload starts, so that a load which ends at once still finds it. Callbacks
    // of several calls gather here and run together in loadEnded.
    if (done) loadDone_.push_back(std::move(done));
    // Only Clear passes both flags as true and shows its own busy state; Apply (true, false) and a
    // plain load (false, false) share isLoading.
    reload(isFromfilter && isFromClear ? &isClearLoading : &isLoading);
    update();
}

void PositionPopUpController::onApply() { getPositionList(true, false); }

void PositionPopUpController::onClear() {
    // The selections are emptied before the load because listRequest reads them when it builds the
    // request.
    selectedExchange.set({});
    selectedSymbol.set({});
    getPositionList(true, true);
}

void PositionPopUpController::listRequested() {
    isRequestRunning = true;
    // The counterpart is landed() in pageLoaded; a failed load does not reach it.
    shownMark_.asked();
}

PositionPopUpController::PageRequest PositionPopUpController::listRequest() {
    // Nothing chosen goes as the "ALL" entry does: the empty text.
    const auto idOrAll = [](const std::optional<Num>& id) { return id ? *id : Num::integer(-1); };
    // Filters and user are captured by value, so a later change on screen does not alter a request
    // already built. With exchange 5 chosen and no symbol, the call gets 5 and -1.
    return [this, exchange = idOrAll(selectedExchange().exchangeId), symbol = idOrAll(selectedSymbol().symbolId),
            user = userId](std::int64_t page, PageDone done) {
        (void)page;
        dropdownFunctions::service().positionListCall(1, exchange, symbol, user, this,
                                                      [done](std::optional<positionModelClass::PositionModel> reply) {
                                                          if (!reply || !reply->isSuccess()) {
                                                              done(Outcome::refusal(reply));
                                                              return;
                                                          }
                                                          // One page holds every position.
                                                          done(listPages::whole(std::move(reply->data)));
                                                      });
    };
}

void PositionPopUpController::loadAgainForEvent() {
    FollowsEvents::loadAgainForEvent();
    eventLoadOwed_ = true;
    // The sum has not changed; this call hands the window the new owed flag at once.
    showTotal(running_.value());
}

void PositionPopUpController::pageLoaded(const GridPaging::Ticket& ticket, int firstRow) {
    (void)ticket;
    (void)firstRow;
    // A load out when the event came is followed by the event's own.
    if (!loadIsDue() && !eventReloads().isWaiting()) eventLoadOwed_ = false;
    // Must precede valueLoadedRows, whose showTotal reads the mark through arePricesLive and would
    // otherwise give the window the liveness from before this load.
    shownMark_.landed();
    valueLoadedRows();
    // Only a reply with rows joins the quote stream.
    if (rows.rowCount() > 0) {
        QStringList names;
        for (const Row& row : rows.rows())
            if (row.symbolName) names.push_back(*row.symbolName);
        symbolSubscription::subscribe(names);
    }
    loadEnded();
}

void PositionPopUpController::takeRows(std::vector<Row> taken) {
    // Unlike pageLoaded, this neither subscribes the symbols nor ends a load.
    rows.setRows(std::move(taken));
    valueLoadedRows();
}

void PositionPopUpController::valueLoadedRows() {
    // The noted indexes belong to the previous rows and would send quotes to the wrong ones.
    firstRows_.clear();
    double total = 0.0;
    const int count = rows.rowCount();
    for (int i = 0; i < count; ++i) {
        rows.updateAt(i,
                      [&](Row& row) {
                          // A row that cannot be valued counts as 0, so it adds nothing to the
                          // total.
                          row.m2m = Num::real(
                              positionValuation::m2m(row.totalQuantity, row.price, row.ask, row.bid).value_or(0.0));
                          total += row.m2m.toDouble();
                          // If a symbol is in rows 2 and 5, its quotes go to row 2; row 5 keeps
                          // the value set here and still counts in the sum.
                          firstRows_.noteIfFirst(row.symbolName.value_or(QString()), i);
                          return true;
                      },
                      {});
    }
    // Quotes move the sum from here on; each load sums it afresh.
    running_.reset(total);
    showTotal(total);
}

void PositionPopUpController::pageFailed(const GridPaging::Ticket& ticket) {
    (void)ticket;
    // The rows shown stay, and so does their sum.
    loadEnded();
}

void PositionPopUpController::loadEnded() {
    isRequestRunning = false;
    isLoading.set(false);
    isClearLoading.set(false);
    // The flags are cleared and the list is moved out before any callback runs. A callback may
    // therefore start another load: its busy flag is not reset here, and its own callback joins
    // the member list without disturbing this loop.
    std::vector<std::function<void()>> waiting = std::move(loadDone_);
    for (auto& step : waiting)
        if (step) step();
}

void PositionPopUpController::showTotal(double total) {
    totalM2m.set(total);
    // The tab's own total is set even without an AppCore; only the window's copy needs one.
    if (!AppCore::exists()) return;
    // The window's footer follows while both are registered.
    if (auto* window = core().registry().find<UserDetailsPopUpController>()) {
        window->m2mValue.set(total);
        window->m2mLive.set(arePricesLive());
        window->setPositionsOwed(eventLoadOwed_);
    }
}

// ---- live prices

bool PositionPopUpController::isPriceLive(const Row& row) const {
    return shownMark_.isLive(row.symbolName.value_or(QString()));
}

void PositionPopUpController::redrawLiveColumns() {
    // Liveness changes the grey of the price cells, not their values, so every row is marked for
    // redrawing. showTotal then repeats the same sum to refresh the window's live flag.
    liveColumns_.markEveryRow();
    showTotal(running_.value());
}

bool PositionPopUpController::arePricesLive() const { return shownMark_.allLive(rows.rows()); }

int PositionPopUpController::quotedRow(const Message& message) const {
    if (!message.isLive() || !message.data) return -1;
    const int row = firstRows_.find(message.data->symbol);
    // The index is checked against the present row count, so one noted for a longer list cannot
    // reach past the end.
    return row < 0 || row >= rows.rowCount() ? -1 : row;
}

void PositionPopUpController::listenPositionPopUpScriptFromSocket(const Message& message) {
    const int row = quotedRow(message);
    if (row >= 0) takeQuote(row, std::make_shared<getScriptFromSocket::ScriptData>(*message.data));
}

void PositionPopUpController::listenPositionPopUpScriptFromSocket(Message&& message) {
    const int row = quotedRow(message);
    // The symbol was read in quotedRow, before the data is moved out here.
    if (row >= 0) takeQuote(row, std::make_shared<getScriptFromSocket::ScriptData>(std::move(*message.data)));
}

void PositionPopUpController::takeQuote(int row, std::shared_ptr<getScriptFromSocket::ScriptData> quote) {
    // The reference holds for the whole method, as the quote parameter keeps the data alive.
    const getScriptFromSocket::ScriptData& data = *quote;
    double before = 0.0;
    double after = 0.0;
    bool cmpChanged = false;
    rows.updateAt(row,
                  [&](Row& held) {
                      // A short position is valued at the ask; a long one, or one without a
                      // quantity, at the bid.
                      const bool isShort = held.totalQuantity && held.totalQuantity->toDouble() < 0;
                      const auto cmpOf = [isShort](const Row& r) {
                          // A missing side reads as NaN, which is unequal to everything, so the
                          // first price a row receives counts as a change.
                          const std::optional<Num>& side = isShort ? r.ask : r.bid;
                          return side ? side->toDouble() : std::numeric_limits<double>::quiet_NaN();
                      };
                      // Tracked beside the price, so a quote that flips close against ltp redraws
                      // CMP even if the price shown is the same.
                      const auto isBlue = [](const Row& r) {
                          return r.scriptData.value().close.toDouble() < r.scriptData.value().ltp.toDouble();
                      };
                      // The old figures have to be taken before the assignments below overwrite
                      // them.
                      const double cmpBefore = cmpOf(held);
                      const bool blueBefore = isBlue(held);
                      before = held.m2m.toDouble();
                      held.scriptData.set(quote);
                      held.bid = data.bid;
                      held.ask = data.ask;
                      held.ltp = data.ltp;
                      // Live prices count as they come: nothing is rounded.
                      if (held.totalQuantity && held.price) {
                          const double q = held.totalQuantity->toDouble();
                          // Long 10 at 100 with bid 103 gives (103 - 100) * 10 = 30; short -10 at
                          // 100 with ask 98 gives (98 - 100) * -10 = 20. Without a quantity or
                          // price, after stays 0.
                          after = ((isShort ? data.ask : data.bid).toDouble() - held.price->toDouble()) * q;
                      }
                      held.m2m = Num::real(after);
                      cmpChanged = cmpOf(held) != cmpBefore || isBlue(held) != blueBefore;
                      return true;
                  },
                  {});
    // Only cells that changed are marked, and a column whose index is below 0 is skipped.
    if (cmpChanged && liveColumns_[cmpColumn] >= 0)
        rows.markChanged(row, liveColumns_[cmpColumn], liveColumns_[cmpColumn]);
    if (after != before && liveColumns_[m2mColumn] >= 0)
        rows.markChanged(row, liveColumns_[m2mColumn], liveColumns_[m2mColumn]);
    if (!std::isfinite(before) || !std::isfinite(after) || !std::isfinite(running_.value())) {
        // A figure that is no number would stay in a running sum: sum the rows afresh.
        double total = 0.0;
        for (const Row& r : rows.rows()) total += r.m2m.toDouble();
        running_.reset(total);
    } else {
        // The row's old share is taken out and the new one put in: with a sum of 500 and a row
        // going from 20 to 35, the sum goes to 480, then 515. This avoids adding up all rows for
        // each quote.
        running_.add(-before);
        running_.add(after);
    }
    showTotal(running_.value());
}

// ---- exports

QStringList PositionPopUpController::exportHeaders() const {
    return positionPopUpCells::exportHeaders(columnList, isViewedClient());
}

QList<QStringList> PositionPopUpController::exportLines() const {
    // Built from the same headers the file gets, so the columns of both agree, with or without
    // Days.
    return positionPopUpCells::exportLines(exportHeaders(), rows.rows());
}

void PositionPopUpController::onClickPDF() {
    utilities::exportPDFFile(exportLines(), QStringLiteral("UserPosition"), QStringLiteral("User Position"),
                             exportHeaders(), core().state().exportPageWidth);
}

void PositionPopUpController::onClickExcel() {
    utilities::exportExcelFile(QStringLiteral("UserPosition.xlsx"), exportHeaders(), exportLines());
}
