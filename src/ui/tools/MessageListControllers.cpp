/*
 * Ties the shared list controller to its two kinds of record. Each constructor picks a column set
 * and a screen id; each `requestRecords` asks its own service call for a page and passes the reply
 * through `listPages::fromReply`, whose outcome the base class then numbers.
 */
#include "core/ScreenIds.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/tools/AnnouncementListController.h"
#include "ui/tools/MessagesController.h"

AnnouncementListController::AnnouncementListController()
    : MessageListController(messageListCells::announcementColumns(), ScreenIds::announcement) {}

void AnnouncementListController::requestRecords(std::int64_t page, DataDone done) {
    dropdownFunctions::service().announcementListCall(
        page, this, [done = std::move(done)](auto reply) { done(listPages::fromReply(std::move(reply))); });
}

MessagesController::MessagesController()
    : MessageListController(messageListCells::notificationColumns(), ScreenIds::message) {}

void MessagesController::requestRecords(std::int64_t page, DataDone done) {
    dropdownFunctions::service().notificaitonListCall(
        page, this, [done = std::move(done)](auto reply) { done(listPages::fromReply(std::move(reply))); });
}
