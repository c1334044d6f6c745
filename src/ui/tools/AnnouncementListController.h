#pragma once

#include "ui/tools/MessageListController.h"

// Tools > "Announcement": every announcement the server holds for the user, newest first.
class AnnouncementListController : public MessageListController<announcementListModelClass::AnnouncementData> {
    Q_OBJECT
public:
    AnnouncementListController();

    // Every row loaded so far, in load order.
    GridRows<const AnnouncementRow> arrAnnouncementList() const { return rows.rows(); }

protected:
    void requestRecords(std::int64_t page, DataDone done) override;
};
