/*
 * Lays out a report window: record strip and optional filter panel on the left, and beside them a
 * stack of spinner, grid and not-found text above an optional footer and a thin bottom bar.
 * install makes the grid, ties the footer to its scrolling and fills the host with the result.
 * After that the owner calls show whenever the load state or the row count changes, and it picks
 * the page.
 */
#include "ui/reports/ReportBody.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridStrips.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFooter.h"
#include "ui/widgets/StatusViews.h"

ReportBody::ReportBody(ReportFilterPanel* filter, ReportFooter* footer, QWidget* grid, QString notFoundText,
                       Options options, QWidget* parent)
    : QWidget(parent),
      options_(options),
      strip_(commonWidgets::filterPanel(std::nullopt, options.isRecordDisplay, 0)),
      filter_(filter),
      footer_(footer),
      grid_(grid),
      notFound_(new QLabel(notFoundText)),
      spinner_(new QWidget),
      stack_(new QStackedWidget),
      bottom_(new QWidget) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(strip_);
    if (filter_) row->addWidget(filter_);

    auto* main = new QVBoxLayout;
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    auto* centred = new QVBoxLayout(spinner_);
    centred->addWidget(new SpinnerIndicator, 0, Qt::AlignCenter);
    notFound_->setAlignment(Qt::AlignCenter);
    notFound_->setTextFormat(Qt::PlainText);
    notFound_->setFont(poppinsRegular(20));
    notFound_->setStyleSheet(QStringLiteral("color: #9B9BAD;"));
    // The first page added becomes the current one, so the spinner is what appears until show is
    // called.
    stack_->addWidget(spinner_);
    stack_->addWidget(grid_);
    stack_->addWidget(notFound_);
    // The stretch gives the stack all the height that the footer and the bottom bar leave.
    main->addWidget(stack_, 1);
    if (footer_) main->addWidget(footer_);
    // Lets the style sheet's background be painted on a bare QWidget.
    bottom_->setAttribute(Qt::WA_StyledBackground);
    bottom_->setStyleSheet(
        QStringLiteral("background: %1;").arg((isDarkModeNow() ? QColor(0xFF111111) : QColor(0xFFEBECED)).name()));
    main->addWidget(bottom_);
    row->addLayout(main, 8);
}

ReportBody* ReportBody::install(QWidget* host, BaseController& controller, GridTableModel& model,
                                ReportFilterPanel* filter, ReportFooter* footer, QString notFoundText,
                                Options options) {
    // Stays null when there is no footer or it does not follow the grid; the grid then gets no bar
    // to mirror into.
    QScrollBar* follower = nullptr;
    if (footer && options.footerFollowsGrid) {
        // The grid mirrors its horizontal offset into this hidden bar, which the footer follows.
        follower = new QScrollBar(Qt::Horizontal, host);
        follower->hide();
    }
    GridFrame* grid =
        commonWidgets::customGridTable(controller, model, {.isSortingAvailable = true, .scrollController = follower});
    if (follower) footer->follow(follower);
    auto* body = new ReportBody(filter, footer, grid, std::move(notFoundText), options);
    // The constructor knows the grid only as a QWidget, so its real type is recorded here for
    // callers that need the frame.
    body->gridFrame_ = grid;
    // A widget takes one layout only, so the host must come without one and install runs once per
    // host.
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);
    return body;
}

void ReportBody::show(bool busy, bool hasRows, std::int64_t records) {
    strip_->setTotalRecord(records);
    // Busy wins over rows: during a reload the spinner covers the grid even though the old rows
    // are still held. The not-found text needs both an ended load and no rows.
    stack_->setCurrentWidget(busy ? spinner_ : hasRows ? grid_ : static_cast<QWidget*>(notFound_));
    // By default of the call's options the footer and bar vanish with the grid while busy;
    // footerWhileBusy keeps both in place.
    if (footer_) footer_->setVisible(!busy || options_.footerWhileBusy);
    bottom_->setVisible(!busy || options_.footerWhileBusy);
}

bool ReportBody::isBusyShown() const { return stack_->currentWidget() == spinner_; }
bool ReportBody::isGridShown() const { return stack_->currentWidget() == grid_; }
bool ReportBody::isNotFoundShown() const { return stack_->currentWidget() == notFound_; }

void ReportBody::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QWidget* top = window();
    // The bar is 2% of the whole window's height, not of this widget's, cut to whole pixels: a
    // window 830 high gives 16.6, so 16.
    bottom_->setFixedHeight(static_cast<int>(top->height() * 0.02));
}
