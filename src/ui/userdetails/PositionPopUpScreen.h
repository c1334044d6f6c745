#pragma once

#include "ui/userdetails/PositionPopUpController.h"
#include "ui/widgets/BaseView.h"

class CustomButton;
class ReportBody;

// The Position tab: the record strip, the filter panel (exchange, symbol, Apply, Clear) 270 wide
// while open, and the grid, the loading view or "Positions not found". Built once and kept, so the
// rows, the scroll place and the filters stay across tab switches.
class PositionPopUpScreen : public BaseView<PositionPopUpController> {
public:
    explicit PositionPopUpScreen(QWidget* parent = nullptr);

    ReportBody* body() const { return body_; }
    CustomButton* applyButton() const { return apply_; }
    CustomButton* clearButton() const { return clear_; }
    QWidget* content() const { return content_; }

protected:
    void vBuilder() override;

private:
    void make(PositionPopUpController& c);

    QWidget* content_ = nullptr;
    ReportBody* body_ = nullptr;
    CustomButton* apply_ = nullptr;
    CustomButton* clear_ = nullptr;
};
