#pragma once

#include "ui/userdetails/TradeMarginPopUpController.h"
#include "ui/widgets/BaseView.h"

class CustomButton;
class CustomTextField;
class ReportBody;

// The Trade Margin tab: the record strip, the filter panel (exchange, search, View, Clear, then
// "Update Trade Margin": the margin type, the field of that type and Save) and the grid, the loading
// view or "Trade margin not found". Built once and kept.
class TradeMarginPopUpScreen : public BaseView<TradeMarginPopUpController> {
public:
    explicit TradeMarginPopUpScreen(QWidget* parent = nullptr);

    ReportBody* body() const { return body_; }
    QWidget* content() const { return content_; }
    CustomButton* viewButton() const { return view_; }
    CustomButton* clearButton() const { return clear_; }
    CustomButton* saveButton() const { return save_; }
    CustomTextField* searchField() const { return search_; }
    QWidget* percentRow() const { return percentRow_; }
    QWidget* amountRow() const { return amountRow_; }
    CustomTextField* percentField() const { return percent_; }
    CustomTextField* amountField() const { return amount_; }

protected:
    void vBuilder() override;

private:
    void make(TradeMarginPopUpController& c);

    QWidget* content_ = nullptr;
    ReportBody* body_ = nullptr;
    CustomButton* view_ = nullptr;
    CustomButton* clear_ = nullptr;
    CustomButton* save_ = nullptr;
    CustomTextField* search_ = nullptr;
    QWidget* percentRow_ = nullptr;
    QWidget* amountRow_ = nullptr;
    CustomTextField* percent_ = nullptr;
    CustomTextField* amount_ = nullptr;
};
