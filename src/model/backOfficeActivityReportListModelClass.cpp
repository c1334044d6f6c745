/*
 * Maps a change-log row to and from JSON through a single compile-time table instead of a line of
 * code per field and direction. Each table row joins a key to a member pointer and picks how the
 * value is handled: kept as received, or taken as a flag, a date or a list. Reading and writing
 * both walk this table, so a row added there serves both. The array deduces its element type from
 * its rows, which works only while all the row helpers return the same type. Key order comes from
 * the table and not from the struct, where some members stand elsewhere.
 */
#include "model/backOfficeActivityReportListModelClass.h"

#include "model/KeyTable.h"

namespace backOfficeActivityReportListModelClass {

namespace {

namespace t = json::table;
using D = BackOfficeActivityData;

// In the order the server writes the keys, which is also the order they are written back in.
constexpr std::array fields{
    t::any("backOfficeLogId", &D::backOfficeLogId),
    t::any("oldStatus", &D::oldStatus),
    t::any("oldStatusValue", &D::oldStatusValue),
    t::any("updatedByUserName", &D::updatedByUserName),
    t::any("updatedByName", &D::updatedByName),
    t::any("updatedById", &D::updatedById),
    t::any("status", &D::status),
    t::any("statusValue", &D::statusValue),
    t::any("oldName", &D::oldName),
    t::any("name", &D::name),
    t::boolean("oldHighLowSLLimitPercentage", &D::oldHighLowSLLimitPercentage),
    t::boolean("highLowSLLimitPercentage", &D::highLowSLLimitPercentage),
    t::any("exchangeId", &D::exchangeId),
    t::any("exchangeName", &D::exchangeName),
    t::any("oldExchangeName", &D::oldExchangeName),
    t::any("oldExchangeId", &D::oldExchangeId),
    t::any("symbolId", &D::symbolId),
    t::any("symbolName", &D::symbolName),
    t::any("tradeAttribute", &D::tradeAttribute),
    t::any("oldTradeAttribute", &D::oldTradeAttribute),
    t::rawListOrEmptyText("orderType", &D::orderType),
    t::rawListOrEmptyText("oldOrderType", &D::oldOrderType),
    t::any("highLowBetweenTradeLimit", &D::highLowBetweenTradeLimit),
    t::any("oldHighLowBetweenTradeLimit", &D::oldHighLowBetweenTradeLimit),
    t::any("highLowBetweenTradeLimitValue", &D::highLowBetweenTradeLimitValue),
    t::any("oldHighLowBetweenTradeLimitValue", &D::oldHighLowBetweenTradeLimitValue),
    t::any("oddLotTrade", &D::oddLotTrade),
    t::any("oldOddLotTrade", &D::oldOddLotTrade),
    t::any("oddLotTradeValue", &D::oddLotTradeValue),
    t::any("oldOddLotTradeValue", &D::oldOddLotTradeValue),
    t::any("brokerageType", &D::brokerageType),
    t::any("brokerageTypeValue", &D::brokerageTypeValue),
    t::any("oldBrokerageType", &D::oldBrokerageType),
    t::any("oldBrokerageTypeValue", &D::oldBrokerageTypeValue),
    t::any("brokeragePrice", &D::brokeragePrice),
    t::any("oldBrokeragePrice", &D::oldBrokeragePrice),
    t::any("tradeMarginAmount", &D::tradeMarginAmount),
    t::any("oldTradeMarginAmount", &D::oldTradeMarginAmount),
    t::any("tradeMargin", &D::tradeMargin),
    t::any("oldTradeMargin", &D::oldTradeMargin),
    t::any("tradeSecond", &D::tradeSecond),
    t::any("oldTradeSecond", &D::oldTradeSecond),
    t::any("sequence", &D::sequence),
    t::any("oldSequence", &D::oldSequence),
    t::any("restrictAfterMarketOpenSLAndLimitMinutes", &D::restrictAfterMarketOpenSLAndLimitMinutes),
    t::any("oldRestrictAfterMarketOpenSLAndLimitMinutes", &D::oldRestrictAfterMarketOpenSLAndLimitMinutes),
    t::dateTime("expiryDate", &D::expiryDate),
    t::dateTime("oldExpiryDate", &D::oldExpiryDate),
    t::dateTime("cutDate", &D::cutDate),
    t::dateTime("oldCutDate", &D::oldCutDate),
    t::dateTime("closeDate", &D::closeDate),
    t::dateTime("oldCloseDate", &D::oldCloseDate),
    t::dateTime("launchDate", &D::launchDate),
    t::dateTime("oldLaunchDate", &D::oldLaunchDate),
    t::any("newPositionSquareOffTimeLimit", &D::newPositionSquareOffTimeLimit),
    t::any("oldNewPositionSquareOffTimeLimit", &D::oldNewPositionSquareOffTimeLimit),
    t::any("intervalTime", &D::intervalTime),
    t::any("oldIntervalTime", &D::oldIntervalTime),
    t::any("alertTotalQuantity", &D::alertTotalQuantity),
    t::any("oldAlertTotalQuantity", &D::oldAlertTotalQuantity),
    t::any("masterName", &D::masterName),
    t::any("oldMasterName", &D::oldMasterName),
    t::any("title", &D::title),
    t::any("oldTitle", &D::oldTitle),
    t::any("description", &D::description),
    t::any("oldDescription", &D::oldDescription),
    t::any("lotSize", &D::lotSize),
    t::any("oldLotSize", &D::oldLotSize),
    t::any("allowTrade", &D::allowTrade),
    t::any("oldAllowTrade", &D::oldAllowTrade),
    t::boolean("defaultInWatchlist", &D::defaultInWatchlist),
    t::boolean("oldDefaultInWatchlist", &D::oldDefaultInWatchlist),
    t::any("autoTickSize", &D::autoTickSize),
    t::any("oldAutoTickSize", &D::oldAutoTickSize),
    t::any("groupDefault", &D::groupDefault),
    t::any("oldGroupDefault", &D::oldGroupDefault),
    t::any("remark", &D::remark),
    t::any("oldRemark", &D::oldRemark),
    t::any("leverageId", &D::leverageId),
    t::any("oldLeverageId", &D::oldLeverageId),
    t::any("updatedBy", &D::updatedBy),
    t::any("logStatus", &D::logStatus),
    t::dateTime("createdAt", &D::createdAt),
    t::any("userName", &D::userName),
    t::any("naOfUser", &D::naOfUser),
    t::any("userId", &D::userId),
    t::any("groupId", &D::groupId),
    t::any("groupName", &D::groupName),
    t::any("quantityMax", &D::quantityMax),
    t::any("oldQuantityMax", &D::oldQuantityMax),
    t::any("lotMax", &D::lotMax),
    t::any("oldLotMax", &D::oldLotMax),
    t::any("breakQuantity", &D::breakQuantity),
    t::any("oldBreakQuantity", &D::oldBreakQuantity),
    t::any("breakUpLot", &D::breakUpLot),
    t::any("oldBreakUpLot", &D::oldBreakUpLot),
    t::any("allowTradeValue", &D::allowTradeValue),
    t::any("oldAllowTradeValue", &D::oldAllowTradeValue),
    t::any("autoTickSizeValue", &D::autoTickSizeValue),
    t::any("oldAutoTickSizeValue", &D::oldAutoTickSizeValue),
};
// Stops the build when a row is added or dropped without updating the count, or when a key appears
// twice. The count of 100 equals the number of data members in the struct, but the compiler does
// not link the two: a member added without a table row still compiles and is then neither read nor
// written. Nor do these checks compare a key with its member, so pairing "lotMax" with oldLotMax
// would pass. When adding a field, change the struct, the table and this number together, and
// check the pairing by eye.
static_assert(fields.size() == 100 && t::distinctKeys(fields));

// Built from the row count alone, so it follows the table when rows are added and needs no edit of
// its own. Being constexpr, it is worked out once at compile time and not for each row written.
constexpr auto writerOrder = t::tableOrder<fields.size()>();

}  // namespace

// The table decides everything here: a key it does not list never reaches the struct. To change
// how a field is read, change its row helper, and the member type with it, since the helper takes
// a pointer to that member.
BackOfficeActivityData BackOfficeActivityData::fromJson(const json::Object& o) { return t::read(o, fields); }

// Uses the same rows as fromJson, so the two directions cannot drift apart in their key names. The
// order is passed in separately from the rows, and its size is derived from theirs.
nlohmann::ordered_json BackOfficeActivityData::toJson() const { return t::write(*this, fields, writerOrder); }

}  // namespace backOfficeActivityReportListModelClass
