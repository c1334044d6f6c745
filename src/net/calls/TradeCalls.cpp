/*
 * Turns order, trade and trade-list requests into JSON bodies and hands each to post with the
 * reply model, the call descriptor from writes or reads, the context object and the done callback.
 * Writes also pass options: the caller's words and, where existing orders are changed, cancelled
 * or deleted, the records of those orders. Origin data such as address and device come from the
 * shared MainState, except in the super-admin manual trade, which takes them as arguments. Two
 * calls need the own profile and end early without it. Bodies are ordered_json, so keys keep the
 * order in which they are written here.
 */
#include <type_traits>

#include "core/WritesInFlight.h"
#include "model/bulkTradeModelClass.h"
#include "model/myTradeListModelClass.h"
#include "model/rejectLogLisTModelClass.h"
#include "model/tradeExecuteModelClass.h"
#include "model/tradeLogsModelClass.h"
#include "net/AllApiCallService.h"
#include "net/calls/BodyText.h"
#include "net/calls/IdRules.h"
#include "net/calls/Reads.h"
#include "net/calls/Writes.h"

// Placing, changing, cancelling and deleting orders and trades, and the trade lists.

using bodyText::utf8;
using idRules::Empty;
using idRules::idFor;
using idRules::idTexts;
using nlohmann::ordered_json;

// The service names these replies without their headers; they must stay the model files' own.
static_assert(std::is_same_v<AllApiCallService::MyTradeListModel, myTradeListModelClass::MyTradeListModel>);
static_assert(std::is_same_v<AllApiCallService::TradeLogsModel, tradeLogsModelClass::TradeLogsModel>);
static_assert(std::is_same_v<AllApiCallService::BulkTradeModel, bulkTradeModelClass::BulkTradeModel>);
static_assert(std::is_same_v<AllApiCallService::RejectLogListModel, rejectLogLisTModelClass::RejectLogListModel>);

namespace {

// Only a limit order trades at the typed price; every other type, stop loss included, at the quote.
double orderPrice(const QString& orderType, double quotePrice, double enteredPrice) {
    // With a quote of 100 and 95 typed, "limit" gives 95 and "market" gives 100. The match is
    // exact and case-sensitive, so "Limit" would go out at the quote.
    return orderType == QLatin1String("limit") ? enteredPrice : quotePrice;
}

// The typed price is the trigger only with the stop-loss flag; the server reads the text "0" as none.
ordered_json stopLoss(bool isStopLoss, double enteredPrice) {
    // With 95 typed, the flag gives the number 95 and no flag gives the text "0", whatever was
    // typed. Both branches are wrapped in ordered_json because a conditional needs one common type
    // for a number and a text.
    return isStopLoss ? ordered_json(enteredPrice) : ordered_json("0");
}

// The role is tested before it is read, so a profile without one counts as not super admin. The
// comparison is numeric and only exactly 1 passes.
bool isSuperAdmin(const myUserListModelClass::UserData& profile) {
    return profile.role && profile.role->toDouble() == 1.0;
}

}  // namespace

// The price and the stop-loss trigger are derived separately from the same typed value. A "market"
// order with the stop-loss flag, a quote of 100 and 95 typed sends price 100 and stopLoss 95; a
// "limit" order without the flag sends price 95 and stopLoss "0".
void AllApiCallService::tradeCall(const Num& exchangeId, bool isStopLoss, std::int64_t lotSize,
                                  const QString& orderType, const QString& productType, double quotePrice,
                                  double enteredPrice, double lots, double referencePrice, double totalQuantity,
                                  const Num& symbolId, const QString& tradeType, QObject* context,
                                  Done<TradeExecuteModel> done, const WriteWords& words) {
    // Address, device and computer name are read from the state at the moment of the call, so
    // later changes to them don't reach a body already built.
    const MainState& state = core().state();
    ordered_json body = {
        {"symbolId", json::toJson(symbolId)},
        {"quantity", lots},
        {"totalQuantity", totalQuantity},
        {"price", orderPrice(orderType, quotePrice, enteredPrice)},
        {"lotSize", lotSize},
        {"stopLoss", stopLoss(isStopLoss, enteredPrice)},
        {"orderType", utf8(orderType)},
        {"tradeType", utf8(tradeType)},
        {"exchangeId", json::toJson(exchangeId)},
        {"productType", utf8(productType)},
        {"ipAddress", utf8(state.publicIp)},
        {"deviceId", utf8(state.deviceId)},
        {"orderMethod", utf8(state.computerName)},
        {"referencePrice", referencePrice},
    };
    // No records are passed, unlike in the change, cancel and delete calls: a new order has no
    // trade id to name yet.
    post<TradeExecuteModel>(writes::tradeCreate(), std::move(body), context, std::move(done), {.words = words});
}

// Takes one final price instead of a quote and a typed price, so orderPrice plays no part and the
// caller must have chosen already. The stopLoss key is fixed at the text "0" whatever the order
// type.
void AllApiCallService::modifyTradeCall(const Num& exchangeId, const QString& orderType, const QString& productType,
                                        const Num& symbolId, const Num& tradeId, double lotSize, double price,
                                        double lots, double referencePrice, double totalQuantity,
                                        const QString& tradeType, QObject* context, Done<TradeExecuteModel> done,
                                        const WriteWords& words) {
    const MainState& state = core().state();
    // lotSize is a double, so nlohmann writes a lot size of 75 as 75.0, where the std::int64_t of
    // the other order bodies gives 75. Changing the parameter type would change the text sent.
    ordered_json body = {
        {"tradeId", json::toJson(tradeId)},
        {"symbolId", json::toJson(symbolId)},
        {"quantity", lots},
        {"totalQuantity", totalQuantity},
        {"price", price},
        // A real here, unlike the other order bodies.
        {"lotSize", lotSize},
        {"stopLoss", "0"},
        {"orderType", utf8(orderType)},
        {"tradeType", utf8(tradeType)},
        {"exchangeId", json::toJson(exchangeId)},
        {"productType", utf8(productType)},
        {"ipAddress", utf8(state.publicIp)},
        {"deviceId", utf8(state.deviceId)},
        {"orderMethod", utf8(state.computerName)},
        {"referencePrice", referencePrice},
    };
    // The record names the order being changed, so that this write is tied to the same order as a
    // cancel or delete of that trade id.
    post<TradeExecuteModel>(writes::tradeUpdate(), std::move(body), context, std::move(done),
                            {.records = {writeRecords::order(tradeId)}, .words = words});
}

// Works like tradeCall, with the same price and stop-loss rules, but books the trade for the given
// userId and with the execution time exactly as the caller formatted it. The origin data still
// come from this machine's state.
void AllApiCallService::manualTradeCall(const Num& exchangeId, bool isStopLoss, std::int64_t lotSize,
                                        const QString& orderType, const QString& productType, double quotePrice,
                                        double enteredPrice, double lots, double referencePrice, double totalQuantity,
                                        const Num& symbolId, const QString& tradeType, const Num& userId,
                                        const QString& executionDateTime, QObject* context,
                                        Done<TradeExecuteModel> done, const WriteWords& words) {
    const MainState& state = core().state();
    ordered_json body = {
        {"userId", json::toJson(userId)},
        {"symbolId", json::toJson(symbolId)},
        {"quantity", lots},
        {"totalQuantity", totalQuantity},
        {"price", orderPrice(orderType, quotePrice, enteredPrice)},
        // Before the lot size here, the reverse of "trade/create".
        {"stopLoss", stopLoss(isStopLoss, enteredPrice)},
        {"lotSize", lotSize},
        {"orderType", utf8(orderType)},
        {"tradeType", utf8(tradeType)},
        {"exchangeId", json::toJson(exchangeId)},
        {"productType", utf8(productType)},
        {"ipAddress", utf8(state.publicIp)},
        {"deviceId", utf8(state.deviceId)},
        {"orderMethod", utf8(state.computerName)},
        {"executionDateTime", utf8(executionDateTime)},
        {"referencePrice", referencePrice},
    };
    post<TradeExecuteModel>(writes::manualTradeCreate(), std::move(body), context, std::move(done), {.words = words});
}

// Order type and product type are fixed at "market" and "longTerm", and the price goes out as
// given, without orderPrice and without a stopLoss key. Neither the state nor the own profile is
// read, so everything that varies in the body must come from the arguments.
void AllApiCallService::manualTradeFromSACall(const Num& userId, const Num& symbolId, const Num& exchangeId,
                                              double lots, double totalQuantity, double price, std::int64_t lotSize,
                                              const QString& tradeType, const QString& executionDateTime,
                                              std::int64_t brokerageChoice, const std::optional<QString>& displayTarget,
                                              double referencePrice, const QString& deviceId,
                                              const QString& orderMethod, const QString& ipAddress, QObject* context,
                                              Done<TradeExecuteModel> done, const WriteWords& words) {
    // The origin data are the ones typed in the window, not this machine's.
    ordered_json body = {
        {"userId", json::toJson(userId)},
        {"symbolId", json::toJson(symbolId)},
        {"quantity", lots},
        {"totalQuantity", totalQuantity},
        {"price", price},
        {"lotSize", lotSize},
        {"orderType", "market"},
        {"tradeType", utf8(tradeType)},
        {"exchangeId", json::toJson(exchangeId)},
        {"productType", "longTerm"},
        {"ipAddress", utf8(ipAddress)},
        {"deviceId", utf8(deviceId)},
        {"orderMethod", utf8(orderMethod)},
        {"executionDateTime", utf8(executionDateTime)},
        {"isBrokerageCalculatedOrNot", brokerageChoice},
    };
    // No target: the key is left out, not sent as null.
    if (displayTarget) body["manuallyTradeAddedFor"] = utf8(*displayTarget);
    // Added after the optional key because ordered_json appends new keys at the end:
    // referencePrice stays last whether or not a display target was given.
    body["referencePrice"] = referencePrice;
    // The one write in this file that sets logRequestBody; the other order bodies are posted
    // without it.
    post<TradeExecuteModel>(writes::manualTradeSuperAdminCreate(), std::move(body), context, std::move(done),
                            {.logRequestBody = true, .words = words});
}

void AllApiCallService::cancelTradeCall(const Num& tradeId, QObject* context, Done<CommonModel> done,
                                        const WriteWords& words) {
    // The double braces matter: nlohmann reads a list of key-value pairs as an object, here with
    // the single key tradeId. A single pair of braces would give a two-element array instead.
    post<CommonModel>(writes::tradeCancel(), {{"tradeId", json::toJson(tradeId)}}, context, std::move(done),
                      {.records = {writeRecords::order(tradeId)}, .words = words});
}

// Cancels the listed orders in one request. The body needs the own user id, which is why this call
// depends on the profile while the cancel of a single order doesn't.
void AllApiCallService::cancelAllTradeCall(const QStringList& tradeIds, QObject* context, Done<CommonModel> done,
                                           const WriteWords& words) {
    const auto& profile = core().state().ownProfile;
    // Without a profile nothing is posted. The done callback is handed to notSentWithoutProfile
    // together with the call it was meant for, and the return keeps it from being used again after
    // the move.
    if (!profile) {
        notSentWithoutProfile(writes::tradeCancelAll(), context, std::move(done));
        return;
    }
    // A profile that has no userId still lets the request go out, with null under that key. The
    // key tradeId is singular but carries the whole list.
    ordered_json body = {{"userId", json::orNull(profile->userId)}, {"tradeId", idTexts(tradeIds)}};
    post<CommonModel>(writes::tradeCancelAll(), std::move(body), context, std::move(done),
                      {.records = writeRecords::orders(tradeIds), .words = words});
}

// Sends the list under tradeId as cancelAllTradeCall does, but without a userId, so no profile is
// needed. The records cover each listed id, not just the first.
void AllApiCallService::tradeDeleteCall(const QStringList& tradeIds, QObject* context, Done<CommonModel> done,
                                        const WriteWords& words) {
    post<CommonModel>(writes::tradeDelete(), {{"tradeId", idTexts(tradeIds)}}, context, std::move(done),
                      {.records = writeRecords::orders(tradeIds), .words = words});
}

// The optional filters differ in how absence is sent: a missing orderType becomes null, while a
// missing tradeStatus or tradeTypeFilter becomes the empty text. All three ids use Empty::None
// here, unlike in the other lists below.
void AllApiCallService::getMyTradeListCall(const QString& endDate, const std::optional<Num>& exchangeId,
                                           std::int64_t page, const QString& startDate, const QString& status,
                                           const std::optional<Num>& symbolId, const QString& search,
                                           const std::optional<Num>& userId, QObject* context,
                                           Done<MyTradeListModel> done, std::optional<QString> orderType,
                                           std::optional<QString> tradeStatus, std::optional<QString> tradeTypeFilter) {
    // True for no status and for the exact text "all", and both send an empty tradeStatusFilter.
    // When it is false tradeStatus surely holds a value, which is what makes reading it in the
    // body below valid.
    const bool allStatuses = !tradeStatus || *tradeStatus == QLatin1String("all");
    ordered_json body = {
        {"status", utf8(status)},
        {"page", page},
        {"limit", MainState::sharedPageSize},
        {"search", utf8(search)},
        {"userId", idFor(userId, Empty::None)},
        {"symbolId", idFor(symbolId, Empty::None)},
        {"exchangeId", idFor(exchangeId, Empty::None)},
        {"startDate", utf8(startDate)},
        {"endDate", utf8(endDate)},
        {"orderTypeFilter", orderType ? ordered_json(utf8(*orderType)) : ordered_json(nullptr)},
        {"tradeStatusFilter", allStatuses ? std::string() : utf8(*tradeStatus)},
        {"tradeTypeFilter", tradeTypeFilter ? utf8(*tradeTypeFilter) : std::string()},
    };
    post<MyTradeListModel>(reads::trades(), std::move(body), context, std::move(done));
}

// Uses the same read as getRejectLogListCall and is told apart by the fixed status "deleted".
// There is no date range: both dates go out as empty texts.
void AllApiCallService::getTradesListByStatusCall(const std::optional<Num>& exchangeId, std::int64_t page,
                                                  const std::optional<Num>& symbolId, const std::optional<Num>& userId,
                                                  QObject* context, Done<RejectLogListModel> done) {
    ordered_json body = {
        {"page", page},
        {"limit", MainState::sharedPageSize},
        {"status", "deleted"},
        {"search", nullptr},
        {"userId", idFor(userId, Empty::MinusOneOrNone)},
        {"symbolId", idFor(symbolId, Empty::MinusOne)},
        {"exchangeId", idFor(exchangeId, Empty::MinusOne)},
        {"startDate", ""},
        {"endDate", ""},
    };
    post<RejectLogListModel>(reads::rejectedTrades(), std::move(body), context, std::move(done));
}

// Despite the name the caller can't choose a status; it goes out as null. The rows come back in
// the same reply model as the reject log.
void AllApiCallService::getManualTradesListByStatusCall(const std::optional<Num>& exchangeId, std::int64_t page,
                                                        const std::optional<Num>& symbolId,
                                                        const std::optional<Num>& userId, QObject* context,
                                                        Done<RejectLogListModel> done) {
    ordered_json body = {
        {"page", page},
        {"limit", MainState::sharedPageSize},
        {"status", nullptr},
        {"search", nullptr},
        {"userId", idFor(userId, Empty::MinusOneOrNone)},
        {"symbolId", idFor(symbolId, Empty::MinusOne)},
        {"exchangeId", idFor(exchangeId, Empty::MinusOne)},
        {"startDate", ""},
        {"endDate", ""},
    };
    post<RejectLogListModel>(reads::manualTrades(), std::move(body), context, std::move(done));
}

// The status depends on who asks. A super admin passing "deleted" gets that status and one passing
// none sends the empty text; for another user the argument is ignored and "rejected" is sent.
void AllApiCallService::getRejectLogListCall(const QString& endDate, const std::optional<Num>& exchangeId,
                                             std::int64_t page, const QString& startDate,
                                             const std::optional<Num>& symbolId, const std::optional<Num>& userId,
                                             QObject* context, Done<RejectLogListModel> done,
                                             std::optional<QString> status) {
    const auto& profile = core().state().ownProfile;
    // The role decides the status, so without a profile the request can't be built. The done
    // callback goes to noReply and nothing is posted.
    if (!profile) {
        noReply(context, std::move(done));
        return;
    }
    // Only a super admin picks the status; everyone else sees rejections only.
    const std::string shownStatus = isSuperAdmin(*profile) ? (status ? utf8(*status) : std::string()) : "rejected";
    ordered_json body = {
        {"page", page},
        {"limit", MainState::sharedPageSize},
        {"status", shownStatus},
        {"search", ""},
        {"userId", idFor(userId, Empty::MinusOneOrNone)},
        {"symbolId", idFor(symbolId, Empty::MinusOne)},
        {"exchangeId", idFor(exchangeId, Empty::MinusOne)},
        {"startDate", utf8(startDate)},
        {"endDate", utf8(endDate)},
    };
    post<RejectLogListModel>(reads::rejectedTrades(), std::move(body), context, std::move(done));
}

// Takes no dates or status; paging and the three ids are the only things a caller can vary. The
// sort fields are fixed, so successive pages are asked for in the same order.
void AllApiCallService::bulkTradeListCall(std::int64_t page, const std::optional<Num>& exchangeId,
                                          const std::optional<Num>& symbolId, const std::optional<Num>& userId,
                                          QObject* context, Done<BulkTradeModel> done) {
    ordered_json body = {
        {"page", page},
        {"limit", MainState::sharedPageSize},
        {"search", ""},
        {"exchangeId", idFor(exchangeId, Empty::MinusOne)},
        {"symbolId", idFor(symbolId, Empty::MinusOne)},
        {"userId", idFor(userId, Empty::MinusOneOrNone)},
        {"sortKey", "createdAt"},
        {"sortBy", -1},
    };
    post<BulkTradeModel>(reads::bulkTrades(), std::move(body), context, std::move(done));
}

// The userId uses Empty::MinusOne here, while the reject, manual and bulk lists use
// Empty::MinusOneOrNone for it. Keep the difference when sharing code between these bodies.
void AllApiCallService::tradeLogsListCall(std::int64_t page, const QString& endDate,
                                          const std::optional<Num>& exchangeId, const QString& startDate,
                                          const std::optional<Num>& symbolId, const std::optional<Num>& userId,
                                          QObject* context, Done<TradeLogsModel> done) {
    ordered_json body = {
        {"search", ""},
        {"exchangeId", idFor(exchangeId, Empty::MinusOne)},
        {"symbolId", idFor(symbolId, Empty::MinusOne)},
        {"userId", idFor(userId, Empty::MinusOne)},
        {"page", page},
        {"limit", MainState::sharedPageSize},
        {"startDate", utf8(startDate)},
        {"endDate", utf8(endDate)},
    };
    post<TradeLogsModel>(reads::tradeLogs(), std::move(body), context, std::move(done));
}
