#include <QPointer>
#include <algorithm>

#include "core/AppCore.h"
#include "core/MissingIds.h"
#include "core/Toasts.h"
#include "export/Exports.h"
#include "model/NumText.h"
#include "net/AllApiCallService.h"
#include "net/ApiService.h"
#include "net/DropdownFunctions.h"
#include "net/WritesInFlight.h"
#include "net/calls/Writes.h"
#include "ui/orders/PositionCells.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/WriteNames.h"
#include "ui/widgets/Dialogs.h"

using positionModelClass::positionListData;

// ---- who may act, and the ticks

bool PositionController::isHiddenTitle(const QString& title) {
    if (role() == 4) return false;
    return title == positionCells::checkBox && !(isClientTypeApplied && isUserApplied);
}

void PositionController::isAllSelectedUpdate(bool selected) {
    setIsAllSelected(selected);
    const int column = dataSource.columnOf(positionCells::checkBox);
    for (int i = 0; i < dataSource.rowCount(); ++i) {
        dataSource.rows()[static_cast<std::size_t>(i)].isSelected = selected;
        if (column >= 0) dataSource.markChanged(i, column, column);
    }
    update();
}

void PositionController::toggleSelected(qint64 symbolId) {
    const int row = dataSource.rowOf(symbolId);
    if (row < 0) return;
    positionListData& held = dataSource.rows()[static_cast<std::size_t>(row)];
    held.isSelected = !held.isSelected;
    const auto& rows = arrPosition();
    setIsAllSelected(std::all_of(rows.begin(), rows.end(), [](const positionListData& r) { return r.isSelected; }));
    dataSource.cellsChanged(row, QStringList{positionCells::checkBox});
    update();
}

// ---- square-off and roll-over

std::optional<Num> PositionController::actingUserId() const {
    if (role() == 4) {
        const auto& profile = core().state().ownProfile;
        return profile ? profile->userId : std::nullopt;
    }
    // The rows belong to the user of the list shown, not to one chosen since.
    return appliedUserId_;
}

std::vector<PositionController::SymbolRequestData> PositionController::tickedItems() const {
    std::vector<SymbolRequestData> items;
    for (const positionListData& row : arrPosition()) {
        if (!row.isSelected) continue;
        items.push_back({.exchangeId = row.exchangeId,
                         .symbolId = row.symbolId,
                         .price = SymbolRequestData::closingPrice(row.totalQuantity.value_or(Num::integer(0)),
                                                                  row.ask.value_or(Num::integer(0)),
                                                                  row.bid.value_or(Num::integer(0)))});
    }
    return items;
}

bool PositionController::isTickedBusy() const {
    // Asked at every repaint of the window's buttons: no walk of the rows while nothing is on its way.
    if (WritesInFlight::shared().isEmpty()) return false;
    const std::optional<Num> user = actingUserId();
    for (const positionListData& row : arrPosition())
        if (row.isSelected && row.symbolId && WritesInFlight::shared().isBusy(writeRecords::position(user, *row.symbolId)))
            return true;
    return false;
}

void PositionController::onSquareOffClick() {
    if (isTickedBusy()) return;
    QPointer<PositionController> self(this);
    utilities::showPermissionDialog(squareOffQuestion, {}, [self] {
        if (self) self->squareOff();
    });
}

void PositionController::onRollOverClick() {
    if (isTickedBusy()) return;
    QPointer<PositionController> self(this);
    utilities::showPermissionDialog(rollOverQuestion, {}, [self] {
        if (self) self->rollOver();
    });
}

void PositionController::squareOff() {
    if (isTickedBusy()) return;
    const DateTime now = clock().now();
    for (const positionListData& row : arrPosition()) {
        if (!row.isSelected) continue;
        if (arrLtpUpdate().refusesOrder(row.symbolName.value_or(QString()), row.tradeSecond, now)) {
            // One stale price refuses the whole square-off.
            utilities::showWarningToast(invalidServerTime);
            return;
        }
    }
    const std::vector<SymbolRequestData> items = tickedItems();
    if (items.empty()) {
        utilities::showWarningToast(pleaseSelectPosition);
        return;
    }
    if (std::any_of(items.begin(), items.end(),
                    [](const SymbolRequestData& i) { return !i.symbolId || !i.exchangeId; })) {
        utilities::showWarningToast(missingIds::position);
        return;
    }
    squareOffPosition(items);
}

void PositionController::rollOver() {
    if (isTickedBusy()) return;
    const std::vector<SymbolRequestData> items = tickedItems();
    if (items.empty()) {
        utilities::showWarningToast(pleaseSelectPosition);
        return;
    }
    if (std::any_of(items.begin(), items.end(), [](const SymbolRequestData& i) { return !i.symbolId; })) {
        utilities::showWarningToast(missingIds::position);
        return;
    }
    rollOverPosition(items);
}

void PositionController::squareOffPosition(const std::vector<SymbolRequestData>& items) {
    if (isTickedBusy()) return;
    ApiService::shared().describeNextWrite(QStringLiteral("Square off ") +
                                           writeNames::count(static_cast<qsizetype>(items.size()),
                                                             QStringLiteral("position"), QStringLiteral("positions")));
    dropdownFunctions::service().squareOffPositionCall(
        items, actingUserId(), this, [this](std::optional<AllApiCallService::CommonModel> reply) {
            // The API layer told every end but a success.
            if (!reply || !reply->isSuccess()) return;
            utilities::showDoneToast(reply->meta ? reply->meta->message : std::nullopt, writes::squareOff().doneText());
            isApplyLoading.set(true);
            reloadShown();
            update();
        });
}

void PositionController::rollOverPosition(const std::vector<SymbolRequestData>& items) {
    if (isTickedBusy()) return;
    QStringList ids;
    for (const SymbolRequestData& item : items) {
        if (!item.symbolId) {
            utilities::showWarningToast(missingIds::position);
            return;
        }
        ids.push_back(numText::asReceived(*item.symbolId));
    }
    ApiService::shared().describeNextWrite(
        QStringLiteral("Roll over ") +
        writeNames::count(ids.size(), QStringLiteral("position"), QStringLiteral("positions")));
    dropdownFunctions::service().rollOverTradeCall(
        ids, actingUserId(), this, [this](std::optional<AllApiCallService::CommonModel> reply) {
            // The API layer told every end but a success.
            if (!reply || !reply->isSuccess()) return;
            utilities::showDoneToast(reply->meta ? reply->meta->message : std::nullopt, writes::rollOver().doneText());
            reloadShown();
            update();
        });
}

// ---- exports

void PositionController::onClickPDF() {
    const QStringList headers = positionCells::exportHeaders(columnList);
    utilities::exportPDFFile(positionCells::exportLines(headers, arrPosition()), QStringLiteral("NetPositionList"),
                             QStringLiteral("Net Position"), headers, core().state().exportPageWidth);
}

void PositionController::onClickExcel() {
    const QStringList headers = positionCells::exportHeaders(columnList);
    utilities::exportExcelFile(QStringLiteral("Position.xlsx"), headers,
                               positionCells::exportLines(headers, arrPosition()));
}
