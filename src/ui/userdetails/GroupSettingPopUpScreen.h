#pragma once

#include "ui/userdetails/GroupSettingPopUpController.h"
#include "ui/widgets/BaseView.h"

class ReportBody;

// The Group Settings tab: the grid, the loading view or "Group not found"; no filter panel. Built once
// and kept.
class GroupSettingPopUpScreen : public BaseView<GroupSettingPopUpController> {
public:
    explicit GroupSettingPopUpScreen(QWidget* parent = nullptr);

    ReportBody* body() const { return body_; }
    QWidget* content() const { return content_; }

protected:
    void vBuilder() override;

private:
    QWidget* content_ = nullptr;
    ReportBody* body_ = nullptr;
};
