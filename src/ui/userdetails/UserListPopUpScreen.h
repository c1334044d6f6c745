#pragma once

#include "ui/userdetails/UserListPopUpController.h"
#include "ui/widgets/BaseView.h"

class ReportBody;

// The User List tab: the record strip and the grid, or "User not found" (also while the first page
// loads: the tab has no loading view). Built once and kept.
class UserListPopUpScreen : public BaseView<UserListPopUpController> {
public:
    explicit UserListPopUpScreen(QWidget* parent = nullptr);

    ReportBody* body() const { return body_; }
    QWidget* content() const { return content_; }

protected:
    void vBuilder() override;

private:
    QWidget* content_ = nullptr;
    ReportBody* body_ = nullptr;
};
