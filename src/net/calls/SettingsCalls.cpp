/*
 * Loads and changes the trading settings held for one user: each method builds a JSON body and
 * posts it to an endpoint from Reads.h or Writes.h. The lists deliver their own models, while the
 * writes deliver a plain CommonModel. The four updates take a list of row ids, so one request
 * gives the same values to many rows, and addCreditCall adds a single ledger entry. Only
 * getScriptQuantityListCall depends on shared state: it reads the own profile, which the settings
 * and logout calls clear, and sends no request while that is empty.
 */
#include <QLoggingCategory>
#include <type_traits>

#include "core/WritesInFlight.h"
#include "model/creditListModelClass.h"
#include "model/groupListModelClass.h"
#include "model/groupSettingListModelClass.h"
#include "model/quantitySettingListMmodelClass.h"
#include "model/scriptQuantityModelClass.h"
#include "model/tradeMarginListModelClass.h"
#include "model/userwiseBrokerageListModelClass.h"
#include "net/AllApiCallService.h"
#include "net/calls/BodyText.h"
#include "net/calls/IdRules.h"
#include "net/calls/Reads.h"
#include "net/calls/Writes.h"

// One user's trading settings: brokerage by exchange and by symbol, open exchanges, groups, quantity
// limits, symbol margins and the credit ledger.

Q_DECLARE_LOGGING_CATEGORY(accountsLog)

using bodyText::utf8;
using idRules::Empty;
using idRules::idFor;
using nlohmann::ordered_json;

// These checks stop the build if a reply name used by the service no longer means the class in the
// model's own header.
static_assert(std::is_same_v<AllApiCallService::UserWiseBrokerageListModel,
                             userwiseBrokerageListModelClass::UserWiseBrokerageListModel>);
static_assert(std::is_same_v<AllApiCallService::CreditListModel, creditListModelClass::CreditListModel>);
// The margin list in ReportCalls.cpp delivers this model too, so changing it affects both.
static_assert(std::is_same_v<AllApiCallService::TradeMarginListModel, tradeMarginListModelClass::TradeMarginListModel>);
static_assert(std::is_same_v<AllApiCallService::GroupListModel, groupListModelClass::GroupListModel>);
static_assert(
    std::is_same_v<AllApiCallService::GroupSettingListModel, groupSettingListModelClass::GroupSettingListModel>);
static_assert(std::is_same_v<AllApiCallService::ScriptQuantityModel, scriptQuantityModelClass::ScriptQuantityModel>);
static_assert(std::is_same_v<AllApiCallService::QuantitySettingListModel,
                             quantitySettingListMmodelClass::QuantitySettingListModel>);

namespace {

// The ticked rows' ids, as numbers.
ordered_json settingsIdList(const std::vector<Num>& ids) { return json::rangeToJson(ids); }

// A Super Admin or an Admin sees a group's own rows; everyone else the user's copies of them.
bool seesGroupRows(const myUserListModelClass::UserData& profile) {
    // A profile without a role counts as neither of the two, so its owner gets the user's copies.
    if (!profile.role) return false;
    // Whole numbers as small as these are exact in a double, so comparing with == is reliable: a
    // role of 2 gives true, a role of 3 gives false.
    const double role = profile.role->toDouble();
    return role == 1.0 || role == 2.0;
}

}  // namespace

// The exchange goes through idFor, which treats -1, the "ALL" choice, as no particular exchange
// instead of sending the number itself.
void AllApiCallService::exchangeWiseBrokerageListCall(const std::optional<Num>& exchangeId, const QString& search,
                                                      const Num& userId, QObject* context,
                                                      Done<UserWiseBrokerageListModel> done) {
    // With the page fixed at 1, the limit of 1,000,000 is what makes this the whole list.
    ordered_json body = {
        {"page", 1},
        {"limit", 1000000},
        {"search", utf8(search)},
        {"userId", json::toJson(userId)},
        {"exchangeId", idFor(exchangeId, Empty::MinusOne)},
    };
    post<UserWiseBrokerageListModel>(reads::exchangeBrokerages(), std::move(body), context, std::move(done));
}

// Shares its reply model with exchangeWiseBrokerageListCall, but also sends a brokerage type and a
// sort order.
void AllApiCallService::symbolWiseBrokerageListCall(const std::optional<Num>& exchangeId, const QString& search,
                                                    const QString& brokerageType, const Num& userId, QObject* context,
                                                    Done<UserWiseBrokerageListModel> done) {
    // Unlike the exchange-wise list, "ALL" goes as -1 itself.
    ordered_json body = {
        {"page", 1},
        {"limit", 1000000},
        {"search", utf8(search)},
        {"sortKey", "createdAt"},
        {"brokerageType", utf8(brokerageType)},
        {"sortBy", -1},
        {"userId", json::toJson(userId)},
        {"exchangeId", json::orNull(exchangeId)},
    };
    post<UserWiseBrokerageListModel>(reads::symbolBrokerages(), std::move(body), context, std::move(done));
}

// The brokerage type is optional and comes after done. When it is absent the key is still sent,
// with an empty text, so the body has the same keys either way.
void AllApiCallService::getExchangeListUserWiseCall(const Num& userId, QObject* context, Done<ExchangeListModel> done,
                                                    std::optional<QString> brokerageType) {
    ordered_json body = {
        {"page", 1},
        {"limit", 10000000},
        {"search", ""},
        {"sortKey", "createdAt"},
        {"sortBy", -1},
        {"userId", json::toJson(userId)},
        {"brokerageType", utf8(brokerageType.value_or(QString()))},
    };
    post<ExchangeListModel>(reads::userExchanges(), std::move(body), context, std::move(done));
}

// Both ids are optional filters, and a missing one is sent as null. There is no page argument, so
// the request covers the first MainState::sharedPageSize groups.
void AllApiCallService::getGroupListCall(const std::optional<Num>& exchangeId, const std::optional<Num>& userId,
                                         QObject* context, Done<GroupListModel> done) {
    ordered_json body = {
        {"page", 1},
        {"limit", MainState::sharedPageSize},
        {"search", ""},
        {"exchangeId", json::orNull(exchangeId)},
        {"sortKey", "createdAt"},
        {"sortBy", -1},
        {"userId", json::orNull(userId)},
    };
    // The dump has to come before post, because the next line moves the body away. qCDebug builds
    // the text only when the category is enabled, and noquote keeps Qt from escaping the quotes
    // inside the JSON.
    qCDebug(accountsLog).noquote() << "group/list" << QString::fromStdString(body.dump());
    post<GroupListModel>(reads::groups(), std::move(body), context, std::move(done));
}

// The user is the only filter: the group id and the search are both sent as null, so the request
// is not narrowed to one group.
void AllApiCallService::groupSettingListCall(const Num& userId, QObject* context, Done<GroupSettingListModel> done) {
    ordered_json body = {
        {"page", 1},
        {"limit", MainState::sharedPageSize},
        {"search", nullptr},
        {"sortKey", "createdAt"},
        {"sortBy", -1},
        {"groupId", nullptr},
        {"userId", json::toJson(userId)},
    };
    post<GroupSettingListModel>(reads::groupSettings(), std::move(body), context, std::move(done));
}

// Loads the quantity limits of one group, page by page. The role in the own profile picks the
// endpoint, so the profile must be loaded first; the body is the same for both endpoints.
void AllApiCallService::getScriptQuantityListCall(const QString& groupId, std::int64_t page,
                                                  const std::optional<Num>& userId, QObject* context,
                                                  Done<ScriptQuantityModel> done) {
    const auto& profile = core().state().ownProfile;
    if (!profile) {
        // Without a profile the role is unknown and no endpoint can be chosen, so the call ends
        // through noReply. The return is essential: going on would dereference the empty profile
        // and use a callback that has already been moved.
        noReply(context, std::move(done));
        return;
    }
    // The own profile decides here, not the userId argument: an own role of 1 reads the group's
    // rows even when the id of another user is passed.
    const Call& call = seesGroupRows(*profile) ? reads::groupQuantities() : reads::userQuantities();
    ordered_json body = {
        {"page", page},
        {"limit", MainState::sharedPageSize},
        {"search", ""},
        {"sortKey", "createdAt"},
        {"sortBy", -1},
        {"userId", idFor(userId, Empty::None)},
        {"groupId", utf8(groupId)},
    };
    post<ScriptQuantityModel>(call, std::move(body), context, std::move(done));
}

// Reads the user's copies whatever the own role is, so unlike getScriptQuantityListCall it works
// without a loaded profile. It also takes a search text and asks for up to 100,000 rows at once
// instead of paging.
void AllApiCallService::quantitySettingListCall(const QString& groupId, const QString& search, const Num& userId,
                                                QObject* context, Done<QuantitySettingListModel> done) {
    ordered_json body = {
        {"page", 1},
        {"limit", 100000},
        {"search", utf8(search)},
        {"sortKey", "createdAt"},
        {"sortBy", -1},
        {"userId", json::toJson(userId)},
        {"groupId", utf8(groupId)},
    };
    post<QuantitySettingListModel>(reads::userQuantities(), std::move(body), context, std::move(done));
}

// The caller chooses the page, but the limit is 100,000 rather than the shared page size, so page
// 1 alone asks for up to 100,000 rows.
void AllApiCallService::userTradeMarginListCall(const std::optional<Num>& exchangeId, std::int64_t page,
                                                const QString& search, const Num& userId, QObject* context,
                                                Done<TradeMarginListModel> done) {
    ordered_json body = {
        {"userId", json::toJson(userId)},
        {"page", page},
        {"limit", 100000},
        {"search", utf8(search)},
        {"sortKey", "createdAt"},
        {"sortBy", -1},
        // "ALL" goes as -1 itself.
        {"exchangeId", json::orNull(exchangeId)},
    };
    post<TradeMarginListModel>(reads::userTradeMargins(), std::move(body), context, std::move(done));
}

void AllApiCallService::getCreditListCall(const Num& userId, QObject* context, Done<CreditListModel> done) {
    // The double braces build an object with the single key userId; one pair fewer would make it
    // an array.
    post<CreditListModel>(reads::credits(), {{"userId", json::toJson(userId)}}, context, std::move(done));
}

// Sets both brokerage amounts on every listed row. The symbol-wise amount comes before the
// turnover-wise one, and as both are texts, swapping them would still compile.
void AllApiCallService::updateExchangeWiseBrkCall(const std::vector<Num>& userWiseExchangeIds,
                                                  const QString& symbolWiseAmount, const QString& turnoverWiseBrokerage,
                                                  const Num& userId, QObject* context, Done<CommonModel> done) {
    // Both amounts are always in the body, as text, so an amount left empty by the caller is sent
    // as an empty text and not left out. Any check that they are numbers belongs before this call.
    ordered_json body = {
        {"userWiseExchangeId", settingsIdList(userWiseExchangeIds)},
        {"userId", json::toJson(userId)},
        {"brokerageTurnoverwise", utf8(turnoverWiseBrokerage)},
        {"brokerageSymbolwiseAmount", utf8(symbolWiseAmount)},
    };
    post<CommonModel>(writes::exchangeBrokerage(), std::move(body), context, std::move(done));
}

// Gives every listed symbol row the same price and type. The price precedes the type in the
// arguments, and the compiler cannot catch a mix-up because both are texts.
void AllApiCallService::updateSymbolWiseBrkCall(const std::vector<Num>& userWiseBrokerageIds, const QString& price,
                                                const QString& brokerageType, const Num& userId, QObject* context,
                                                Done<CommonModel> done) {
    ordered_json body = {
        {"userWiseBrokerageId", settingsIdList(userWiseBrokerageIds)},
        {"userId", json::toJson(userId)},
        {"brokerageType", utf8(brokerageType)},
        {"brokeragePrice", utf8(price)},
    };
    post<CommonModel>(writes::symbolBrokerage(), std::move(body), context, std::move(done));
}

// The four limits are all texts and arrive as break quantity, break lot, maximum lot and maximum
// quantity, while the body lists the maximums first. Match them by name, not by position, when
// editing either side.
void AllApiCallService::updateQuantityCall(const QStringList& userWiseGroupDataAssociationIds,
                                           const QString& breakQuantity, const QString& breakUpLot,
                                           const QString& lotMax, const QString& quantityMax, const Num& userId,
                                           QObject* context, Done<CommonModel> done) {
    // These row ids arrive as texts and go through idTexts, while the other updates pass numbers
    // through settingsIdList. The status is always sent as 1, as the caller has no say in it.
    ordered_json body = {
        {"userWiseGroupDataAssociationId", idRules::idTexts(userWiseGroupDataAssociationIds)},
        {"userId", json::toJson(userId)},
        {"quantityMax", utf8(quantityMax)},
        {"lotMax", utf8(lotMax)},
        {"breakQuantity", utf8(breakQuantity)},
        {"breakUpLot", utf8(breakUpLot)},
        {"status", 1},
    };
    post<CommonModel>(writes::quantitySettings(), std::move(body), context, std::move(done));
}

// Applies one margin to every listed symbol row. The margin, the amount and the type are each
// optional, but their keys are always sent.
void AllApiCallService::updateTaradeMargin(const std::optional<std::int64_t>& marginType,
                                           const std::vector<Num>& userWiseSymbolMarginIds,
                                           const std::optional<Num>& tradeMargin,
                                           const std::optional<Num>& tradeMarginAmount, const Num& userId,
                                           QObject* context, Done<CommonModel> done) {
    // A missing margin or amount is sent as 0, not null: a margin of 5 without an amount goes out
    // as 5 and 0. A missing margin type, by contrast, is sent as null.
    ordered_json body = {
        {"userWiseSymbolMarginId", settingsIdList(userWiseSymbolMarginIds)},
        {"userId", json::toJson(userId)},
        {"tradeMargin", json::toJson(tradeMargin.value_or(Num::integer(0)))},
        {"tradeMarginAmount", json::toJson(tradeMarginAmount.value_or(Num::integer(0)))},
        {"marginType", json::orNull(marginType)},
    };
    post<CommonModel>(writes::tradeMargin(), std::move(body), context, std::move(done));
}

// Adds one entry to the user's credit ledger. The amount, comment and transaction type are
// neighbouring texts, so check their order at each call.
void AllApiCallService::addCreditCall(const QString& amount, const QString& comment, const QString& transactionType,
                                      const Num& userId, QObject* context, Done<CommonModel> done) {
    // The type is "credit" for every entry, and whatever kind the caller chose travels separately
    // in transactionType.
    ordered_json body = {
        {"userId", json::toJson(userId)},           {"amount", utf8(amount)},   {"type", "credit"},
        {"transactionType", utf8(transactionType)}, {"comment", utf8(comment)},
    };
    // This is the only write in the file that passes records in its options, naming the user whose
    // ledger it changes. Keep that id the same as the userId in the body.
    post<CommonModel>(writes::addCredit(), std::move(body), context, std::move(done),
                      {.records = {writeRecords::user(userId)}});
}
