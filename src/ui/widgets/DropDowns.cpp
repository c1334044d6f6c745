/*
 * Builds the application's ready-made drop-downs by joining a caller's selection to a list of
 * options, a text for each option, a test for whether the selection counts as chosen, and a style.
 * The single-choice ones over session data or caller lists go through bindDropDown, so a pick sets
 * the selection and then runs the change callback. Lists taken through constantList and sharedList
 * are looked up at each opening and are empty while there is no application state. The exchange
 * list is instead copied when its button is built. The group check list edits the caller's vector
 * of ticked groups in place.
 */
#include "ui/widgets/DropDowns.h"

#include <QStringList>
#include <algorithm>

#include "core/AppCore.h"
#include "core/TextStyles.h"
#include "net/DropdownFunctions.h"

namespace dropdownFunctions {

namespace {

using constantModelClass::ConstantData;

const QString allName = QStringLiteral("ALL");
// Serves both as the closed text of the group check list when nothing is ticked and as the name by
// which an entry of that list is recognised.
const QString selectGroup = QStringLiteral("Select Group");
// The members whose button height the drop-down control chooses.
constexpr int defaultButtonHeight = 40;

// Gives null while no AppCore exists, so each caller has to check before reading lists or search
// texts.
MainState* state() { return AppCore::exists() ? &AppCore::current().state() : nullptr; }

// A list of the session's constants, empty until the constants have arrived.
template <class T>
std::function<std::vector<T>()> constantList(std::vector<T> ConstantData::*member) {
    // Only the member pointer is captured, and the state is looked up on each call. A button built
    // before the constants arrive therefore offers them at its next opening without being rebuilt.
    return [member] {
        MainState* s = state();
        return s && s->constants ? (*s->constants).*member : std::vector<T>();
    };
}

template <class T>
std::function<std::vector<T>()> sharedList(std::vector<T> SharedLists::*member) {
    return [member] {
        MainState* s = state();
        return s ? s->dropdownLists.*member : std::vector<T>();
    };
}

// A record without a name gives an empty text, so it still takes a row in the menu.
template <class T>
QString nameOf(const T& record) {
    return record.name.value_or(QString());
}

// One font serves the button, the items and the hint; callers that need a difference change the
// returned style. boxHeight stays 0, which makes the widget exactly as high as the button.
DropDownStyle plain(int width, int buttonHeight, const QFont& font, int menuHeight = 150) {
    DropDownStyle style;
    style.width = width;
    style.buttonHeight = buttonHeight;
    style.menuMaxHeight = menuHeight;
    style.itemHeight = 25;
    style.buttonFont = font;
    style.itemFont = font;
    style.hintFont = font;
    return style;
}

// The family member over `Type` options shown when the field `shownBy` is present.
DropDownButton* typeDropDown(Observable<Type>& selection, std::function<std::vector<Type>()> options,
                             std::optional<QString> Type::*shownBy, DropDownStyle style,
                             std::function<void()> onChange = {}) {
    // `shownBy` decides only between text and hint, while the text is the name in either case.
    // With &Type::id, a selection that has a name but no id shows the hint, and one that has an id
    // but no name shows an empty text.
    return bindDropDown<Type>(
        selection, std::move(options), nameOf<Type>, [shownBy](const Type& t) { return (t.*shownBy).has_value(); },
        std::move(onChange), std::move(style));
}

}  // namespace

DropDownButton* exchangeTypeDropDown(Observable<ExchangeData>& selection, int width, ExchangeDropDownOptions options) {
    MainState* s = state();
    // A copy, so that hiding the "ALL" entry below leaves the shared list untouched for the other
    // drop-downs.
    std::vector<ExchangeData> copy = s ? s->dropdownLists.arrExchange : std::vector<ExchangeData>();
    const auto isAll = [](const ExchangeData& e) { return e.name == allName; };
    if (options.isHideAll) {
        // Without this option, the shared list gains an entry at its front only when it holds no
        // "ALL" and the caller brings no list of its own, so repeated builds do not add it again.
        std::erase_if(copy, isAll);
    } else if (s && !options.exchanges && std::none_of(copy.begin(), copy.end(), isAll)) {
        // Into the shared list, not this build's options: the next build offers it.
        s->dropdownLists.arrExchange.insert(s->dropdownLists.arrExchange.begin(), allExchange());
    }
    DropDownStyle style = plain(width, options.height, arialRegular(10), 250);
    style.boxHeight = options.height;
    style.hint = options.hint;
    style.isClosedWhenEmpty = options.isClosedWhenEmpty;
    // Without a state or when not searchable this stays null, and the menu has no search band. The
    // text belongs to the shared state and is not emptied on opening here, so what was typed
    // before still filters.
    style.searchText = s && options.isSearchable ? &s->dropdownSearch.exchangeEditingController : nullptr;
    // The copy is fixed at build time: with a shared list of A and B, this button keeps offering A
    // and B after the list has grown. A caller's own provider replaces it and is asked again at
    // each opening, with "ALL" filtered from each result if hidden.
    std::function<std::vector<ExchangeData>()> offered = [copy] { return copy; };
    if (options.exchanges) {
        offered = [own = std::move(options.exchanges), hideAll = options.isHideAll, isAll] {
            std::vector<ExchangeData> list = own();
            if (hideAll) std::erase_if(list, isAll);
            return list;
        };
    }
    auto* button = bindDropDown<ExchangeData>(
        selection, std::move(offered), nameOf<ExchangeData>,
        [](const ExchangeData& e) { return e.name.has_value(); }, std::move(options.onChange), std::move(style));
    button->setObjectName(QStringLiteral("exchangeTypeDropDown"));
    return button;
}

DropDownButton* allScriptListDropDown(Observable<GlobalSymbolData>& selection, ScriptDropDownOptions options) {
    MainState* s = state();
    DropDownStyle style = plain(options.width, options.height, arialRegular(10), 250);
    // A caller's own search text comes first; otherwise the shared one is used, and with neither
    // the menu has no search band.
    style.searchText =
        options.searchText ? options.searchText : (s ? &s->dropdownSearch.scriptEditingController : nullptr);
    style.isSearchEmptiedOnOpen = options.isSearchEmptiedOnOpen;
    style.searchHint = options.searchHint;
    style.searchIcon = options.searchIcon;
    style.hint = options.hint;
    // Ties the two options together: a button limited to its own list does not open an empty menu.
    style.isClosedWhenEmpty = options.isOwnListOnly;
    auto symbols = [arrSymbol = options.arrSymbol, ownOnly = options.isOwnListOnly] {
        // An empty own list falls through to the shared symbols unless the caller insists on its
        // own, in which case the empty list is returned as it is. Both lists are read at each
        // opening, so later changes to them appear.
        if (arrSymbol && (ownOnly || !arrSymbol->empty())) return *arrSymbol;
        MainState* now = state();
        return now ? now->dropdownLists.arrAllScript : std::vector<GlobalSymbolData>();
    };
    // By default the exchange id decides whether a symbol counts as chosen, although the text is
    // the symbol's title; an id without a title shows an empty text instead of the hint.
    std::function<bool(const GlobalSymbolData&)> isShown =
        options.isShown ? std::move(options.isShown)
                        : std::function<bool(const GlobalSymbolData&)>(
                              [](const GlobalSymbolData& g) { return g.exchangeId.has_value(); });
    auto* button = bindDropDown<GlobalSymbolData>(
        selection, std::move(symbols), [](const GlobalSymbolData& g) { return g.symbolTitle.value_or(QString()); },
        std::move(isShown), std::move(options.onChange), std::move(style), std::move(options.busy));
    button->setObjectName(QStringLiteral("allScriptListDropDown"));
    return button;
}

UserTypeAhead* userListDropDown(Observable<UserData>& selection, UserTypeAhead::Options options) {
    return new UserTypeAhead(selection, std::move(options));
}

DropDownButton* billTypeDropDown(Observable<AddMaster>& selection) {
    return bindDropDown<AddMaster>(
        selection, constantList(&ConstantData::billType), nameOf<AddMaster>,
        [](const AddMaster& a) { return a.name.has_value(); }, {}, plain(150, 40, poppinsMedium(12)));
}

// The box of 48 is higher than the button of 40, so the face is drawn with 4 free above and below
// it.
DropDownButton* orderTypeDropDown(Observable<Type>& selection, std::function<void()> onChange) {
    DropDownStyle style = plain(150, 40, poppinsRegular(10));
    style.boxHeight = 48;
    return typeDropDown(selection, constantList(&ConstantData::orderTypeFilter), &Type::id, std::move(style),
                        std::move(onChange));
}

DropDownButton* tradeStatusListDropDown(Observable<Type>& selection) {
    return typeDropDown(selection, sharedList(&SharedLists::arrTradeStatus), &Type::name,
                        plain(150, defaultButtonHeight, poppinsRegular(10)));
}

DropDownButton* tradeTypeListDropDown(Observable<Type>& selection) {
    return typeDropDown(selection, constantList(&ConstantData::tradeTypeFilter), &Type::name,
                        plain(150, defaultButtonHeight, poppinsRegular(10)));
}

// The role id decides whether a choice is shown, so a selection carrying only a name leaves the
// button on its hint.
DropDownButton* userTypeDropDown(Observable<userRoleListData>& selection,
                                 std::function<std::vector<userRoleListData>()> roles, int width,
                                 std::function<void()> onChange) {
    return bindDropDown<userRoleListData>(
        selection, std::move(roles), nameOf<userRoleListData>,
        [](const userRoleListData& r) { return r.roleId.has_value(); }, std::move(onChange),
        plain(width, 40, poppinsRegular(10)));
}

// The selection is a plain string and counts as chosen whatever it holds, so an empty one is drawn
// as empty text and the hint never appears.
DropDownButton* plTypeForAccountDropDown(Observable<QString>& selection) {
    auto texts = [] {
        MainState* s = state();
        const QStringList list = s ? s->dropdownLists.arrPLTypeforAccount : QStringList();
        return std::vector<QString>(list.begin(), list.end());
    };
    return bindDropDown<QString>(
        selection, std::move(texts), [](const QString& t) { return t; }, [](const QString&) { return true; }, {},
        plain(150, 40, poppinsMedium(12)));
}

DropDownButton* productTypeForAccountDropDown(Observable<Type>& selection) {
    return typeDropDown(selection, constantList(&ConstantData::productTypeForAccount), &Type::name,
                        plain(150, 40, poppinsMedium(12)));
}

DropDownButton* timingListDropDown(Observable<Type>& selection) {
    return typeDropDown(selection, constantList(&ConstantData::historicalIntervalArray), &Type::name,
                        plain(150, defaultButtonHeight, poppinsRegular(10)));
}

DropDownButton* logTypeListDropDown(Observable<Type>& selection) {
    DropDownStyle style = plain(150, 30, poppinsMedium(12));
    // Only the closed button takes the smaller font; the menu entries and the hint keep the size
    // passed to plain().
    style.buttonFont = poppinsMedium(10);
    return typeDropDown(selection, constantList(&ConstantData::userLogFilter), &Type::id, std::move(style));
}

DropDownButton* backOfficeLogTypeListDropDown(Observable<Type>& selection) {
    DropDownStyle style = plain(150, 30, poppinsMedium(12));
    style.buttonFont = poppinsMedium(10);
    // 0 drops the fixed row height: each row becomes its text height plus 10, so a line spacing of
    // 18 gives 28 where the fixed style would give 25.
    style.itemHeight = 0;
    return typeDropDown(selection, constantList(&ConstantData::backOfficeLogFilter), &Type::id, std::move(style));
}

DropDownButton* groupListDropDown(Observable<groupListModelData>& selection, std::vector<groupListModelData> groups) {
    // The vector is kept inside the provider, so this button offers the groups as they were when
    // it was built. The overload taking a function asks for them at each opening instead.
    return groupListDropDown(selection, [groups = std::move(groups)] { return groups; });
}

DropDownButton* groupListDropDown(Observable<groupListModelData>& selection,
                                  std::function<std::vector<groupListModelData>()> groups) {
    return bindDropDown<groupListModelData>(
        selection, std::move(groups), nameOf<groupListModelData>,
        [](const groupListModelData& g) { return g.groupId.has_value(); }, {}, plain(150, 30, arialRegular(10), 250));
}

// Here the id decides whether the status is shown, whereas the bill and margin drop-downs over the
// same record type go by the name.
DropDownButton* statusListDropDown(Observable<AddMaster>& selection) {
    return bindDropDown<AddMaster>(
        selection, sharedList(&SharedLists::arrStatuslist), nameOf<AddMaster>,
        [](const AddMaster& a) { return a.id.has_value(); }, {}, plain(150, 40, poppinsRegular(10)));
}

DropDownButton* rejectedstatusListDropDown(Observable<Type>& selection) {
    return typeDropDown(selection, constantList(&ConstantData::rejectedTradeStatusFilter), &Type::id,
                        plain(150, 40, poppinsRegular(10)));
}

DropDownButton* marginTypeListDropDown(Observable<AddMaster>& selection) {
    return bindDropDown<AddMaster>(
        selection, constantList(&ConstantData::marginType), nameOf<AddMaster>,
        [](const AddMaster& a) { return a.name.has_value(); }, {}, plain(150, defaultButtonHeight, poppinsRegular(10)));
}

// `selectedGroups` returns a reference to the caller's own vector, which toggling changes
// directly, so that vector must stay alive as long as the drop-down can call back.
CheckListDropDown* groupCheckListDropDown(std::function<std::vector<groupListModelData>&()> selectedGroups,
                                          std::function<std::vector<groupListModelData>()> groupList,
                                          std::function<void()> onChange, int width) {
    // Groups are matched by name alone. Two groups with the same name are therefore ticked
    // together, and unticking one removes both.
    auto holds = [](const std::vector<groupListModelData>& groups, const QString& name) {
        return std::any_of(groups.begin(), groups.end(),
                           [&](const groupListModelData& g) { return nameOf(g) == name; });
    };
    CheckListDropDown::Source source;
    // Items follow the order of `groupList`, and toggle() uses the same positions to find the
    // group again.
    source.items = [selectedGroups, groupList, holds] {
        std::vector<CheckListDropDown::Item> items;
        const std::vector<groupListModelData>& ticked = selectedGroups();
        for (const groupListModelData& group : groupList()) {
            const QString name = nameOf(group);
            items.push_back({name, holds(ticked, name), false, name == selectGroup});
        }
        return items;
    };
    source.toggle = [selectedGroups, groupList, holds, onChange = std::move(onChange)](int index) {
        // The list is fetched anew, so the index means a position in the list as it is now; the
        // provider has to keep its order between showing the items and a toggle. An index outside
        // the list changes nothing and does not run onChange.
        const std::vector<groupListModelData> groups = groupList();
        if (index < 0 || static_cast<std::size_t>(index) >= groups.size()) return;
        std::vector<groupListModelData>& ticked = selectedGroups();
        const QString name = nameOf(groups[index]);
        // With A and B ticked, toggling B leaves A, and toggling C then gives A and C, shown
        // closed as "A, C". New ticks go to the end, so the closed text follows the order of
        // ticking, not that of the list.
        if (holds(ticked, name)) {
            std::erase_if(ticked, [&](const groupListModelData& g) { return nameOf(g) == name; });
        } else {
            ticked.push_back(groups[index]);
        }
        if (onChange) onChange();
    };
    source.closedText = [selectedGroups] {
        QStringList names;
        for (const groupListModelData& group : selectedGroups()) names << nameOf(group);
        return names.isEmpty() ? selectGroup : names.join(QStringLiteral(", "));
    };
    DropDownStyle style = plain(width, 30, arialRegular(10), 250);
    style.itemHeight = 20;
    return new CheckListDropDown(std::move(source), std::move(style));
}

}  // namespace dropdownFunctions
