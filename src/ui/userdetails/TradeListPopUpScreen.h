#pragma once

#include "ui/userdetails/TradeListPopUpController.h"
#include "ui/widgets/BaseView.h"

class CustomButton;
class FilterDateBox;
class ReportBody;

// The Trades tab: the record strip, the filter panel (dates, status, exchange, symbol, View, Clear)
// 270 wide while open, and the grid, the loading view or "Trade not found". Built once and kept, so
// rows, scroll place and filters stay across tab switches.
class TradeListPopUpScreen : public BaseView<TradeListPopUpController> {
public:
    explicit TradeListPopUpScreen(QWidget* parent = nullptr);

    ReportBody* body() const { return body_; }
    CustomButton* viewButton() const { return view_; }
    CustomButton* clearButton() const { return clear_; }
    QWidget* content() const { return content_; }

protected:
    void vBuilder() override;

private:
    void make(TradeListPopUpController& c);

    QWidget* content_ = nullptr;
    ReportBody* body_ = nullptr;
    FilterDateBox* from_ = nullptr;
    FilterDateBox* to_ = nullptr;
    CustomButton* view_ = nullptr;
    CustomButton* clear_ = nullptr;
};
