#pragma once

#include <QPointer>
#include <cstdint>

#include "ui/shell/ChangePasswordController.h"
#include "ui/widgets/BaseView.h"

class CustomButton;
class CustomTextField;

// The change-password window: current (own password only), new and confirmation fields and Save.
class ChangePasswordScreen : public BaseView<ChangePasswordController> {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Change Password");
    static constexpr int windowWidth = 420;
    static constexpr int ownPasswordHeight = 270;
    static constexpr int otherUserHeight = 210;

    explicit ChangePasswordScreen(QWidget* parent = nullptr);
    ~ChangePasswordScreen() override;

    CustomTextField* currentPasswordField() const { return current_; }
    CustomTextField* newPasswordField() const { return new_; }
    CustomTextField* confirmPasswordField() const { return confirm_; }
    CustomButton* saveButton() const { return save_; }
    QWidget* currentPasswordRow() const { return currentRow_; }

protected:
    void vBuilder() override;

private:
    void buildContent(ChangePasswordController* c);
    QWidget* fieldRow(const QString& label, CustomTextField* field);
    void fitFields();
    CustomTextField* passwordField(Observable<QString>* text, Observable<bool>* focus, const QString& hint,
                                   const QString& name);

    CustomTextField* current_ = nullptr;
    CustomTextField* new_ = nullptr;
    CustomTextField* confirm_ = nullptr;
    CustomButton* save_ = nullptr;
    QWidget* currentRow_ = nullptr;
    QMetaObject::Connection focusFollower_;
};

namespace popUpFunctions {
// Opens the change-password window: the signed-in user's own password for -1 (420 x 270, with the
// current password), another user's otherwise (420 x 210). Rounded, over a clear barrier; a click
// outside does not close it.
void showChangePasswordPopUp(std::int64_t selectedUserId = -1);
}  // namespace popUpFunctions
