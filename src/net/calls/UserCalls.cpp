/*
 * Builds the request bodies for user lists, searches, profiles, roles and login history and posts
 * each with its read descriptor and reply model. Nothing is kept between calls: each result
 * reaches the caller through done alone. The bodies look alike but differ in how an absent filter
 * is sent, null in some and the empty text in others, so they can't be merged without changing
 * what goes out.
 */
#include "net/AllApiCallService.h"
#include "net/calls/BodyText.h"
#include "net/calls/Reads.h"

// Users of a role, child lists, type-ahead searches, trees, profiles, roles, login history.

using bodyText::utf8;
using nlohmann::ordered_json;

namespace {

// An option id given as text goes out as a number when it is one, else as the empty text.
ordered_json integerOrEmpty(const QString& text) {
    // The text "3" goes out as the number 3 and "abc" as the empty text, so a caller's non-numeric
    // option ends up as no number at all rather than as an error.
    if (std::optional<std::int64_t> n = json::integerFromText(text.toStdString())) return *n;
    return "";
}

}  // namespace

// Asks for everything in one page of up to 100000 users instead of paging. Filters that aren't set
// are null here, not the empty text.
void AllApiCallService::getMyUserListCall(QObject* context, Done<UserListModel> done, std::optional<QString> roleId) {
    ordered_json body = {
        {"page", 1},
        {"limit", 100000},
        {"search", nullptr},
        {"filterType", nullptr},
        {"roleId", roleId ? ordered_json(utf8(*roleId)) : ordered_json(nullptr)},
        {"status", nullptr},
        {"userId", nullptr},
    };
    post<UserListModel>(reads::userList(), std::move(body), context, std::move(done));
}

// filterType and status pass through integerOrEmpty, but roleId stays text even when it is
// numeric. A missing userId is sent as the empty text.
void AllApiCallService::getChildUserListCall(const QString& filterType, std::int64_t page, const QString& roleId,
                                             const QString& status, const QString& search, QObject* context,
                                             Done<UserListModel> done, std::optional<Num> userId) {
    ordered_json body = {
        {"page", page},
        {"limit", MainState::sharedPageSize},
        {"search", utf8(search)},
        {"filterType", integerOrEmpty(filterType)},
        {"roleId", utf8(roleId)},
        {"status", integerOrEmpty(status)},
        {"userId", userId ? json::toJson(*userId) : ordered_json("")},
    };
    post<UserListModel>(reads::childUserList(), std::move(body), context, std::move(done), {.logRequestBody = true});
}

// roleId is ready-made JSON and keeps its type, number or text. Both an absent value and a JSON
// null become the empty text. Only the first 20 matches are requested.
void AllApiCallService::getMyUserListByKeywordCall(const std::optional<nlohmann::ordered_json>& roleId,
                                                   const QString& search, QObject* context, Done<UserListModel> done) {
    ordered_json body = {
        {"page", 1},
        {"limit", 20},
        {"search", utf8(search)},
        {"filterType", ""},
        {"roleId", roleId && !roleId->is_null() ? *roleId : ordered_json("")},
        {"status", ""},
        {"userId", ""},
    };
    post<UserListModel>(reads::userSearch(), std::move(body), context, std::move(done));
}

// The page is the text "1" here, while the other lists of this file send a number.
void AllApiCallService::getGlobalUserListByKeywordCall(const QString& roleId, const QString& search, QObject* context,
                                                       Done<UserListModel> done) {
    ordered_json body = {
        {"page", "1"},  {"limit", 20},  {"search", utf8(search)}, {"filterType", ""}, {"roleId", utf8(roleId)},
        {"status", ""}, {"userId", ""},
    };
    post<UserListModel>(reads::globalUserSearch(), std::move(body), context, std::move(done));
}

// Fetches a single page of at most 1000 users; without a userId the key is sent as null.
void AllApiCallService::getUserListTreeCall(const std::optional<Num>& userId, QObject* context,
                                            Done<UserListModel> done) {
    ordered_json body = {
        {"userId", userId ? json::toJson(*userId) : ordered_json(nullptr)},
        {"page", 1},
        {"limit", 1000},
        {"sortKey", "createdAt"},
        {"sortBy", -1},
    };
    post<UserListModel>(reads::userTree(), std::move(body), context, std::move(done));
}

void AllApiCallService::profileInfoByUserIdCall(const Num& userId, QObject* context, Done<ViewProfileModel> done) {
    post<ViewProfileModel>(reads::profile(), {{"userId", json::toJson(userId)}}, context, std::move(done));
}

void AllApiCallService::userRoleListCall(QObject* context, Done<UserRoleListModel> done) {
    postEmpty<UserRoleListModel>(reads::roles(), context, std::move(done));
}

// Shares the reply model with userRoleListCall, so the two results differ by the read used, not by
// type.
void AllApiCallService::userRoleListCallForPosition(QObject* context, Done<UserRoleListModel> done) {
    postEmpty<UserRoleListModel>(reads::adminRoles(), context, std::move(done));
}

void AllApiCallService::loginHistoryListCall(std::int64_t page, const Num& userId, QObject* context,
                                             Done<LoginHistoryModel> done) {
    ordered_json body = {{"page", page}, {"limit", MainState::sharedPageSize}, {"userId", json::toJson(userId)}};
    post<LoginHistoryModel>(reads::loginHistory(), std::move(body), context, std::move(done));
}
