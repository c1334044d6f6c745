/*
 * Shows one user's profit and loss in a stand-alone window, split into a state that loads and
 * values the rows and a widget that draws them. The static open creates both, shows the window,
 * then starts the load and draws once. A reply replaces the rows and subscribes their symbols.
 * From then on rebuildRequested redraws the whole body, while totalsChanged refreshes the totals
 * row alone.
 */
#include "ui/userdetails/UserWisePLSummaryPopUpScreen.h"

#include <QPointer>
#include <QVBoxLayout>

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/grid/GridFrame.h"
#include "ui/reports/ProfitAndLossColumns.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFooter.h"
#include "ui/userdetails/UserWindowOpeners.h"

// ProfitLossBook receives callbacks that capture this before role, openedUserId and userName are
// initialised. They may be stored during construction but must not be called until it has ended.
UserWisePLSummaryPopUpScreenState::UserWisePLSummaryPopUpScreenState(std::optional<Num> role_,
                                                                     std::optional<Num> openedUserId_,
                                                                     QString userName_, QObject* parent)
    : StandAloneState(parent),
      ProfitLossBook(
          profitAndLossColumns::summary({.isSocketConnect = [this] { return isSocketConnect(); },
                                         .isLive = [this](const ProfitLossRow& row) { return isRowLive(row); },
                                         .openUser = [this](qint64 id) { openUser(id); },
                                         .openSummary = [this](qint64 id) { openSummary(id); }})),
      role(std::move(role_)),
      openedUserId(std::move(openedUserId_)),
      userName(std::move(userName_)) {}

void UserWisePLSummaryPopUpScreenState::initState() {
    userId = openedUserId;
    addQuoteCallback([this](const Message& m) { listenUserWiseProfitLossScriptFromSocket(m); });
    followLiveness(this);
    screenColumnData::getColumnListFromDB(ScreenIds::profitLossSummary, columnController.columnList);
    // The cells are found by title before a grid shows them (the totals and taps read them too).
    QStringList titles;
    // A column without a title still adds an empty text, so a position in titles stays the same
    // position in columnList.
    for (const auto& item : columnController.columnList) titles.push_back(item.title.value_or(QString()));
    dataSource.setColumnTitles(titles);
    getProfitLossList();
}

bool UserWisePLSummaryPopUpScreenState::isSocketConnect() const {
    // Without a core, or before the connection state is set, the session counts as not connected.
    return AppCore::exists() && AppCore::current().state().isSocketConnect.value_or(false);
}

void UserWisePLSummaryPopUpScreenState::getProfitLossList() {
    // Set before the request goes out, so the redraw asked for next already shows the loading
    // state.
    isLoading.set(true);
    update();
    loadAsked();
    dropdownFunctions::service().userWiseProfitLossListCall(
        userId, this, [this](std::optional<AllApiCallService::UserWiseProfitLossSummaryModel> reply) {
            // Without a reply the rows stay as they were.
            if (reply) {
                // The rows get their figures before they enter the data source, so the grid does
                // not show unvalued ones. The subscription follows once the new rows are in place.
                takeRows(valuedRows(std::move(reply->data)));
                subscribeSymbols();
            }
            // Outside the reply check, so a failed load also ends the loading state.
            isLoading.set(false);
            update();
        });
}

void UserWisePLSummaryPopUpScreenState::openUser(qint64 id) {
    const ProfitLossRow* row = dataSource.find(id);
    // A reload may have replaced the rows since the cell was drawn, so the id can match nothing.
    if (!row) return;
    popUpFunctions::showUserDetailsPopUp(row->record.userId, row->record.userName.value_or(QString()));
}

void UserWisePLSummaryPopUpScreenState::openSummary(qint64 id) {
    const ProfitLossRow* row = dataSource.find(id);
    // A row of role 4 opens no summary. The final true below marks a grid row opening, which open
    // turns into the PLSummaryRow window kind.
    if (!row || profitLossFigures::role(*row) == 4) return;
    popUpFunctions::showUserWisePLSummaryPopUp(row->record.role, row->record.userId,
                                               row->record.userName.value_or(QString()), true);
}

UserWisePLSummaryPopUpScreen::UserWisePLSummaryPopUpScreen(UserWisePLSummaryPopUpScreenState* state, QWidget* parent)
    : QWidget(parent), state_(state) {
    // The state becomes a child of the screen and is deleted with it, so a caller must not delete
    // it or share it between screens.
    state_->setParent(this);
    setObjectName(QStringLiteral("UserWisePLSummaryPopUpScreen"));
    // A QWidget subclass needs this attribute for Qt to paint the background set in its style
    // sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#UserWisePLSummaryPopUpScreen { background: white; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(popUpFunctions::headerViewContent(UserWisePLSummaryPopUpScreenState::title));
    auto* content = new QWidget;
    column->addWidget(content, 1);

    // State and footer are both deleted along with the screen, and the state may go first. The
    // guarded pointer lets the footer's callback return an empty cell instead of reading a deleted
    // state.
    QPointer<UserWisePLSummaryPopUpScreenState> owner(state_);
    auto* footer = new ReportFooter(
        [owner](const QString& title) -> ReportFooter::Cell {
            if (!owner) return {};
            if (title == QLatin1String("USERNAME"))
                return {QStringLiteral("Total"), QColor(0xFF000000), Qt::AlignLeft | Qt::AlignVCenter};
            // RELEASE P/L has no total.
            return owner->totalCell(title);
        },
        QStringLiteral("USERNAME"));
    body_ = ReportBody::install(content, state_->columnController, state_->dataSource, nullptr, footer,
                                UserWisePLSummaryPopUpScreenState::notFoundText, {});
    connect(state_, &UserWisePLSummaryPopUpScreenState::totalsChanged, this, [this] {
        if (body_) body_->footer()->refreshSoon([this] { totalFooterRow(); });
    });
    connect(state_, &StandAloneState::rebuildRequested, this, &UserWisePLSummaryPopUpScreen::build);
}

GridFrame* UserWisePLSummaryPopUpScreen::grid() const { return body_->gridFrame(); }

void UserWisePLSummaryPopUpScreen::totalFooterRow() { body_->footer()->rebuild(state_->columnController.columnList); }

// The rows are fetched once, so the not-empty flag and the record count describe the same list.
// The footer is rebuilt last, from the column list the grid was installed with.
void UserWisePLSummaryPopUpScreen::build() {
    const auto rows = state_->arrProfitLoss();
    body_->show(state_->isLoading(), !rows.empty(), static_cast<std::int64_t>(rows.size()));
    body_->gridFrame()->applyLayout();
    totalFooterRow();
}

QWidget* UserWisePLSummaryPopUpScreen::open(const std::optional<Num>& role, const std::optional<Num>& userId,
                                            const QString& userName, bool isFromGridRow) {
    auto* state = new UserWisePLSummaryPopUpScreenState(role, userId, userName);
    auto* screen = new UserWisePLSummaryPopUpScreen(state);
    const auto kind = isFromGridRow ? MainState::WindowKind::PLSummaryRow : MainState::WindowKind::PLSummary;
    QWidget* frame =
        standAloneWindow::show(screen, state, {.title = UserWisePLSummaryPopUpScreenState::title, .kind = kind});
    // Loading starts after the window is up, so a refused window sends no request.
    if (!frame) return nullptr;
    state->initState();
    // Draws the layout and loading flag that initState has just set, without waiting for a rebuild
    // request.
    screen->build();
    return frame;
}
