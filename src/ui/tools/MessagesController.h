#pragma once

#include "ui/tools/MessageListController.h"

// Tools > "Notifications" (F10): the notification messages the server stored for the user. Pushed
// notifications only raise a toast; the list holds what was loaded.
class MessagesController : public MessageListController<notificationListModelClass::NotificationData> {
    Q_OBJECT
public:
    MessagesController();

    // Every row loaded so far, in load order.
    GridRows<const NotificationRow> arrNotificationList() const { return rows.rows(); }

protected:
    void requestRecords(std::int64_t page, DataDone done) override;
};
