#include "ui/settings/NotificationSettingsController.h"

#include "core/AppCore.h"
#include "core/Toasts.h"
#include "net/ApiService.h"
#include "net/DropdownFunctions.h"
#include "net/calls/Writes.h"

using notificationSettingModelClass::NotificationSettingData;

const QStringList& NotificationSettingsController::titles() {
    static const QStringList list{QStringLiteral("Market Order"), QStringLiteral("Pending Order"),
                                  QStringLiteral("Execute Pending Order"), QStringLiteral("Delete Pending Order"),
                                  QStringLiteral("Treading Sound")};
    return list;
}

std::optional<std::vector<NotificationSettingsController::Setting>> NotificationSettingsController::rowsOf(
    const NotificationSettingData& data) {
    // One left out is not known to be Off: shown as Off, a Submit would turn it off on the server.
    const std::optional<bool> values[] = {data.marketOrder, data.pendingOrder, data.executePendingOrder,
                                          data.deletePendingOrder, data.treadingSound};
    std::vector<Setting> rows;
    for (int i = 0; i < titles().size(); ++i) {
        if (!values[i]) return std::nullopt;
        rows.push_back({titles().at(i), *values[i]});
    }
    return rows;
}

AllApiCallService::NotificationSwitches NotificationSettingsController::switchesOf(const std::vector<Setting>& rows) {
    return {rows.at(0).value, rows.at(1).value, rows.at(2).value, rows.at(3).value, rows.at(4).value};
}

void NotificationSettingsController::onInit() {
    BaseController::onInit();
    getNotificationSettings();
}

void NotificationSettingsController::getNotificationSettings() {
    isLoading_ = true;
    update();
    dropdownFunctions::service().getNotificationSettingCall(
        this, [this](std::optional<AllApiCallService::NotificationSettingModel> reply) {
            isLoading_ = false;
            isSubmitLoading.set(false);
            isResetLoading.set(false);
            update();
            if (!reply || !reply->isSuccess() || !reply->data) return;
            std::optional<std::vector<Setting>> rows = rowsOf(*reply->data);
            if (!rows) return;
            notificationSetting = *reply->data;
            settingList = std::move(*rows);
            update();
        });
}

void NotificationSettingsController::onPanelOpened() {
    // A failed or partial load would otherwise leave the panel empty for the life of the main window.
    if (settingList.empty() && !isLoading_) getNotificationSettings();
}

void NotificationSettingsController::setValue(int index, bool value) {
    if (index < 0 || index >= static_cast<int>(settingList.size())) return;
    settingList[static_cast<std::size_t>(index)].value = value;
    update();
}

void NotificationSettingsController::updateNotificationSettings(bool isFromReset) {
    std::vector<Setting> asked;
    if (isFromReset) {
        for (const QString& title : titles()) asked.push_back({title, true});
    } else {
        // Without the five rows there is nothing whole to send.
        if (settingList.size() != static_cast<std::size_t>(titles().size())) return;
        asked = settingList;
    }
    Observable<bool>& busy = isFromReset ? isResetLoading : isSubmitLoading;
    if (busy()) return;
    busy.set(true);
    update();
    dropdownFunctions::service().updateNotificationSettingCall(
        switchesOf(asked), this,
        [this, &busy, isFromReset, asked](std::optional<AllApiCallService::NotificationSettingModel> reply) {
            // Each button's flag ends with its own save; the other save may still run.
            busy.set(false);
            update();
            // Every other end the API layer has told; Submit's rows stay as set for another try, Reset's
            // as the server holds them.
            if (!reply || !reply->isSuccess()) {
                if (isFromReset && ApiService::shared().writeOutcome() == ApiService::WriteOutcome::Unknown)
                    getNotificationSettings();
                return;
            }
            if (isFromReset) settingList = asked;
            if (reply->data) {
                if (std::optional<std::vector<Setting>> rows = rowsOf(*reply->data)) {
                    notificationSetting = *reply->data;
                    settingList = std::move(*rows);
                }
            }
            update();
        });
}
