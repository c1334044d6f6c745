#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "model/Observable.h"
#include "model/allSymbolListModelClass.h"
#include "model/constantModelClass.h"
#include "model/exchangeListModelClass.h"
#include "model/groupListModelClass.h"
#include "model/myUserListModelClass.h"
#include "model/userRoleListModelClass.h"
#include "ui/widgets/CheckListDropDown.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/UserTypeAhead.h"

// The drop-downs of the filter panels and forms. Each is bound to an observable selection the caller
// owns (and keeps alive longer than the drop-down): it shows the selection, offers the options, and a
// pick sets the selection and then calls the change callback, when there is one. The option lists
// come from the shared lists (AppCore::state().dropdownLists) and the session's constants, read each
// time the menu opens, unless said otherwise.
namespace dropdownFunctions {

using allSymbolListModelClass::GlobalSymbolData;
using constantModelClass::AddMaster;
using constantModelClass::Type;
using exchangeListModelClass::ExchangeData;
using groupListModelClass::groupListModelData;
using myUserListModelClass::UserData;
using userRoleListModelClass::userRoleListData;

struct ExchangeDropDownOptions {
    bool isHideAll = false;
    std::function<void()> onChange;
    // Without a search band; with a hint of its own, a button of its own height, and no menu while the
    // list is empty (the market watch's bar).
    bool isSearchable = true;
    QString hint;
    int height = 48;
    bool isClosedWhenEmpty = false;
    // The screen's own exchanges in place of the shared list, asked each time the menu opens.
    std::function<std::vector<ExchangeData>()> exchanges;
};

// Searchable, with the shared exchange search text. The options are the shared exchanges as they are
// now (a later load shows at the next build); with isHideAll without "ALL", otherwise an "ALL" is put
// back at the front of the shared list when it has none (this build's options stay without it).
DropDownButton* exchangeTypeDropDown(Observable<ExchangeData>& selection, int width,
                                     ExchangeDropDownOptions options = {});

struct ScriptDropDownOptions {
    // The screen's own symbols; when absent or empty, the shared list of all symbols.
    std::shared_ptr<std::vector<GlobalSymbolData>> arrSymbol;
    int width = 250;
    // The screen's symbols even when empty (then the button shows its hint and opens no menu).
    bool isOwnListOnly = false;
    // A search text of the screen's own in place of the shared one, with its hint and icon, emptied
    // as the menu opens when asked.
    Observable<QString>* searchText = nullptr;
    bool isSearchEmptiedOnOpen = false;
    QString searchHint = QStringLiteral("Search");
    QString searchIcon;
    QString hint;
    int height = 30;
    // When the selection counts as made; absent: once it has an exchange.
    std::function<bool(const GlobalSymbolData&)> isShown;
    // While true a spinner stands in place of the arrow.
    std::function<bool()> busy;
    std::function<void()> onChange;
};

// Searchable, with the shared symbol search text; shows the symbol's title once it has an exchange
// (so "ALL" shows the hint).
DropDownButton* allScriptListDropDown(Observable<GlobalSymbolData>& selection, ScriptDropDownOptions options = {});

// The user type-ahead.
UserTypeAhead* userListDropDown(Observable<UserData>& selection, UserTypeAhead::Options options = {});

// The plain drop-downs over fixed option lists.
DropDownButton* billTypeDropDown(Observable<AddMaster>& selection);
DropDownButton* orderTypeDropDown(Observable<Type>& selection, std::function<void()> onChange);
DropDownButton* tradeStatusListDropDown(Observable<Type>& selection);
DropDownButton* tradeTypeListDropDown(Observable<Type>& selection);
// A role drop-down over the roles its screen loaded for itself.
DropDownButton* userTypeDropDown(Observable<userRoleListData>& selection,
                                 std::function<std::vector<userRoleListData>()> roles, int width,
                                 std::function<void()> onChange = {});
DropDownButton* plTypeForAccountDropDown(Observable<QString>& selection);
DropDownButton* productTypeForAccountDropDown(Observable<Type>& selection);
DropDownButton* timingListDropDown(Observable<Type>& selection);
DropDownButton* logTypeListDropDown(Observable<Type>& selection);
DropDownButton* backOfficeLogTypeListDropDown(Observable<Type>& selection);
DropDownButton* groupListDropDown(Observable<groupListModelData>& selection, std::vector<groupListModelData> groups);
// The same over a list the screen changes; it is read each time the menu opens.
DropDownButton* groupListDropDown(Observable<groupListModelData>& selection,
                                  std::function<std::vector<groupListModelData>()> groups);
DropDownButton* statusListDropDown(Observable<AddMaster>& selection);
DropDownButton* rejectedstatusListDropDown(Observable<Type>& selection);
DropDownButton* marginTypeListDropDown(Observable<AddMaster>& selection);

// The group multi-select of a master's exchange row: closed, the ticked names joined by ", " (or
// "Select Group"); open, every group with its box, the "Select Group" placeholder as a row of no
// height. A tap appends the group, or removes every group of its name, and the list stays open.
// `selectedGroups` gives the row's list each time it is needed (rows may move in their vector).
CheckListDropDown* groupCheckListDropDown(std::function<std::vector<groupListModelData>&()> selectedGroups,
                                          std::function<std::vector<groupListModelData>()> groupList,
                                          std::function<void()> onChange = {}, int width = 150);

}  // namespace dropdownFunctions
