#pragma once

#include "ui/orders/SuccessTradeListController.h"
#include "ui/widgets/BaseView.h"

class CustomButton;
class FilterDateBox;
class GridFrame;
class ReportBody;

// The Trades window's content: record strip, filter panel (dates, user, exchange, symbol, type,
// status, View, Clear), the grid, and for the Super Admin the "Delete Trade" bar under them.
class SuccessTradeListScreen : public BaseView<SuccessTradeListController> {
public:
    static constexpr int deleteBarHeight = 40;

    explicit SuccessTradeListScreen(QWidget* parent = nullptr);

    ReportBody* body() const { return body_; }
    GridFrame* grid() const { return grid_; }
    CustomButton* viewButton() const { return view_; }
    CustomButton* clearButton() const { return clear_; }
    FilterDateBox* fromBox() const { return from_; }
    FilterDateBox* toBox() const { return to_; }
    // None for roles other than 1.
    QWidget* deleteBar() const { return deleteBar_; }
    CustomButton* deleteTradeBtn() const { return deleteTradeBtn_; }

protected:
    void vBuilder() override;

private:
    void make(SuccessTradeListController& c);
    QWidget* makeDeleteBar(SuccessTradeListController& c);

    ReportBody* body_ = nullptr;
    GridFrame* grid_ = nullptr;
    CustomButton* view_ = nullptr;
    CustomButton* clear_ = nullptr;
    FilterDateBox* from_ = nullptr;
    FilterDateBox* to_ = nullptr;
    QWidget* deleteBar_ = nullptr;
    CustomButton* deleteTradeBtn_ = nullptr;
};
