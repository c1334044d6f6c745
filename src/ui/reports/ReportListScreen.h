#pragma once

#include <QList>
#include <QVBoxLayout>
#include <QWidget>

#include "core/AppColors.h"
#include "core/AppCore.h"
#include "ui/grid/GridFrame.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFilterRows.h"
#include "ui/reports/ReportListController.h"
#include "ui/widgets/BaseView.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/FilterDateBox.h"

// The view of a report window on the frame, over its ReportListController: the record strip, the
// filter panel (when the window has one) and the loading view, the not-found text or the sortable
// grid. Built once; each rebuild shows the controller's state.
template <class C>
class ReportListScreen : public BaseView<C> {
public:
    explicit ReportListScreen(QWidget* parent = nullptr) : BaseView<C>(parent) {}

    ReportBody* body() const { return body_; }
    GridFrame* grid() const { return grid_; }
    CustomButton* viewButton() const { return buttons_.apply; }
    CustomButton* clearButton() const { return buttons_.clear; }

protected:
    void vBuilder() override {
        C* c = this->controller();
        if (!body_) make(*c);
        if (ReportFilterPanel* filter = body_->filterPanel()) filter->setOpen(c->isFilterOpen());
        body_->show(c->isViewLoading() || c->isClearLoading(), c->hasRows(), c->totalRecord());
        for (FilterDateBox* box : this->template findChildren<FilterDateBox*>()) box->refresh();
        if (buttons_.apply) buttons_.apply->setLoading(c->isViewLoading());
        if (buttons_.clear) buttons_.clear->setLoading(c->isClearLoading());
    }

    // The panel's field rows: "From:", "To:", "Username:" (not for a client), "Exchange:", "Symbols:".
    virtual void filterContent(ReportFilterPanel& filter, C& c) {
        reportFilterRows::addDates(filter, c.startDateText, c.endDateText);
        reportFilterRows::addUserExchangeSymbol(filter, c, AppCore::current().state().ownRole() != 4);
    }

private:
    void make(C& c) {
        const reportWindows::Differences& d = c.differences();
        ReportFilterPanel* filter = nullptr;
        if (d.filter) {
            filter = reportFilterRows::panel(c);
            filter->setOpenWidth(d.filterWidth);
            filterContent(*filter, c);
            buttons_ = reportFilterRows::addActionClear(*filter, c, &C::onView, d.firstButton);
        }
        grid_ = commonWidgets::customGridTable(c, c.rows, {.isSortingAvailable = d.sortable});
        ReportBody::Options options{.isRecordDisplay = d.recordCount};
        if (d.bottomColors) options.bottomColor = isDarkModeNow() ? d.bottomColors->second : d.bottomColors->first;
        body_ = new ReportBody(filter, nullptr, grid_, d.notFoundText, options);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(body_);
    }

    ReportBody* body_ = nullptr;
    GridFrame* grid_ = nullptr;
    ReportFilterPanel::ApplyClear buttons_{nullptr, nullptr};
};
