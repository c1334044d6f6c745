#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/BaseController.h"
#include "model/Observable.h"
#include "model/notificationSettingModelClass.h"
#include "net/AllApiCallService.h"

// The user's five notification alert switches, kept on the server. Registered with the main window
// and kept for its life: its switches load when the main window starts, and again whenever the panel
// (content view 3) opens without them; the panel shows them as last left, saved or not.
class NotificationSettingsController : public BaseController {
    Q_OBJECT
public:
    struct Setting {
        QString title;
        bool value = false;
        bool operator==(const Setting&) const = default;
    };

    // The row titles, in their fixed order.
    static const QStringList& titles();

    std::vector<Setting> settingList;
    Observable<bool> isSubmitLoading{false};
    Observable<bool> isResetLoading{false};
    std::optional<notificationSettingModelClass::NotificationSettingData> notificationSetting;

    void onInit() override;

    void getNotificationSettings();
    // The panel is shown: loads the switches unless they came or are on their way.
    void onPanelOpened();
    // Submit (the rows as they are) or Reset (all five On). Submit does nothing until the five rows came
    // from the server. The rows a Reset asked for show once the server holds them: a refusal leaves the
    // rows as they were, an outcome not known loads them again.
    void updateNotificationSettings(bool isFromReset = false);
    void onSubmit() { updateNotificationSettings(false); }
    void onReset() { updateNotificationSettings(true); }
    // A choice in a row: local only, nothing is sent.
    void setValue(int index, bool value);

    // The rows in the fixed order, as a record holds them; none unless it holds all five.
    static std::optional<std::vector<Setting>> rowsOf(
        const notificationSettingModelClass::NotificationSettingData& data);
    static AllApiCallService::NotificationSwitches switchesOf(const std::vector<Setting>& rows);

private:
    bool isLoading_ = false;
};
