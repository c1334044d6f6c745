#pragma once

#include <QPointer>
#include <QString>
#include <vector>

#include "ui/settings/NotificationSettingsController.h"
#include "ui/widgets/BaseView.h"

class CustomButton;
class QRadioButton;
class QToolButton;
class QVBoxLayout;

// The "Notification Alert" panel, the main window's content view 3: the five switches with On and
// Off, Submit and Reset, and a close icon back to the market watch.
class NotificationSettingsScreen : public BaseView<NotificationSettingsController> {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Notification Alert");
    static constexpr int panelWidth = 350;
    static constexpr int rowHeight = 50;
    static constexpr int listHeight = 250;

    explicit NotificationSettingsScreen(QWidget* parent = nullptr);

    QToolButton* closeIcon() const { return close_; }
    CustomButton* submitButton() const { return submit_; }
    CustomButton* resetButton() const { return reset_; }
    // The On (true) or Off choice of a row; nullptr past the rows shown.
    QRadioButton* choice(int index, bool on) const;
    int rowCount() const { return static_cast<int>(rows_.size()); }

protected:
    void vBuilder() override;

private:
    struct Row {
        QPointer<QWidget> widget;
        QPointer<QRadioButton> on;
        QPointer<QRadioButton> off;
    };
    // The row of settingList at `index`.
    QWidget* notificationContent(int index);

    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QToolButton* close_ = nullptr;
    CustomButton* submit_ = nullptr;
    CustomButton* reset_ = nullptr;
    std::vector<Row> rows_;
};
