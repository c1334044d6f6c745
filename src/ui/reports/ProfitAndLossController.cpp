#include "ui/reports/ProfitAndLossController.h"

#include <QStringList>

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/SymbolSubscription.h"
#include "ui/reports/ProfitAndLossColumns.h"
#include "ui/reports/ReportExports.h"
#include "ui/userdetails/UserWindowOpeners.h"

ProfitAndLossController::ProfitAndLossController(QObject* parent)
    : BaseController(parent),
      dataSource(profitAndLossColumns::make(this), [](const ProfitLossRow& row) -> std::optional<qint64> {
          if (!row.record.userId) return std::nullopt;
          return row.record.userId->toInt();
      }) {}

ProfitAndLossController::~ProfitAndLossController() = default;

void ProfitAndLossController::onInit() {
    BaseController::onInit();
    SocketService::shared().attachReceiver(QuoteReceiver::ProfitAndLoss,
                                           &ProfitAndLossController::listenUserWiseProfitLossScriptFromSocket);
    setIsFilterOpen(false);
    update();
    screenColumnData::getColumnListFromDB(gridScreen, columnList);
    // The cells are found by title before a grid shows them (the totals and taps read them too).
    QStringList titles;
    for (const GridColumn& column : updatetitles()) titles.push_back(column.name);
    dataSource.setColumnTitles(titles);
    getProfitLossList();
}

void ProfitAndLossController::onClose() { BaseController::onClose(); }

bool ProfitAndLossController::isSocketConnect() const { return core().state().isSocketConnect.value_or(false); }

void ProfitAndLossController::getProfitLossList(bool isFromClear) {
    const std::uint64_t load = ++generation_;
    (isFromClear ? isClearLoading : isApplyLoading).set(true);
    update();
    dropdownFunctions::service().userWiseProfitLossListCall(
        selectedUser().userId, this,
        [this, load](std::optional<AllApiCallService::UserWiseProfitLossSummaryModel> reply) {
            if (load != generation_) return;
            std::vector<ProfitLossRow> rows;
            if (reply) {
                rows.reserve(reply->data.size());
                for (auto& record : reply->data) rows.push_back({std::move(record)});
            }
            for (ProfitLossRow& row : rows) {
                profitLossFigures::valueFromSnapshot(row);
                profitLossFigures::computeRow(row);
            }
            takeRows(std::move(rows));
            isApplyLoading.set(false);
            isClearLoading.set(false);
            update();
            subscribeSymbols();
        });
}

void ProfitAndLossController::takeRows(std::vector<ProfitLossRow> rows) {
    dataSource.setRows(std::move(rows));
    const auto& held = dataSource.rows();
    index_.rebuild(
        held, [](const ProfitLossRow& row) -> const auto& { return row.record.childUserDataPosition; },
        [](const auto& position) { return position.symbolName.value_or(QString()); });
    sums_.assign(held.size(), {});
    for (int i = 0; i < static_cast<int>(held.size()); ++i) noteSums(i);
    sumTotals();
}

void ProfitAndLossController::noteSums(int row) {
    const ProfitLossRow& held = dataSource.rows()[static_cast<std::size_t>(row)];
    // The BRK total is the sum of the BRK cells, after a load as after a quote.
    sums_[static_cast<std::size_t>(row)] = {profitLossFigures::brkCell(held), held.m2m, held.netPL,
                                            profitLossFigures::value(held.record.parentBrokerageTotal), held.ourPL};
}

void ProfitAndLossController::sumTotals(bool afterQuote) {
    // This sum covers whatever quotes asked for meanwhile.
    totalsSoon_.cancel();
    Sums total;
    if (afterQuote) {
        for (const Sums& s : sums_) {
            total.m2m += s.m2m;
            total.netPL += s.netPL;
            total.ourPL += s.ourPL;
        }
    } else {
        for (const Sums& s : sums_) {
            total.brk += s.brk;
            total.m2m += s.m2m;
            total.netPL += s.netPL;
            total.ourBrk += s.ourBrk;
            total.ourPL += s.ourPL;
        }
        totalBrk.set(total.brk);
        totalOurBrk.set(total.ourBrk);
    }
    totalM2M.set(total.m2m);
    totalNetPL.set(total.netPL);
    totalOurPL.set(total.ourPL);
    emit totalsChanged();
}

void ProfitAndLossController::listenUserWiseProfitLossScriptFromSocket(const Message& message) {
    if (!message.data) return;
    const double bid = message.data->bid.toDouble();
    const double ask = message.data->ask.toDouble();
    auto rows = dataSource.rows();
    int pending = -1;
    const auto finishRow = [&](int row) {
        profitLossFigures::computeRow(rows[static_cast<std::size_t>(row)]);
        noteSums(row);
        dataSource.cellsChanged(row, liveColumns_.all());
    };
    for (const SymbolIndex::Place& place : index_.find(message.data->symbol)) {
        if (pending >= 0 && place.row != pending) finishRow(pending);
        pending = place.row;
        profitLossFigures::valuePosition(rows[static_cast<std::size_t>(place.row)]
                                             .record.childUserDataPosition[static_cast<std::size_t>(place.position)],
                                         bid, ask);
    }
    if (pending < 0) return;
    finishRow(pending);
    totalsSoon_.schedule([this] { sumTotals(true); });
}

void ProfitAndLossController::subscribeSymbols() const {
    QStringList names;
    for (const ProfitLossRow& row : dataSource.rows())
        for (const auto& position : row.record.childUserDataPosition)
            names.push_back(position.symbolName.value_or(QString()));
    symbolSubscription::subscribe(names);
}

void ProfitAndLossController::onApply() {
    takeRows({});
    getProfitLossList(false);
}

void ProfitAndLossController::onClear() {
    selectedUser.set(UserData{});
    takeRows({});
    getProfitLossList(true);
}

void ProfitAndLossController::openUser(qint64 userId) {
    const ProfitLossRow* row = dataSource.find(userId);
    if (!row) return;
    popUpFunctions::showUserDetailsPopUp(row->record.userId, row->record.userName.value_or(QString()));
}

void ProfitAndLossController::openSummary(qint64 userId) {
    const ProfitLossRow* row = dataSource.find(userId);
    if (!row || profitLossFigures::role(*row) == 4) return;
    popUpFunctions::showUserWisePLSummaryPopUp(row->record.role, row->record.userId,
                                               row->record.userName.value_or(QString()));
}

void ProfitAndLossController::onClickPDF() {
    reportExports::writePDF(reportExports::profitAndLoss(columnList, arrProfitLoss()),
                            reportExports::profitAndLossFiles, core().state().exportPageWidth);
}

void ProfitAndLossController::onClickExcel(bool isFromPDF) {
    (void)isFromPDF;
    reportExports::writeExcel(reportExports::profitAndLoss(columnList, arrProfitLoss()),
                              reportExports::profitAndLossFiles);
}
