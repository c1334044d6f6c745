/*
 * Turns the server constants into option lists the screens can show directly, and writes them back
 * to JSON. ConstantData::fromJson reads each list through the option types' own readers, then
 * passes it through one of three routes: "ALL" put in front, unwanted names taken out, or left as
 * it came. toJson writes the adjusted lists, not the server's originals, so the two directions are
 * not exact inverses.
 */
#include "model/constantModelClass.h"

#include <vector>

namespace constantModelClass {

using json::listToJson;
using json::orNull;
using nlohmann::ordered_json;

namespace {

// Serves both as the name put in front of filter lists and as the name removed from others, so the
// two uses cannot drift apart.
const QString kAll = QStringLiteral("ALL");
const QString kHtml = QStringLiteral("HTML");

template <class R>
std::vector<R> allFirst(std::vector<R> rows, const R& all) {
    // Nothing checks for an existing "ALL": [A, B] becomes [ALL, A, B], an empty list becomes
    // [ALL], and [ALL, A] becomes [ALL, ALL, A].
    rows.insert(rows.begin(), all);
    return rows;
}

template <class R>
std::vector<R> withoutNamed(std::vector<R> rows, const QString& name) {
    // Compares the name, not the whole row, because Type's equality looks at ids alone. The match
    // is exact and case-sensitive, removes duplicates of the name too, and keeps rows that have no
    // name. The remaining rows keep their order.
    std::erase_if(rows, [&](const R& row) { return row.name == name; });
    return rows;
}

}  // namespace

Type Type::fromJson(const json::Object& o) { return {o.text("name"), o.text("id")}; }

ordered_json Type::toJson() const { return {{"name", orNull(name)}, {"id", orNull(id)}}; }

// Same two keys as Type, but the id takes the integer reader. Choosing the other option type for a
// list changes how its ids are read and also how its options compare.
AddMaster AddMaster::fromJson(const json::Object& o) { return {o.text("name"), o.integer("id")}; }

ordered_json AddMaster::toJson() const { return {{"name", orNull(name)}, {"id", orNull(id)}}; }

RoleDatum RoleDatum::fromJson(const json::Object& o) {
    // Filled by position: status and roleId share a type, as do the two dates, so a swapped pair
    // would compile unnoticed. The two numbers use the strict reader, unlike settingId below.
    return {o.number("status"), o.number("roleId"), o.text("name"), o.dateTime("createdAt"), o.dateTime("updatedAt")};
}

ordered_json RoleDatum::toJson() const {
    return {{"status", orNull(status)},
            {"roleId", orNull(roleId)},
            {"name", orNull(name)},
            {"createdAt", orNull(createdAt)},
            {"updatedAt", orNull(updatedAt)}};
}

SettingData SettingData::fromJson(const json::Object& o) {
    // The two texts surround the id in declaration order; exchanging them would compile and show
    // the wrong text.
    return {o.text("banMessage"), o.lenientNumber("settingId"), o.text("rulesAndRegulations"), o.integer("status")};
}

ordered_json SettingData::toJson() const {
    return {{"banMessage", orNull(banMessage)},
            {"settingId", orNull(settingId)},
            {"rulesAndRegulations", orNull(rulesAndRegulations)},
            {"status", orNull(status)}};
}

ConstantData ConstantData::fromJson(const json::Object& o) {
    // The id is present but empty, not absent: Type compares ids, and an absent id would not equal
    // an empty one.
    const Type allType{kAll, QString()};
    // This entry has no id, so it is written with a null id, and code that reads the id of a
    // chosen option must allow for an empty one.
    const AddMaster allMaster{kAll, std::nullopt};
    auto types = [&](std::string_view key) { return allFirst(o.list<Type>(key), allType); };
    auto masters = [&](std::string_view key) { return allFirst(o.list<AddMaster>(key), allMaster); };

    ConstantData c;
    // These options are plain strings with no id, so the bare name goes in front instead of an
    // option struct.
    c.tradeAttribute = allFirst(o.textList("tradeAttribute"), kAll);
    c.allowTrade = masters("allowTrade");
    c.symbolStatus = masters("symbolStatus");
    c.tradeTimingBy = masters("tradeTimingBy");
    c.orderType = types("orderType");
    c.tradeType = types("tradeType");
    c.productType = types("productType");
    c.highLowBetweenTradeLimit = masters("highLowBetweenTradeLimit");
    c.oddLotTrade = masters("oddLotTrade");
    c.autoLotTrade = masters("autoLotTrade");
    c.exchangeStatus = masters("exchangeStatus");
    c.brockerageType = types("brockerageType");
    c.autoTickSize = masters("autoTickSize");
    c.weekDays = masters("weekDays");
    c.cmpOrder = masters("cmpOrder");
    c.manualOrder = masters("manualOrder");
    c.addMaster = masters("addMaster");
    c.modifyOrder = masters("modifyOrder");
    c.autoSquareOff = masters("autoSquareOff");
    c.lotWise = masters("lotWise");
    c.allPositionClose = masters("allPositionClose");
    c.intraday = masters("intraday");
    // Left as it came: the create-user form defaults to the first entry, and an "ALL" in front
    // would take that place.
    c.leverageList = o.list<AddMaster>("leverageList");
    c.status = masters("status");
    c.userFilterType = o.list<AddMaster>("userFilterType");
    // Bill generation offers only real bill forms; the server's "ALL" and "HTML" are not among them.
    c.billType = withoutNamed(withoutNamed(o.list<AddMaster>("billType"), kAll), kHtml);
    c.orderTypeFilter = types("orderTypeFilter");
    c.tradeTypeFilter = types("tradeTypeFilter");
    c.serverName = o.text("serverName");
    // This filter list gets no "ALL" here, unlike the order, trade and rejected-trade filters, so
    // a screen using it sees just what the server sent.
    c.tradeStatusFilter = o.list<Type>("tradeStatusFilter");
    c.manuallyTradeAddedFor = o.list<Type>("manuallyTradeAddedFor");
    c.productTypeForAccount = o.list<Type>("productTypeForAccount");
    c.roleData = o.list<RoleDatum>("roleData");
    c.settingData = o.record<SettingData>("settingData");
    c.instrumentType = o.list<Type>("instrumentType");
    // The activity report must always filter by one log type.
    c.userLogFilter = withoutNamed(o.list<Type>("userLogFilter"), kAll);
    c.rejectedTradeStatusFilter = types("rejectedTradeStatusFilter");
    c.announcementBroadcastChannel = o.text("announcementBroadcastChannel");
    c.announcementBroadcastMasterChannel = o.text("announcementBroadcastMasterChannel");
    c.announcementBroadcastClientChannel = o.text("announcementBroadcastClientChannel");
    c.historicalIntervalArray = o.list<Type>("historicalIntervalArray");
    c.marginType = o.list<AddMaster>("marginType");
    // Takes the strict number reader, so it accepts a JSON number only.
    c.superAdminId = o.number("superAdminId");
    c.allowChatWithSuperAdmin = o.boolean("allowChatWithSuperAdmin");
    c.superAdminUserName = o.text("superAdminUserName");
    c.socketIoToken = o.text("socketIoToken");
    c.backOfficeLogFilter = types("backOfficeLogFilter");
    // Nothing uses the transaction types, but a malformed list still means a malformed reply.
    (void)o.list<Type>("transactionType");
    return c;
}

// The key order follows the assignments below and differs from the reading order in places, for
// example serverName and roleData come before the order filters. The transaction types checked by
// the reader leave no trace here.
ordered_json ConstantData::toJson() const {
    ordered_json out = ordered_json::object();
    // Includes the added "ALL": two server values go out as three entries, and reading those back
    // gives four.
    out["tradeAttribute"] = listToJson(tradeAttribute);
    out["allowTrade"] = listToJson(allowTrade);
    out["symbolStatus"] = listToJson(symbolStatus);
    out["tradeTimingBy"] = listToJson(tradeTimingBy);
    out["orderType"] = listToJson(orderType);
    out["tradeType"] = listToJson(tradeType);
    out["productType"] = listToJson(productType);
    out["highLowBetweenTradeLimit"] = listToJson(highLowBetweenTradeLimit);
    out["oddLotTrade"] = listToJson(oddLotTrade);
    out["autoLotTrade"] = listToJson(autoLotTrade);
    out["exchangeStatus"] = listToJson(exchangeStatus);
    out["brockerageType"] = listToJson(brockerageType);
    out["autoTickSize"] = listToJson(autoTickSize);
    out["weekDays"] = listToJson(weekDays);
    out["cmpOrder"] = listToJson(cmpOrder);
    out["manualOrder"] = listToJson(manualOrder);
    out["addMaster"] = listToJson(addMaster);
    out["modifyOrder"] = listToJson(modifyOrder);
    out["autoSquareOff"] = listToJson(autoSquareOff);
    out["lotWise"] = listToJson(lotWise);
    out["allPositionClose"] = listToJson(allPositionClose);
    out["intraday"] = listToJson(intraday);
    out["leverageList"] = listToJson(leverageList);
    out["status"] = listToJson(status);
    out["userFilterType"] = listToJson(userFilterType);
    out["serverName"] = orNull(serverName);
    out["roleData"] = listToJson(roleData);
    out["orderTypeFilter"] = listToJson(orderTypeFilter);
    out["tradeTypeFilter"] = listToJson(tradeTypeFilter);
    out["settingData"] = orNull(settingData);
    out["tradeStatusFilter"] = listToJson(tradeStatusFilter);
    out["manuallyTradeAddedFor"] = listToJson(manuallyTradeAddedFor);
    out["productTypeForAccount"] = listToJson(productTypeForAccount);
    out["instrumentType"] = listToJson(instrumentType);
    out["userLogFilter"] = listToJson(userLogFilter);
    out["rejectedTradeStatusFilter"] = listToJson(rejectedTradeStatusFilter);
    // Written after the reader's filtering, so "ALL" and "HTML" are already gone and reading this
    // list back leaves it unchanged.
    out["billType"] = listToJson(billType);
    out["announcementBroadcastChannel"] = orNull(announcementBroadcastChannel);
    out["announcementBroadcastMasterChannel"] = orNull(announcementBroadcastMasterChannel);
    out["announcementBroadcastClientChannel"] = orNull(announcementBroadcastClientChannel);
    out["historicalIntervalArray"] = listToJson(historicalIntervalArray);
    out["superAdminId"] = orNull(superAdminId);
    out["allowChatWithSuperAdmin"] = orNull(allowChatWithSuperAdmin);
    out["superAdminUserName"] = orNull(superAdminUserName);
    out["socketIoToken"] = orNull(socketIoToken);
    out["backOfficeLogFilter"] = listToJson(backOfficeLogFilter);
    return out;
}

}  // namespace constantModelClass
