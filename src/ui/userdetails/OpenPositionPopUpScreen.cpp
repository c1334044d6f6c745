/*
 * Shows one symbol's positions, a row per user, in a window of their own and values them again
 * with each live quote. open() creates the state and the screen, shows the frame and then starts
 * the state, which registers for quotes, requests the rows and reads the column layout. The reply
 * replaces the rows; a quote edits them in place and announces just the cells that changed. State
 * updates reach build(), which picks the spinner, the not-found text or the grid.
 */
#include "ui/userdetails/OpenPositionPopUpScreen.h"

#include <QHBoxLayout>
#include <QMetaObject>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <memory>

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/SymbolSubscription.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridStrips.h"
#include "ui/orders/PositionValuation.h"
#include "ui/userdetails/UserWindowOpeners.h"
#include "ui/widgets/Dialogs.h"

namespace {

double oppValue(const std::optional<Num>& n) { return n ? n->toDouble() : 0.0; }

// Reads row.m2m, so M2M has to be set first; the load and the quote step both keep that order. The
// sign is turned: a computed 25 is stored as -25.
void oppShare(positionModelClass::positionListData& row) {
    row.ourShare = Num::real(-positionValuation::getPlPer(oppValue(row.profitAndLossSharing), row.m2m.toDouble()));
}

}  // namespace

OpenPositionPopUpScreenState::OpenPositionPopUpScreenState(std::optional<Num> symbolId_,
                                                           std::optional<Num> openedUserId_,
                                                           std::optional<Num> exchangeId_, QObject* parent)
    : StandAloneState(parent),
      symbolId(std::move(symbolId_)),
      exchangeId(std::move(exchangeId_)),
      openedUserId(std::move(openedUserId_)),
      dataSource({.isHiddenTitle = [this](const QString& t) { return isHiddenTitle(t); },
                  .handleClickEvent = [this](const QString& t, qint64 user) { handleClickEvent(t, user); },
                  .isLive = [this](const Row& row) { return isRowLive(row); }}) {}

// `userId` is empty until this runs and has to be set before getPositionList(), which sends it
// with the request.
void OpenPositionPopUpScreenState::initState() {
    addQuoteCallback([this](const Message& m) { listenPositionScriptFromSocket(m); });
    // Greying depends on whether prices are live, not on the row's data, so a change there has to
    // mark the price columns of all rows.
    priceLiveness::follow(this, [this] { liveColumns_.markEveryRow(); });
    userId = openedUserId;
    getPositionList();
    screenColumnData::getColumnListFromDB(ScreenIds::openPosition, columnController.columnList);
    update();
}

// Takes the average first, because M2M is measured against it, then derives the share from the
// result. When no M2M can be computed, the row gets 0.
void OpenPositionPopUpScreenState::valueAtLoad(Row& row) {
    const double avg = OpenPositionPopUpDataSource::averagePrice(row);
    row.m2m = Num::real(positionValuation::m2m(row.totalQuantity, Num::real(avg), row.ask, row.bid).value_or(0.0));
    oppShare(row);
}

void OpenPositionPopUpScreenState::getPositionList() {
    isLoading.set(true);
    update();
    // Pairs with landed() in the reply; isRowLive() judges the rows by this mark.
    shownMark_.asked();
    dropdownFunctions::service().netPositionTreeListCall(
        exchangeId, symbolId, userId, this, [this](std::optional<AllApiCallService::PositionModel> reply) {
            // A failed request becomes an empty list, so build() shows "Positions not found" for
            // it just as for an empty reply.
            std::vector<Row> rows = reply ? std::move(reply->data) : std::vector<Row>{};
            isLoading.set(false);
            QStringList names;
            for (Row& row : rows) {
                // Values the rows before the grid receives them, so they never appear with M2M
                // still unset.
                valueAtLoad(row);
                if (row.symbolName) names.push_back(*row.symbolName);
            }
            // Comes before setRows(), so the new rows are judged by the new mark as soon as they
            // are drawn.
            shownMark_.landed();
            dataSource.setRows(std::move(rows));
            // The window prices its rows live, and its opener (a report, say) need not have subscribed them.
            if (!names.isEmpty()) symbolSubscription::subscribe(names);
            update();
        });
}

// Applies a quote to each row of its symbol. Several rows can match, since users may hold the same
// symbol. The old display values are taken first, the row is then overwritten, and the comparison
// at the end decides which cells to announce.
void OpenPositionPopUpScreenState::listenPositionScriptFromSocket(const Message& message) {
    if (!message.isLive() || !message.data) return;
    const getScriptFromSocket::ScriptData& data = *message.data;
    LiveQuote::Quote quote;
    const auto rows = dataSource.rows();
    for (int i = 0; i < dataSource.rowCount(); ++i) {
        if (rows[static_cast<std::size_t>(i)].symbolName != data.symbol) continue;
        // The rows share one copy of the quote; none is made while no row holds its symbol.
        if (!quote) quote = std::make_shared<getScriptFromSocket::ScriptData>(data);
        Row& row = dataSource.mutableAt(i);
        // The CMP cell shows the side's price in the colour of close against ltp.
        const auto cmpOf = [](const Row& r) {
            // NaN stands for a missing price, so a first price counts as a change even when it is
            // 0.
            const std::optional<Num>& side = OpenPositionPopUpDataSource::isShort(r) ? r.ask : r.bid;
            return side ? side->toDouble() : std::numeric_limits<double>::quiet_NaN();
        };
        const auto isBlue = [](const Row& r) {
            return r.scriptData.value().close.toDouble() < r.scriptData.value().ltp.toDouble();
        };
        // These four values must be read before the row is overwritten below, or no change could
        // be detected.
        const double cmpBefore = cmpOf(row);
        const bool blueBefore = isBlue(row);
        const double m2mBefore = row.m2m.toDouble();
        const double ourBefore = row.ourShare.toDouble();
        row.scriptData.set(quote);
        row.bid = quote->bid;
        row.ask = quote->ask;
        row.ltp = quote->ltp;
        // Live values are not rounded.
        const double side = OpenPositionPopUpDataSource::isShort(row) ? quote->ask.toDouble() : quote->bid.toDouble();
        // The signed quantity covers both directions. With average 100 and side price 105, a
        // quantity of 10 gives 50 and one of -10 gives -50.
        row.m2m = Num::real((side - OpenPositionPopUpDataSource::averagePrice(row)) * oppValue(row.totalQuantity));
        oppShare(row);
        // Since prices were first lost, a quote may make a greyed cell live without moving it.
        const bool relive = !priceLiveness::noneLost();
        // `k` follows the order in which `liveColumns_` was declared: CMP, M2M AMT, OUR %. A
        // negative entry means there is no column to mark.
        const auto mark = [&](std::size_t k, bool changed) {
            if ((changed || relive) && liveColumns_[k] >= 0)
                dataSource.markChanged(i, liveColumns_[k], liveColumns_[k]);
        };
        const double cmpAfter = cmpOf(row);
        // NaN never equals itself, so missing before and after needs its own test to count as
        // unchanged. The colour is compared too, because ltp can cross close while the side's
        // price stands still.
        mark(0,
             !(cmpBefore == cmpAfter || (std::isnan(cmpBefore) && std::isnan(cmpAfter))) || blueBefore != isBlue(row));
        mark(1, m2mBefore != row.m2m.toDouble());
        mark(2, ourBefore != row.ourShare.toDouble());
    }
}

bool OpenPositionPopUpScreenState::isHiddenTitle(const QString& title) const {
    for (const auto& item : columnController.columnList)
        if (item.title == title) return !item.isSelected;
    return true;
}

void OpenPositionPopUpScreenState::handleClickEvent(const QString& title, qint64 user) {
    if (title != QLatin1String("NET QTY")) return;
    // Looks the row up by user id, since positions in the list may have shifted since the cell was
    // drawn. The row may also be gone, hence the null test.
    const Row* row = dataSource.find(user);
    if (!row || OpenPositionPopUpDataSource::isClientRow(*row)) return;
    popUpFunctions::showOpenPositionPopUp(row->symbolId, row->userId, row->exchangeId);
}

OpenPositionPopUpScreen::OpenPositionPopUpScreen(OpenPositionPopUpScreenState* state, QWidget* parent)
    : QWidget(parent),
      state_(state),
      stack_(new QStackedWidget),
      spinner_(utilities::displayIndicator()),
      notFound_(utilities::dataNotFoundView(OpenPositionPopUpScreenState::notFoundText)) {
    // Ownership passes to the screen here, so the state is destroyed with it.
    state_->setParent(this);
    setObjectName(QStringLiteral("OpenPositionPopUpScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#OpenPositionPopUpScreen { background: white; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(popUpFunctions::headerViewContent(OpenPositionPopUpScreenState::title));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(commonWidgets::filterPanel(0.0));
    // Column order and widths stay as the layout has them: a drag or a resize is undone, nothing stored.
    QPointer<OpenPositionPopUpScreen> self(this);
    // The queued call applies the stored layout after the grid's callback has returned, not from
    // within it. The guarded pointer covers a window closed in between.
    const auto restore = [self] {
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (self && self->grid_) self->grid_->applyLayout();
            },
            Qt::QueuedConnection);
    };
    grid_ = commonWidgets::customGridTable(state_->columnController, state_->dataSource,
                                           {.isSortingAvailable = true,
                                            .onColumnRearrange = [restore](int, int) { restore(); },
                                            .onColumnResize = [restore](const GridColumn&, double) { restore(); }});
    stack_->addWidget(spinner_);
    stack_->addWidget(notFound_);
    stack_->addWidget(grid_);
    row->addWidget(stack_, 8);
    column->addLayout(row, 1);
    connect(state_, &StandAloneState::rebuildRequested, this, &OpenPositionPopUpScreen::build);
}

QWidget* OpenPositionPopUpScreen::shown() const { return stack_->currentWidget(); }

// Loading is tested first, because during a reload the rows of the previous load are still in the
// source. The layout is applied on each pass, which is how columns read in initState() reach the
// grid.
void OpenPositionPopUpScreen::build() {
    if (state_->isLoading()) {
        stack_->setCurrentWidget(spinner_);
    } else if (state_->dataSource.rowCount() == 0) {
        stack_->setCurrentWidget(notFound_);
    } else {
        stack_->setCurrentWidget(grid_);
    }
    grid_->applyLayout();
}

// Returns null when no frame could be shown; in that case nothing is loaded and no quote callback
// is added.
QWidget* OpenPositionPopUpScreen::open(const std::optional<Num>& symbolId, const std::optional<Num>& userId,
                                       const std::optional<Num>& exchangeId) {
    auto* state = new OpenPositionPopUpScreenState(symbolId, userId, exchangeId);
    auto* screen = new OpenPositionPopUpScreen(state);
    QWidget* frame = standAloneWindow::show(
        screen, state, {.title = OpenPositionPopUpScreenState::title, .kind = MainState::WindowKind::OpenPosition});
    if (!frame) return nullptr;
    state->initState();
    // Brings the content in line with the state that initState() has just set up.
    screen->build();
    return frame;
}
