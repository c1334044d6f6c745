#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/Num.h"
#include "model/allSymbolListModelClass.h"
#include "model/exchangeListModelClass.h"
#include "model/myUserListModelClass.h"
#include "model/userRoleListModelClass.h"

class AllApiCallService;

// The loaders of the option lists that filter panels share (AppCore::state().dropdownLists).
// None shows a message; each completion runs only while its context lives.
namespace dropdownFunctions {

// The one call facade the loaders, sign-in and most screens use.
AllApiCallService& service();

using SymbolList = std::vector<allSymbolListModelClass::GlobalSymbolData>;

// Every exchange, "ALL" first, on a statusCode 200 reply; otherwise the list stays as it was.
void getExchangeList(QObject* context, std::function<void()> done = {});

// The symbols of an exchange (none: all). Without `arrSymbol` the shared list is filled; with it,
// that list is emptied when the reply arrives and refilled in place, so every holder sees it. "ALL"
// goes first. `done` learns whether a reply came; without one a given list stays empty and the
// shared list as it was.
void getScriptList(QObject* context, std::function<void(bool replied)> done = {},
                   std::shared_ptr<SymbolList> arrSymbol = nullptr, std::optional<Num> exchangeId = std::nullopt);
// How many screens' symbol lists have a load on its way.
std::size_t screenListsLoading();

// Every user, "ALL" first; with no reply the list holds only "ALL".
void getUserList(QObject* context, std::function<void()> done = {});

// Up to 20 users matching `text` (of a role when given). On statusCode 200 they become the shared
// user list and are returned; otherwise an empty list is returned and the shared list stays. A
// reply for a search that a newer one has overtaken is dropped.
void getUserListByKeyWord(const QString& text, const std::optional<nlohmann::ordered_json>& roleType, QObject* context,
                          std::function<void(std::vector<myUserListModelClass::UserData>)> done);

using RoleList = std::vector<userRoleListModelClass::userRoleListData>;

// The roles the signed-in user may give (role/list) or every role but the Super Admin's
// (role/admin-list). Nothing is shared: `done` gets the reply's roles on statusCode 200 and an empty
// list otherwise, while its context lives, so each drop-down offers the list its own screen asked for.
void callForRoleList(QObject* context, std::function<void(RoleList)> done = {});
void callForAdminRoleList(QObject* context, std::function<void(RoleList)> done = {});

// The "ALL" entries the loaders put first.
exchangeListModelClass::ExchangeData allExchange();
allSymbolListModelClass::GlobalSymbolData allSymbol();
myUserListModelClass::UserData allUser();

}  // namespace dropdownFunctions
