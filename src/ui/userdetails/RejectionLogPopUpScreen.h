#pragma once

#include "ui/reports/ReportFilterRows.h"
#include "ui/userdetails/RejectionLogPopUpController.h"
#include "ui/widgets/BaseView.h"

class CustomButton;
class ReportBody;

// The Rejection Log tab: the record strip, the filter panel (From, To, Exchange, Symbols, View,
// Clear) 270 wide while open, and the grid, the loading view or "Rejection data not found". Built
// once and kept, so the rows and the filters stay across tab switches.
class RejectionLogPopUpScreen : public BaseView<RejectionLogPopUpController> {
public:
    explicit RejectionLogPopUpScreen(QWidget* parent = nullptr);

    ReportBody* body() const { return body_; }
    CustomButton* viewButton() const { return view_; }
    CustomButton* clearButton() const { return clear_; }
    QWidget* content() const { return content_; }

protected:
    void vBuilder() override;

private:
    void make(RejectionLogPopUpController& c);

    QWidget* content_ = nullptr;
    ReportBody* body_ = nullptr;
    reportFilterRows::DateBoxes dates_{nullptr, nullptr};
    CustomButton* view_ = nullptr;
    CustomButton* clear_ = nullptr;
};
