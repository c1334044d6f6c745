#pragma once

#include "ui/userdetails/ShareDetailPopUpController.h"
#include "ui/widgets/BaseView.h"

class CustomTextField;
class QLabel;

// The Share Details tab: "P & L Sharing" above "Brk Sharing", each an "Admin" and a "Master (name)"
// field that can be neither focused nor edited. Empty until the profile came.
class ShareDetailPopUpScreen : public BaseView<ShareDetailPopUpController> {
public:
    explicit ShareDetailPopUpScreen(QWidget* parent = nullptr);

    // The four fields: P&L admin, P&L master, brokerage admin, brokerage master.
    CustomTextField* field(int i) const { return fields_[i]; }
    QLabel* masterLabel(int box) const { return masterLabels_[box]; }
    QWidget* content() const { return content_; }

protected:
    void vBuilder() override;

private:
    QWidget* mainContent();
    void resize();

    QWidget* content_ = nullptr;
    CustomTextField* fields_[4] = {};
    QLabel* masterLabels_[2] = {};
    QWidget* boxes_[2] = {};
    QWidget* headers_[2] = {};
};
