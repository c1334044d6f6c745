#pragma once

#include "ui/userdetails/ShiftMasterPopUpController.h"
#include "ui/widgets/BaseView.h"

class CustomButton;
class UserTypeAhead;

// The Shift Master tab: the "Search Master" type-ahead and, beside it, the "Shift Master" button.
// Built once and kept, so the text and the pick stay across tab switches.
class ShiftMasterPopUpScreen : public BaseView<ShiftMasterPopUpController> {
public:
    static constexpr int listHeight = 200;

    explicit ShiftMasterPopUpScreen(QWidget* parent = nullptr);

    UserTypeAhead* searchuserView() const { return search_; }
    CustomButton* shiftButton() const { return shift_; }
    QWidget* content() const { return content_; }

protected:
    void vBuilder() override;

private:
    void mainContent(ShiftMasterPopUpController& c);

    QWidget* content_ = nullptr;
    UserTypeAhead* search_ = nullptr;
    CustomButton* shift_ = nullptr;
};
