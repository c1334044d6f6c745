/*
 * Builds the content shared by the audit list windows and keeps it in step with one controller.
 * The constructor makes the widgets once, taking the panel width, sorting, record count and empty
 * text from the controller's Differences and the set of filters from the user's role. Clicks then
 * go to the controller through guarded pointers, and refresh() copies the controller's state back
 * into the widgets.
 */
#include "ui/orders/AuditTradeListScreen.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableView>

#include "core/AppCore.h"
#include "ui/grid/GridCellDelegate.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridSortModel.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFilterRows.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CalendarPopUp.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/DropDowns.h"

namespace {

// The audit grids select a row on a tap but never tint it.
class AtlUntintedDelegate : public GridCellDelegate {
public:
    using GridCellDelegate::GridCellDelegate;
    // The flag is cleared on a copy because the option is const. The view's selection model is not
    // touched, so the row stays selected while its cells paint as unselected.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_Selected;
        GridCellDelegate::paint(painter, plain, index);
    }
};

QPushButton* atlDateBox() {
    auto* box = new QPushButton;
    box->setFixedSize(150, 48);
    box->setIcon(assets::icon(assets::calendar, 18));
    // Right-to-left puts the calendar icon on the right of the date. The box has no text of its
    // own until refresh() fills it.
    box->setLayoutDirection(Qt::RightToLeft);
    box->setCursor(Qt::PointingHandCursor);
    box->setStyleSheet(
        QStringLiteral("QPushButton { background: white; border: 1px solid #9B9BAD; text-align: left;"
                       " padding-left: 5px; color: black; }"));
    return box;
}

}  // namespace

AuditTradeListContent::AuditTradeListContent(AuditTradeListController& c, QWidget* parent)
    : QWidget(parent), controller_(&c) {
    QPointer<AuditTradeListController> owner(&c);
    const auditTradeLists::Differences& d = c.differences();
    auto* filter = reportFilterRows::panel(c);
    filter->setOpenWidth(d.filterWidth);

    from_ = atlDateBox();
    to_ = atlDateBox();
    // Takes a pointer to a controller method so both date boxes share one handler. The owner is
    // tested on the click and again on the pick, because the controller can go away while the
    // calendar is open.
    const auto pick = [owner](void (AuditTradeListController::*picked)(const DateTime&)) {
        return [owner, picked] {
            if (!owner) return;
            dropdownFunctions::showCalenderPopUp(DateTime::now(), [owner, picked](const DateTime& day) {
                if (owner) (owner.data()->*picked)(day);
            });
        };
    };
    connect(from_, &QPushButton::clicked, this, pick(&AuditTradeListController::onStartDatePicked));
    connect(to_, &QPushButton::clicked, this, pick(&AuditTradeListController::onEndDatePicked));
    filter->addField(QStringLiteral("From:"), from_);
    filter->addField(QStringLiteral("To:"), to_);
    // The role is read once, while the panel is built, so content that already exists keeps its
    // filters if the role changes later.
    const std::int64_t role = AppCore::current().state().ownRole();
    reportFilterRows::addUserExchangeSymbol(*filter, c, role != 4);
    if (role == 1)
        filter->addField(QStringLiteral("Status:"), dropdownFunctions::rejectedstatusListDropDown(c.selectedStatus));
    const ReportFilterPanel::ApplyClear buttons = reportFilterRows::addViewClear(*filter, c);
    view_ = buttons.apply;
    clear_ = buttons.clear;

    grid_ = commonWidgets::customGridTable(c, c.rows, {.isSortingAvailable = d.sorting});
    GridFrame* grid = grid_;
    // setItemDelegate() does not take ownership, so the view is passed as the parent to delete the
    // delegate. toSource() is needed because a sorted view's index need not match the row's place
    // in c.rows.
    grid_->view()->setItemDelegate(new AtlUntintedDelegate(
        c.rows, [grid](const QModelIndex& index) { return grid->toSource(index); }, grid_->view()));
    body_ = new ReportBody(filter, nullptr, grid_, d.notFoundText, {.isRecordDisplay = d.recordCount});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body_);
}

void AuditTradeListContent::refresh() {
    AuditTradeListController* c = controller_;
    if (!c) return;
    body_->filterPanel()->setOpen(c->isFilterOpen());
    from_->setText(c->startDate());
    to_->setText(c->endDate());
    // View and Clear share one busy state for the body, but each button shows only its own
    // loading. During a Clear with rows still loaded, the body gets busy and has-rows both true,
    // and only the Clear button spins.
    const bool busy = c->isViewLoading() || c->isClearLoading();
    body_->show(busy, !c->arrRejectLogList().empty(), c->totalRecord());
    view_->setLoading(c->isViewLoading());
    clear_->setLoading(c->isClearLoading());
}
