// The drop-downs of the market watch's picker row, over the shared drop-down widgets. Each reads the
// controller's lists when its menu opens and hands a choice to the controller's operation for it.

#include <QWidget>

#include "core/AppCore.h"
#include "core/TextStyles.h"
#include "model/DateFormats.h"
#include "model/NumText.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CheckListDropDown.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/DropDowns.h"

namespace {

constexpr int pickerButtonHeight = 30;
constexpr int pickerItemHeight = 25;
constexpr int pickerLongMenu = 250;
constexpr int pickerShortMenu = 150;

// The look shared by the symbol checklist and the expiry, CE/PE and strike drop-downs. A caller
// varies width, hint and menu height here and sets any search fields on the returned style before
// moving it on.
DropDownStyle pickerStyle(int width, const QString& hint, int menuHeight) {
    DropDownStyle style;
    style.width = width;
    style.buttonHeight = pickerButtonHeight;
    style.menuMaxHeight = menuHeight;
    style.itemHeight = pickerItemHeight;
    style.buttonFont = arialRegular(10);
    style.itemFont = arialRegular(10);
    style.hintFont = arialRegular(10);
    style.hint = hint;
    style.isClosedWhenEmpty = true;
    return style;
}

}  // namespace

// `selection` is kept by reference in the change handler, so it has to outlive the button. Every
// selection gives the same object name, so a look-up by name has to start from the right parent.
DropDownButton* MarketWatchController::exchangeTypeDropDown(Observable<ExchangeData>& selection) {
    dropdownFunctions::ExchangeDropDownOptions options;
    options.isSearchable = false;
    options.hint = QStringLiteral("Exchange");
    options.height = pickerButtonHeight;
    options.isClosedWhenEmpty = true;
    options.onChange = [this, &selection] {
        // The addresses are compared, not the exchanges, as two selections may hold the same one.
        // A choice in selectedExchangeForF5 goes to getScriptList, one in any other selection to
        // chooseExchange.
        if (&selection == &selectedExchangeForF5) {
            getScriptList(true);
        } else {
            chooseExchange(selection());
        }
    };
    DropDownButton* button = dropdownFunctions::exchangeTypeDropDown(selection, 120, std::move(options));
    button->setObjectName(QStringLiteral("watchExchangeDropDown"));
    return button;
}

// The form is settled once, from the exchange chosen at the time of the call: a drop-down bound to
// selectedSymbol for an option exchange, otherwise a checklist. The widget does not change form
// later, so a caller has to ask for a new one when isCallPut changes, as WatchPickerRow::rebuild
// does.
QWidget* MarketWatchController::allScriptListDropDown() {
    if (selectedExchange().isCallPut) {
        dropdownFunctions::ScriptDropDownOptions options;
        options.arrSymbol = arrScriptList;
        options.width = 200;
        options.isOwnListOnly = true;
        options.searchText = &symbolSearchController;
        options.isSearchEmptiedOnOpen = true;
        options.searchHint = QStringLiteral("Search Script");
        options.searchIcon = assets::search;
        options.hint = QStringLiteral("Script");
        options.height = pickerButtonHeight;
        options.isShown = [](const GlobalSymbolData& symbol) { return symbol.symbolId.has_value(); };
        // Read through `this` at each call, since the loading flag can change after the drop-down
        // is built.
        options.busy = [this] { return isScriptListLoading; };
        options.onChange = [this] { chooseSymbol(selectedSymbol()); };
        DropDownButton* button = dropdownFunctions::allScriptListDropDown(selectedSymbol, std::move(options));
        button->setObjectName(QStringLiteral("watchSymbolDropDown"));
        return button;
    }

    CheckListDropDown::Source source;
    // Each symbol gets an item, and one the search leaves out is flagged rather than skipped.
    // Positions here therefore match arrScriptList: when only the third symbol matches the search,
    // its item is still at index 2.
    source.items = [this] {
        std::vector<CheckListDropDown::Item> items;
        items.reserve(arrScriptList->size());
        for (const GlobalSymbolData& symbol : *arrScriptList) {
            const QString title = symbol.symbolTitle.value_or(QString());
            items.push_back(
                {title, tabSymbolOf(symbol.symbolId) != nullptr, symbol.isUpdating, !isListedBySearch(title)});
        }
        return items;
    };
    source.toggle = [this](int index) { toggleScriptInTab(index); };
    // Never a chosen value here: several symbols are ticked at once.
    source.closedText = [] { return QString(); };
    source.busy = [this] { return isScriptListLoading; };
    DropDownStyle style = pickerStyle(200, QStringLiteral("Script"), pickerLongMenu);
    style.searchText = &symbolSearchController;
    style.isSearchEmptiedOnOpen = true;
    style.searchHint = QStringLiteral("Search Script");
    style.searchIcon = assets::search;
    auto* checklist = new CheckListDropDown(std::move(source), std::move(style));
    checklist->setObjectName(QStringLiteral("watchSymbolCheckList"));
    return checklist;
}

// Each read copies arrExpiry into fresh shared pointers, so a chosen expiry stays valid after the
// list is replaced, and two reads give different pointers for the same expiry. The change handler
// dereferences the selection, so it must not run while that is null.
DropDownButton* MarketWatchController::expiryTypeDropDown() {
    using ExpiryPtr = std::shared_ptr<const ExpiryData>;
    DropDownButton* button = bindDropDown<ExpiryPtr>(
        selectedExpiry,
        [this] {
            std::vector<ExpiryPtr> rows;
            rows.reserve(arrExpiry.size());
            for (const ExpiryData& expiry : arrExpiry) rows.push_back(std::make_shared<const ExpiryData>(expiry));
            return rows;
        },
        [](const ExpiryPtr& expiry) {
            // A null entry or one without a date gives an empty text instead of being
            // dereferenced.
            return expiry && expiry->expiryDate ? utilities::shortDate(*expiry->expiryDate) : QString();
        },
        [](const ExpiryPtr& expiry) { return expiry && expiry->name.has_value(); },
        [this] { chooseExpiry(*selectedExpiry()); }, pickerStyle(120, QStringLiteral("Expiry"), pickerShortMenu));
    button->setObjectName(QStringLiteral("watchExpiryDropDown"));
    return button;
}

DropDownButton* MarketWatchController::callPutTypeDropDown() {
    DropDownButton* button = bindDropDown<Type>(
        selectedCallPut,
        [this] {
            const MainState& state = core().state();
            // Until the constants are there, the menu gets an empty list.
            return state.constants ? state.constants->instrumentType : std::vector<Type>();
        },
        [](const Type& type) { return type.name.value_or(QString()); },
        [](const Type& type) { return type.id.has_value(); }, [this] { chooseCallPut(selectedCallPut()); },
        pickerStyle(90, QStringLiteral("CE/PE"), pickerShortMenu));
    button->setObjectName(QStringLiteral("watchCallPutDropDown"));
    return button;
}

// The style points at strikeSearchController and the handlers capture `this`, so the controller
// has to outlive the button.
DropDownButton* MarketWatchController::strikePriceTypeDropDown() {
    DropDownStyle style = pickerStyle(120, QStringLiteral("Price"), pickerLongMenu);
    style.searchText = &strikeSearchController;
    style.isSearchEmptiedOnOpen = true;
    style.searchHint = QStringLiteral("Search");
    DropDownButton* button = bindDropDown<StrikePriceData>(
        selectedStrike, [this] { return arrStrikePrice; },
        [](const StrikePriceData& strike) {
            return strike.strikePrice ? numText::asReceived(*strike.strikePrice) : QString();
        },
        [](const StrikePriceData& strike) { return strike.strikePrice.has_value(); },
        [this] { chooseStrike(selectedStrike()); }, std::move(style));
    button->setObjectName(QStringLiteral("watchStrikeDropDown"));
    return button;
}
