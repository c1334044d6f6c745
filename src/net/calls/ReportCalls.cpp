/*
 * Turns each report request into a JSON body and hands it to the service's post, along with an
 * endpoint from Reads.h, the caller's context and the done callback. Nothing is parsed or kept
 * here: the model type given to post names the reply that done receives. Bodies are ordered_json,
 * so the keys keep the order in which they are written. Some calls let the caller choose the page,
 * others fix it at 1, and total volume sends none. Ids go through idFor with an Empty rule or
 * through json::orNull, and that choice decides how -1 and a missing id are sent.
 */
#include <type_traits>

#include "model/accountSummaryNewListModelClass.h"
#include "model/alluserWiseProfitandLossModelClass.h"
#include "model/backOfficeActivityReportListModelClass.h"
#include "model/positionTrackListModelClass.h"
#include "model/sameIpListModelClass.h"
#include "model/settelementListModelClass.h"
#include "model/totalVolumeModelClass.h"
#include "model/tradeMarginListModelClass.h"
#include "model/userLogListModelClass.h"
#include "model/userWiseProfitLossSummaryModelClass.h"
#include "net/AllApiCallService.h"
#include "net/calls/BodyText.h"
#include "net/calls/IdRules.h"
#include "net/calls/Reads.h"

// The report lists: account and symbol-wise positions, profit and loss, settlement, position tracking,
// the change logs, trade margins, total volume and the same-address and same-device lists.

using bodyText::utf8;
using idRules::Empty;
using idRules::idFor;
using nlohmann::ordered_json;

// The service names these replies without their headers; they must stay the model files' own.
static_assert(std::is_same_v<AllApiCallService::UserWiseProfitLossSummaryModel,
                             userWiseProfitLossSummaryModelClass::UserWiseProfitLossSummaryModel>);
// Both all-user profit and loss calls, with and without dates, deliver this one model.
static_assert(std::is_same_v<AllApiCallService::AllUserWiseProfitAndLossModel,
                             alluserWiseProfitandLossModelClass::AllUserWiseProfitAndLossModel>);
static_assert(std::is_same_v<AllApiCallService::SettlementListModel, settelementListModelClass::SettlementListModel>);
static_assert(
    std::is_same_v<AllApiCallService::PositionTrackListModel, positionTrackListModelClass::PositionTrackListModel>);
static_assert(std::is_same_v<AllApiCallService::BackOfficeActivityReportListModel,
                             backOfficeActivityReportListModelClass::BackOfficeActivityReportListModel>);
static_assert(std::is_same_v<AllApiCallService::UserLogListModel, userLogListModelClass::UserLogListModel>);
static_assert(std::is_same_v<AllApiCallService::TotalVolumeModel, totalVolumeModelClass::TotalVolumeModel>);
// Four calls deliver this reply: same address and same device, each by user and by trade.
static_assert(std::is_same_v<AllApiCallService::SameIpListModel, sameIpListModelClass::SameIpListModel>);
// SettingsCalls.cpp checks the same name for its per-user margin list, so a change to this model
// affects the margin lists of both files.
static_assert(std::is_same_v<AllApiCallService::TradeMarginListModel, tradeMarginListModelClass::TradeMarginListModel>);

namespace {

// These lists come whole: no screen pages them.
constexpr std::int64_t reportWholeListLimit = 1000000;
// Sent with the page fixed at 1, so it bounds the whole reply: if there were 1,200 rows, the
// request would ask for 1,000 of them.
constexpr std::int64_t reportAllUserWiseLimit = 1000;
// The change logs do take a page from the caller, yet at this limit page 1 alone asks for up to
// ten million rows.
constexpr std::int64_t reportChangeLogLimit = 10000000;

// Gives the back-office log and the user log the same body, so a key changed here changes both
// requests. The sort is fixed, by createdAt with sortBy -1. A missing userId stays in the body as
// null instead of dropping the key.
ordered_json reportChangeLogBody(std::int64_t page, const QString& startDate, const QString& endDate,
                                 const QString& logStatus, const std::optional<Num>& userId) {
    // Every inner pair starts with a text, which is what makes nlohmann read the outer braces as
    // an object. One entry of another shape would turn the whole body into an array.
    return {
        {"logStatus", utf8(logStatus)},
        {"sortKey", "createdAt"},
        {"sortBy", -1},
        {"userId", json::orNull(userId)},
        {"page", page},
        {"limit", reportChangeLogLimit},
        {"startDate", utf8(startDate)},
        {"endDate", utf8(endDate)},
    };
}

// The four same-address and same-device calls share this body and differ only in their endpoint.
// None of them takes a page, so the page is fixed at 1 and the limit is set high enough to ask for
// the list in one go.
ordered_json reportSameUsersBody(const QString& search, const std::optional<Num>& userId) {
    return {
        {"page", 1},
        {"limit", reportWholeListLimit},
        {"search", utf8(search)},
        {"userId", json::orNull(userId)},
    };
}

}  // namespace

// The caller steps through this list by page, with MainState::sharedPageSize rows asked for each
// time. The user id follows a different Empty rule from the symbol and exchange ids, so the three
// are not interchangeable when a filter is left open.
void AllApiCallService::accountSummaryNewListCall(std::int64_t page, const QString& startDate, const QString& endDate,
                                                  const std::optional<Num>& exchangeId,
                                                  const std::optional<Num>& symbolId, const QString& productType,
                                                  const std::optional<Num>& userId, QObject* context,
                                                  Done<AccountSummaryNewListModel> done) {
    // There is no search argument, but the key is still sent, with an empty text.
    ordered_json body = {
        {"page", page},
        {"limit", MainState::sharedPageSize},
        {"search", ""},
        {"userId", idFor(userId, Empty::MinusOneOrNone)},
        {"symbolId", idFor(symbolId, Empty::MinusOne)},
        {"exchangeId", idFor(exchangeId, Empty::MinusOne)},
        {"startDate", utf8(startDate)},
        {"endDate", utf8(endDate)},
        {"productType", utf8(productType)},
    };
    // The body and the callback are moved into post, so neither may be used after this line.
    post<AccountSummaryNewListModel>(reads::accountSummary(), std::move(body), context, std::move(done));
}

// Takes the same arguments as accountSummaryNewListCall and delivers the same model, but from
// another endpoint. A field changed in that model for one of the two lists changes it for the
// other as well.
void AllApiCallService::symbolWisePositionListCall(std::int64_t page, const QString& startDate, const QString& endDate,
                                                   const std::optional<Num>& exchangeId,
                                                   const std::optional<Num>& symbolId, const QString& productType,
                                                   const std::optional<Num>& userId, QObject* context,
                                                   Done<AccountSummaryNewListModel> done) {
    ordered_json body = {
        {"page", page},
        {"limit", MainState::sharedPageSize},
        {"search", ""},
        {"userId", idFor(userId, Empty::MinusOneOrNone)},
        {"startDate", utf8(startDate)},
        {"endDate", utf8(endDate)},
        {"symbolId", idFor(symbolId, Empty::MinusOne)},
        {"exchangeId", idFor(exchangeId, Empty::MinusOne)},
        {"productType", utf8(productType)},
    };
    // This is the one report that asks post to log both the request and the reply; the rest of the
    // file leaves the options at their defaults.
    post<AccountSummaryNewListModel>(reads::symbolWisePositions(), std::move(body), context, std::move(done),
                                     {.logReplyBody = true, .logRequestBody = true});
}

// Asks for the summary in a single request, page 1 with a limit of 1,000,000, so the caller has no
// further pages to fetch. The user id is sent as given, or as null when there is none.
void AllApiCallService::userWiseProfitLossListCall(const std::optional<Num>& userId, QObject* context,
                                                   Done<UserWiseProfitLossSummaryModel> done) {
    ordered_json body = {
        {"page", 1},
        {"limit", reportWholeListLimit},
        {"search", ""},
        {"userId", json::orNull(userId)},
    };
    post<UserWiseProfitLossSummaryModel>(reads::userProfitLoss(), std::move(body), context, std::move(done));
}

// The undated form: its body has no date keys at all. It shares its endpoint and its reply model
// with userWiseProfitLossListCallNewWithDates, so the body alone tells the two requests apart.
void AllApiCallService::userWiseProfitLossListCallNew(const std::optional<Num>& userId, QObject* context,
                                                      Done<AllUserWiseProfitAndLossModel> done) {
    ordered_json body = {
        {"page", 1},
        {"limit", reportAllUserWiseLimit},
        {"search", ""},
        {"userId", json::orNull(userId)},
    };
    post<AllUserWiseProfitAndLossModel>(reads::allUsersProfitLoss(), std::move(body), context, std::move(done));
}

void AllApiCallService::userWiseProfitLossListCallNewWithDates(const std::optional<Num>& userId,
                                                               const QString& startDate, const QString& endDate,
                                                               QObject* context,
                                                               Done<AllUserWiseProfitAndLossModel> done) {
    // Both date keys are present even when their texts are empty, which is not the same request as
    // the undated form that omits them. Keep the other keys in step with
    // userWiseProfitLossListCallNew.
    ordered_json body = {
        {"page", 1},
        {"limit", reportAllUserWiseLimit},
        {"search", ""},
        {"userId", json::orNull(userId)},
        {"startDate", utf8(startDate)},
        {"endDate", utf8(endDate)},
    };
    post<AllUserWiseProfitAndLossModel>(reads::allUsersProfitLoss(), std::move(body), context, std::move(done));
}

// Here userId stands after done, while the other calls in this file end with context and done.
// Mind the order when adding arguments or copying a call.
void AllApiCallService::settelementListCall(const QString& startDate, const QString& endDate, QObject* context,
                                            Done<SettlementListModel> done, std::optional<Num> userId) {
    // The caller cannot choose a page, so the request covers the first MainState::sharedPageSize
    // rows between the two dates.
    ordered_json body = {
        {"page", 1},
        {"limit", MainState::sharedPageSize},
        {"startDate", utf8(startDate)},
        {"endDate", utf8(endDate)},
        {"userId", json::orNull(userId)},
    };
    post<SettlementListModel>(reads::settlements(), std::move(body), context, std::move(done));
}

// Takes an end date and no start date. All three ids use the same Empty rule here, unlike in
// accountSummaryNewListCall, where the symbol and the exchange have a rule of their own.
void AllApiCallService::positionTrackingListCall(std::int64_t page, const QString& endDate,
                                                 const std::optional<Num>& exchangeId,
                                                 const std::optional<Num>& symbolId, const std::optional<Num>& userId,
                                                 QObject* context, Done<PositionTrackListModel> done) {
    // The search goes as JSON null, where the account and symbol-wise lists send an empty text. A
    // JSON reader sees two different values, so do not swap one for the other as a tidy-up.
    ordered_json body = {
        {"page", page},
        {"limit", MainState::sharedPageSize},
        {"search", nullptr},
        {"userId", idFor(userId, Empty::MinusOneOrNone)},
        {"symbolId", idFor(symbolId, Empty::MinusOneOrNone)},
        {"exchangeId", idFor(exchangeId, Empty::MinusOneOrNone)},
        {"endDate", utf8(endDate)},
    };
    post<PositionTrackListModel>(reads::positionTracking(), std::move(body), context, std::move(done));
}

// The status and the dates are passed on as the caller wrote them, with no check or reformatting
// on the way.
void AllApiCallService::backOfficeActivityReportListCall(std::int64_t page, const QString& startDate,
                                                         const QString& endDate, const QString& logStatus,
                                                         const std::optional<Num>& userId, QObject* context,
                                                         Done<BackOfficeActivityReportListModel> done) {
    post<BackOfficeActivityReportListModel>(reads::backOfficeLog(),
                                            reportChangeLogBody(page, startDate, endDate, logStatus, userId), context,
                                            std::move(done));
}

// Differs from backOfficeActivityReportListCall only in its endpoint and reply model, so any new
// key in the shared body has to suit both endpoints.
void AllApiCallService::userLogsListCall(std::int64_t page, const QString& startDate, const QString& endDate,
                                         const QString& logStatus, const std::optional<Num>& userId, QObject* context,
                                         Done<UserLogListModel> done) {
    post<UserLogListModel>(reads::userLogs(), reportChangeLogBody(page, startDate, endDate, logStatus, userId), context,
                           std::move(done));
}

// The exchange comes before the page in the arguments. It goes through orNull instead of idFor, so
// an id of -1 is sent as -1 and only a missing one becomes null.
void AllApiCallService::tradeMarginListCall(const std::optional<Num>& exchangeId, std::int64_t page,
                                            const QString& search, QObject* context, Done<TradeMarginListModel> done) {
    ordered_json body = {
        {"page", page}, {"limit", MainState::sharedPageSize},     {"search", utf8(search)}, {"sortKey", "createdAt"},
        {"sortBy", -1}, {"exchangeId", json::orNull(exchangeId)},
    };
    post<TradeMarginListModel>(reads::tradeMargins(), std::move(body), context, std::move(done));
}

void AllApiCallService::totalVolumeCall(const std::optional<Num>& exchangeId, QObject* context,
                                        Done<TotalVolumeModel> done) {
    // The double braces matter: the inner pair makes this an object with one key. With a single
    // pair of braces nlohmann would build an array holding the text "exchangeId" and the id.
    ordered_json body = {{"exchangeId", idFor(exchangeId, Empty::MinusOneOrNone)}};
    post<TotalVolumeModel>(reads::totalVolume(), std::move(body), context, std::move(done));
}

// The search text and the user id both narrow the list; a missing user is sent as null.
void AllApiCallService::sameIPListCall(const QString& search, const std::optional<Num>& userId, QObject* context,
                                       Done<SameIpListModel> done) {
    post<SameIpListModel>(reads::sameIpUsers(), reportSameUsersBody(search, userId), context, std::move(done));
}

// The two by-trade paths begin with "/", and still land under the REST base like every other path.
void AllApiCallService::sameIPByTradeListCall(const QString& search, const std::optional<Num>& userId, QObject* context,
                                              Done<SameIpListModel> done) {
    post<SameIpListModel>(reads::sameIpTrades(), reportSameUsersBody(search, userId), context, std::move(done));
}

// The device lists reuse the same-address model, so SameIpListModel has to fit the replies of both
// kinds.
void AllApiCallService::sameDeviceIdListCall(const QString& search, const std::optional<Num>& userId, QObject* context,
                                             Done<SameIpListModel> done) {
    post<SameIpListModel>(reads::sameDeviceUsers(), reportSameUsersBody(search, userId), context, std::move(done));
}

// Sends exactly what sameDeviceIdListCall sends for the same arguments; the endpoint alone makes
// it the by-trade list.
void AllApiCallService::sameDeviceIdByTradeListCall(const QString& search, const std::optional<Num>& userId,
                                                    QObject* context, Done<SameIpListModel> done) {
    post<SameIpListModel>(reads::sameDeviceTrades(), reportSameUsersBody(search, userId), context, std::move(done));
}
