/*
 * Describes the position grid as functions from a row to a cell, and routes clicks in it back to
 * the controller. The role and the price liveness are read from the controller each time a cell is
 * built, so a rebuilt cell follows their changes. Clicks carry the row's symbolId instead of its
 * index, so they still reach the same position after rows have moved or been replaced.
 */
#include "ui/orders/PositionListDataSource.h"

#include <QPointer>

#include "core/AppColors.h"
#include "ui/orders/PositionCells.h"
#include "ui/orders/PositionController.h"

namespace {

using PldsRow = positionModelClass::positionListData;

GridColumnSet<PldsRow> pldsColumns(PositionController& controller) {
    QPointer<PositionController> owner(&controller);
    GridColumnSet<PldsRow> set;
    set.push_back({positionCells::checkBox, [owner](const PldsRow& row) {
                       GridCell cell;
                       cell.kind = GridCell::Kind::Image;
                       cell.strImage =
                           row.isSelected ? BaseController::checkBoxSelectedAsset : BaseController::checkBoxAsset;
                       // A row without a symbolId shows its box but gets no click handler, as
                       // there is no key to toggle it by.
                       const std::optional<qint64> key = PositionListDataSource::keyOf(row);
                       if (key)
                           cell.onClickImage = [owner, id = *key] {
                               if (owner) owner->toggleSelected(id);
                           };
                       return cell;
                   }});
    // The titles double as keys: text, colour, alignment, underlining and hiding are all looked up
    // by them, so a renamed title must change there too.
    const QStringList titles{"EXCH",          "SYMBOL", "BUY QTY", "SELL QTY", "NET QTY",
                             "NET AVG PRICE", "CMP",    "M2M AMT", "OUR %",    "USERS"};
    for (const QString& title : titles) {
        GridColumnDef<PldsRow> def{
            title, [owner, title](const PldsRow& row) {
                const bool underlined = owner && positionCells::isUnderlined(title, owner->role());
                commonWidgets::BodyItemOptions options{.isUnderlined = underlined};
                const std::optional<qint64> key = PositionListDataSource::keyOf(row);
                if (underlined && key)
                    options.onClickValue = [owner, title, id = *key] {
                        if (owner) owner->dataSource.handleClickEvent(title, id);
                    };
                // The figures drawn from the price are greyed while it is not live.
                const bool greyed = positionCells::showsPrice(title) && owner && !owner->isPriceLive(row);
                return commonWidgets::gridBodyItemContainer(
                    positionCells::text(title, row), std::nullopt,
                    greyed ? QColor::fromRgba(notLiveGrey::onLight) : positionCells::color(title, row),
                    positionCells::alignment(title), std::move(options));
            }};
        if (title != QLatin1String("EXCH") && title != QLatin1String("SYMBOL")) {
            // Numbers sort as numbers.
            def.sortValue = [title](const PldsRow& row) {
                return QVariant(positionCells::text(title, row).toDouble());
            };
        }
        set.push_back(std::move(def));
    }
    return set;
}

}  // namespace

// The controller holds this object as a member, so it is still being constructed here; the column
// functions may store its pointer but must not call it yet.
PositionListDataSource::PositionListDataSource(PositionController& controller)
    : ReportRowsModel(pldsColumns(controller), &PositionListDataSource::keyOf), controller_(controller) {}

std::optional<qint64> PositionListDataSource::keyOf(const Row& row) {
    if (!row.symbolId) return std::nullopt;
    return row.symbolId->toInt();
}

GridCell PositionListDataSource::cellAt(int row, int column) const {
    // A hidden title yields an empty cell, so the other columns keep their indexes.
    if (controller_.isHiddenTitle(columnTitles().value(column))) return {};
    return ReportRowsModel::cellAt(row, column);
}

void PositionListDataSource::updateDataSource() { allChanged(); }

QColor PositionListDataSource::getTextColor(const QString& title, int row) const {
    const Row* held = rowAt(row);
    return held ? positionCells::color(title, *held) : QColor(Qt::black);
}

bool PositionListDataSource::getIsUnderLine(const QString& title) const {
    return positionCells::isUnderlined(title, controller_.role());
}

void PositionListDataSource::handleClickEvent(const QString& title, qint64 symbolId) const {
    // Checked again at the click, since the role may differ from the one the cell was drawn for.
    if (!getIsUnderLine(title)) return;
    controller_.openPositionPopup(symbolId);
}
