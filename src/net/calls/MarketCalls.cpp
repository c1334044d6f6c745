/*
 * Builds the JSON bodies for market data, watch tabs and price alerts, and sends them with a
 * declaration from Reads.h or Writes.h, which settles the path and whether the request may go
 * twice. Where a body has paging keys it asks for page 1 with a high limit, so no paging is done
 * here. The two watch-tab writes also hand over a record of what they change. The price alert
 * first needs the user's id from the shared own profile.
 */
#include "core/WritesInFlight.h"
#include "net/AllApiCallService.h"
#include "net/calls/BodyText.h"
#include "net/calls/Reads.h"
#include "net/calls/Writes.h"

// Exchanges, the symbol master, expiries and strikes, symbol details, intraday history, watch-list
// tabs and price alerts.

using bodyText::utf8;
using nlohmann::ordered_json;

namespace {

// Both symbol lists use this body, so a change to a key or to the limit reaches symbol/list and
// symbol/search-list alike.
ordered_json symbolListBody(const QString& search, const std::optional<Num>& exchangeId) {
    return {
        {"page", 1},
        {"limit", 100000},
        {"search", utf8(search)},
        {"sortKey", "createdAt"},
        {"sortBy", 1},
        // -1 ("ALL") goes as it is; only no exchange becomes the empty text.
        {"exchangeId", exchangeId ? json::toJson(*exchangeId) : ordered_json("")},
    };
}

}  // namespace

void AllApiCallService::getExchangeListCall(QObject* context, Done<ExchangeListModel> done) {
    // Same sort key as symbolListBody, but with sortBy -1 where that body sends 1.
    ordered_json body = {{"page", 1}, {"limit", 10000000}, {"search", ""}, {"sortKey", "createdAt"}, {"sortBy", -1}};
    post<ExchangeListModel>(reads::exchanges(), std::move(body), context, std::move(done));
}

void AllApiCallService::allSymbolListCall(const QString& search, const std::optional<Num>& exchangeId, QObject* context,
                                          Done<AllSymbolListModel> done) {
    post<AllSymbolListModel>(reads::symbols(), symbolListBody(search, exchangeId), context, std::move(done));
}

void AllApiCallService::allSymbolListCallForMarket(const QString& search, const std::optional<Num>& exchangeId,
                                                   QObject* context, Done<AllSymbolListModel> done) {
    // Differs from allSymbolListCall only in its declaration, and so its path, and in asking for
    // the request body to be logged.
    post<AllSymbolListModel>(reads::marketSymbols(), symbolListBody(search, exchangeId), context, std::move(done),
                             {.logRequestBody = true});
}

void AllApiCallService::expiryListCall(const Num& exchangeId, const Num& symbolId, QObject* context,
                                       Done<ExpiryListmodel> done) {
    // Both ids are plain Num, so unlike in the symbol lists neither can be left out: the caller
    // must hold an exchange and a symbol before calling, and a -1 would go as it is.
    ordered_json body = {
        {"page", 1}, {"limit", 5000}, {"exchangeId", json::toJson(exchangeId)}, {"symbolId", json::toJson(symbolId)}};
    post<ExpiryListmodel>(reads::expiries(), std::move(body), context, std::move(done));
}

void AllApiCallService::strikePriceListCall(const Num& exchangeId, const Num& symbolId, const QString& instrumentType,
                                            const QString& expiryDate, QObject* context,
                                            Done<StrikePriceListModel> done) {
    // The two ids of expiryListCall, narrowed by instrument type and expiry date. An empty text is
    // sent as such; its key is not dropped.
    ordered_json body = {
        {"page", 1},
        {"limit", 5000},
        {"exchangeId", json::toJson(exchangeId)},
        {"symbolId", json::toJson(symbolId)},
        {"instrumentType", utf8(instrumentType)},
        {"expiryDate", utf8(expiryDate)},
    };
    post<StrikePriceListModel>(reads::strikePrices(), std::move(body), context, std::move(done),
                               {.logReplyBody = true, .logRequestBody = true});
}

void AllApiCallService::getSymbolDetailCall(const Num& symbolId, QObject* context, Done<AddSymbolListModel> done) {
    // The double braces make a one-key object. With a single pair nlohmann would build an array of
    // the name and the value instead.
    post<AddSymbolListModel>(reads::symbolDetail(), {{"symbolId", json::toJson(symbolId)}}, context, std::move(done));
}

void AllApiCallService::intradayHistoryListCall(const QString& interval, const Num& symbolId, QObject* context,
                                                Done<IntradayHistoryListModel> done) {
    ordered_json body = {{"interval", utf8(interval)}, {"symbolId", json::toJson(symbolId)}};
    post<IntradayHistoryListModel>(reads::intradayHistory(), std::move(body), context, std::move(done));
}

void AllApiCallService::getUserTabListCall(QObject* context, Done<TabListModel> done) {
    // Sent by get, so there is no body to build, and the method passes no user id.
    get<TabListModel>(reads::watchTabs(), context, std::move(done));
}

void AllApiCallService::getAllSymbolTabWiseListCall(const Num& tabId, QObject* context,
                                                    Done<TabWiseSymbolListModel> done) {
    post<TabWiseSymbolListModel>(reads::watchTabSymbols(), {{"userTabId", json::toJson(tabId)}}, context,
                                 std::move(done));
}

void AllApiCallService::addSymbolToTabCall(const Num& tabId, const Num& symbolId, QObject* context,
                                           Done<AddSymbolListModel> done) {
    ordered_json body = {{"userTabId", json::toJson(tabId)}, {"symbolId", json::toJson(symbolId)}};
    // The record is made from the same tab and symbol as the body, because the new row has no id
    // yet that could name it. Keep the two in step when the body changes.
    post<AddSymbolListModel>(writes::watchAdd(), std::move(body), context, std::move(done),
                             {.records = {writeRecords::tabContract(tabId, symbolId)}});
}

void AllApiCallService::deleteSymbolFromTabCall(const Num& tabSymbolId, QObject* context, Done<AddSymbolListModel> done,
                                                const WriteWords& words) {
    // An existing row is named by its own id, in the body and in the record, not by tab and symbol
    // as in the add above.
    post<AddSymbolListModel>(writes::watchDelete(), {{"userTabSymbolId", json::toJson(tabSymbolId)}}, context,
                             std::move(done), {.records = {writeRecords::tabRow(tabSymbolId)}, .words = words});
}

void AllApiCallService::setPriceAlertCall(const Num& symbolId, const QString& targetPrice, const QString& notifyType,
                                          QObject* context, Done<CommonModel> done) {
    const auto& profile = core().state().ownProfile;
    // Both checks are needed: the profile may be absent, and a profile may be there without a
    // userId. The body below dereferences both.
    if (!profile || !profile->userId) {
        // done is moved away here, so the return must follow; going on would post a request with a
        // completion already handed over.
        notSentWithoutProfile(writes::priceAlert(), context, std::move(done));
        return;
    }
    ordered_json body = {
        {"symbolId", json::toJson(symbolId)},
        // The price as typed, trailing zeros and all.
        {"targetPrice", utf8(targetPrice)},
        {"notifyType", utf8(notifyType)},
        {"userId", json::toJson(*profile->userId)},
    };
    post<CommonModel>(writes::priceAlert(), std::move(body), context, std::move(done));
}
