// The market picture's drop-downs: the twins of the picker row's, on the window's own choices.

#include <memory>

#include "core/AppCore.h"
#include "model/DateFormats.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/ScriptDetailContent.h"
#include "ui/widgets/DropDownButton.h"

namespace {

constexpr int scriptDetailDropDownWidth = 130;
constexpr int scriptDetailButtonHeight = 35;
constexpr int scriptDetailLongMenu = 250;

// The look the five drop-downs share. At 25 an item, the default menu height of 150 has room for
// six items and the long menu's 250 for ten; longer lists such as scripts and strikes ask for the
// long one.
DropDownStyle scriptDetailStyle(const QString& hint, int menuMaxHeight = 150) {
    DropDownStyle style;
    style.width = scriptDetailDropDownWidth;
    style.buttonHeight = scriptDetailButtonHeight;
    style.itemHeight = 25;
    style.menuMaxHeight = menuMaxHeight;
    style.hint = hint;
    style.isClosedWhenEmpty = true;
    return style;
}

}  // namespace

DropDownButton* MarketWatchController::exchangeTypeDropDownForF5() {
    return pickDropDown<ExchangeData>(
        selectedExchangeForF5,
        [] {
            // A copy, because "ALL" is added to it below: the list in the shared state stays as it
            // was loaded.
            std::vector<ExchangeData> exchanges = AppCore::current().state().dropdownLists.arrExchange;
            // "ALL" with id -1 goes first unless the list already starts with it, so it is not
            // shown twice. An empty list still offers that one entry.
            if (exchanges.empty() || exchanges.front().name != QStringLiteral("ALL")) {
                ExchangeData all;
                all.exchangeId = Num::integer(-1);
                all.name = QStringLiteral("ALL");
                exchanges.insert(exchanges.begin(), all);
            }
            return exchanges;
        },
        [](const ExchangeData& e) { return e.name.value_or(QString()); },
        [](const ExchangeData& e) { return e.exchangeId.has_value(); },
        [this](const ExchangeData& e) { chooseExchangeForF5(e); }, scriptDetailStyle(QStringLiteral("Exchange")));
}

// The menu reads its entries through a shared pointer taken when the button is built. Scripts
// loaded into that same list show at the next read, but putting another list in arrScriptListForF5
// would leave this button on the old one.
DropDownButton* MarketWatchController::allScriptListDropDownForF5() {
    DropDownStyle style = scriptDetailStyle(QStringLiteral("Script"), scriptDetailLongMenu);
    // The style keeps the address of the controller's own search text, so the controller has to
    // outlive the button's use of it.
    style.searchText = &symbolSearchControllerForF5;
    style.isSearchEmptiedOnOpen = true;
    style.searchHint = QStringLiteral("Search Script");
    const std::shared_ptr<SymbolList> list = arrScriptListForF5;
    auto* button = pickDropDown<GlobalSymbolData>(
        selectedSymbolForF5, [list] { return *list; },
        [](const GlobalSymbolData& s) { return s.symbolTitle.value_or(QString()); },
        [](const GlobalSymbolData& s) { return s.symbolId.has_value(); },
        [this](const GlobalSymbolData& s) { chooseSymbolForF5(s); }, std::move(style),
        [this] { return isScriptListLoading; });
    return button;
}

DropDownButton* MarketWatchController::expiryTypeDropDownForF5() {
    using Expiry = std::shared_ptr<const ExpiryData>;
    return pickDropDown<Expiry>(
        selectedExpiryForF5,
        [this] {
            std::vector<Expiry> out;
            // Each entry is a new record, not a pointer into arrExpiry: clearing that vector
            // leaves entries already handed out intact. Two reads give different pointers for the
            // same expiry, so compare contents, not addresses.
            for (const ExpiryData& e : arrExpiry) out.push_back(std::make_shared<const ExpiryData>(e));
            return out;
        },
        [](const Expiry& e) { return e && e->expiryDate ? utilities::shortDate(*e->expiryDate) : QString(); },
        [](const Expiry& e) { return e && e->name.has_value(); }, [this](const Expiry& e) { chooseExpiryForF5(*e); },
        scriptDetailStyle(QString()));
}

DropDownButton* MarketWatchController::callPutTypeDropDownForF5() {
    return pickDropDown<Type>(
        selectedCallPutForF5,
        [] {
            // The constants may not be there yet; the menu then has an empty list rather than a
            // null access.
            const auto& constants = AppCore::current().state().constants;
            return constants ? constants->instrumentType : std::vector<Type>{};
        },
        [](const Type& t) { return t.name.value_or(QString()); }, [](const Type& t) { return t.id.has_value(); },
        [this](const Type& t) { chooseCallPutForF5(t); }, scriptDetailStyle(QString()));
}

DropDownButton* MarketWatchController::strikePriceTypeDropDownForF5() {
    DropDownStyle style = scriptDetailStyle(QStringLiteral("Price"), scriptDetailLongMenu);
    style.searchText = &strikeSearchControllerForF5;
    style.isSearchEmptiedOnOpen = true;
    style.searchHint = QStringLiteral("Search");
    // Strikes are worded as received, so 2450.0 stays "2450.0" and a strike without a price gives
    // an empty text. Choosing one loads its contract into the picture when it carries a symbol id.
    return pickDropDown<StrikePriceData>(
        selectedStrikeForF5, [this] { return arrStrikePrice; },
        [](const StrikePriceData& s) { return scriptDetailContent::plain(s.strikePrice, QString()); },
        [](const StrikePriceData& s) { return s.strikePrice.has_value(); },
        [this](const StrikePriceData& s) { chooseStrikeForF5(s); }, std::move(style));
}
