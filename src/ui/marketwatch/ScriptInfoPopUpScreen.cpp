/*
 * Shows label and value rows for the watch controller's selected symbol. The constructor lays out
 * the title bar and the rows widget, then finds the controller in the core's registry and fills
 * the rows once. No signal is connected to the data, so the window keeps the values it opened
 * with. The static functions take the watch and the exchange list as arguments and touch no
 * widget.
 */
#include "ui/marketwatch/ScriptInfoPopUpScreen.h"

#include <QVBoxLayout>

#include "core/AppCore.h"
#include "model/DateFormats.h"
#include "model/NumText.h"
#include "ui/marketwatch/WatchWindows.h"
#include "ui/widgets/PopUpFunctions.h"

namespace {

QString scriptInfoText(const std::optional<Num>& n) { return n ? numText::asReceived(*n) : QString(); }

}  // namespace

// A linear search that stops at the first match, so of two entries with one id the earlier
// decides. A match without an odd lot text gives the same empty result as no match.
QString MArketWatchScriptInfoPopUpScreen::isOddLot(const ExchangeList& exchanges,
                                                   const std::optional<Num>& exchangeId) {
    // A missing id matches nothing, not even an exchange that has no id itself.
    if (!exchangeId) return {};
    for (const MarketWatchController::ExchangeData& e : exchanges) {
        // By value, as the rest of the watch compares ids: 5 and 5.0 are one exchange.
        if (e.exchangeId && e.exchangeId->toDouble() == exchangeId->toDouble())
            return e.oddLotTradeValue.value_or(QString());
    }
    return {};
}

std::vector<InfoRows::Row> MArketWatchScriptInfoPopUpScreen::sheetList(const MarketWatchController& watch,
                                                                       const ExchangeList& exchanges) {
    // The symbol record and the quote can each be absent without the other. Only the lot size
    // comes from the quote, so every cell tests the source it reads.
    const std::optional<MarketWatchController::SymbolData>& s = watch.selectedSymbolData;
    const MarketWatchController::QuotePtr& quote = watch.selectedScript();
    return {
        {QStringLiteral("Exchange Name"), s ? s->exchange : QString()},
        {QStringLiteral("Script"), s ? s->symbolTitle.value_or(QString()) : QString()},
        {QStringLiteral("Expiry Date"), s && s->expiry ? utilities::shortDate(*s->expiry) : QString()},
        {QStringLiteral("Lot Size"), quote ? scriptInfoText(quote->ls) : QString()},
        {QStringLiteral("Trade Margin"), s ? scriptInfoText(s->tradeMargin) : QString()},
        {QStringLiteral("Trade Attribute"), s ? s->tradeAttribute.value_or(QString()) : QString()},
        {QStringLiteral("Odd Lot Trade"), s ? isOddLot(exchanges, s->exchangeId) : QString()},
        {QStringLiteral("Max Qty"), s ? scriptInfoText(s->quantityMax) : QString()},
        {QStringLiteral("Breakup Qty"), s ? scriptInfoText(s->breakQuantity) : QString()},
        {QStringLiteral("Max Lot"), s ? scriptInfoText(s->lotMax) : QString()},
        {QStringLiteral("Breakup Lot"), s ? scriptInfoText(s->breakUpLot) : QString()},
    };
}

MArketWatchScriptInfoPopUpScreen::MArketWatchScriptInfoPopUpScreen(QWidget* parent)
    : QWidget(parent), rows_(new InfoRows) {
    setObjectName(QStringLiteral("MArketWatchScriptInfoPopUpScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(popUpFunctions::headerViewContent(QStringLiteral("Script Info"),
                                                        {.closeClick = [this] { watchWindows::closeSteps(this); }}));
    // The rows widget was made without a parent; adding it to the layout makes this window its
    // parent, which then deletes it.
    column->addWidget(rows_);
    column->addStretch();
    // Without a core or a controller the window still opens, with its title bar and no rows set.
    if (!AppCore::exists()) return;
    AppCore& core = AppCore::current();
    if (const MarketWatchController* watch = core.registry().find<MarketWatchController>())
        rows_->setRows(sheetList(*watch, core.state().dropdownLists.arrExchange));
}
