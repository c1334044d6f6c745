#pragma once

#include "ui/userdetails/QuantitySettingPopUpController.h"
#include "ui/widgets/BaseView.h"

class CustomButton;
class CustomTextField;
class QLabel;
class QuantitySettingSearchBox;
class ReportBody;

// The Quantity Settings tab: for the viewed user's parent the edit panel across the top, then the
// record strip, the filter panel (Script box, Apply, Clear, the selected group) and the grid, the
// loading view or "Quantity Settings not found". Built once and kept.
class QuantitySettingPopUpScreen : public BaseView<QuantitySettingPopUpController> {
public:
    explicit QuantitySettingPopUpScreen(QWidget* parent = nullptr);

    ReportBody* body() const { return body_; }
    QWidget* content() const { return content_; }
    // Null for a viewer who is not the viewed user's parent.
    QWidget* editPanel() const { return edit_; }
    CustomTextField* lotMaxField() const { return fields_[0]; }
    CustomTextField* qtyMaxField() const { return fields_[1]; }
    CustomTextField* breakupQtyField() const { return fields_[2]; }
    CustomTextField* breakupLotField() const { return fields_[3]; }
    CustomButton* updateButton() const { return update_; }
    CustomButton* applyButton() const { return apply_; }
    CustomButton* clearButton() const { return clear_; }
    QuantitySettingSearchBox* searchBox() const { return search_; }
    QLabel* groupLabel() const { return group_; }

protected:
    void vBuilder() override;

private:
    void make(QuantitySettingPopUpController& c);
    QWidget* UpdateQuantityContent(QuantitySettingPopUpController& c);
    void filterContent(QuantitySettingPopUpController& c, class ReportFilterPanel& filter);

    QWidget* content_ = nullptr;
    QWidget* edit_ = nullptr;
    CustomTextField* fields_[4] = {nullptr, nullptr, nullptr, nullptr};
    CustomButton* update_ = nullptr;
    ReportBody* body_ = nullptr;
    CustomButton* apply_ = nullptr;
    CustomButton* clear_ = nullptr;
    QuantitySettingSearchBox* search_ = nullptr;
    QLabel* group_ = nullptr;
};
