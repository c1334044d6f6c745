/*
 * Converts a user change log entry to and from JSON through one constexpr table instead of
 * hand-written code per field. Each table entry ties a JSON key to a member pointer and to the
 * kind of value accepted there. Reading and writing both go through that table, so a field added
 * to it takes part in both directions. Only the writer also takes a separate order, derived from
 * the table at compile time.
 */
#include "model/userLogListModelClass.h"

#include "model/KeyTable.h"

namespace userLogListModelClass {

namespace {

namespace t = json::table;
using D = UserLogData;

// In the order the server writes the keys.
constexpr std::array fields{
    t::lenientNumber("logId", &D::logId),
    t::lenientNumber("userId", &D::userId),
    t::text("userName", &D::userName),
    t::lenientNumber("parentId", &D::parentId),
    t::lenientNumber("oldParentId", &D::oldParentId),
    t::text("parentName", &D::parentName),
    t::text("oldParentName", &D::oldParentName),
    t::number("oldStatus", &D::oldStatus),
    t::text("oldStatusValue", &D::oldStatusValue),
    t::lenientNumber("status", &D::status),
    t::text("statusValue", &D::statusValue),
    t::lenientNumber("oldAutoSquareOff", &D::oldAutoSquareOff),
    t::text("oldAutoSquareOffValue", &D::oldAutoSquareOffValue),
    t::lenientNumber("autoSquareOff", &D::autoSquareOff),
    t::text("autoSquareOffValue", &D::autoSquareOffValue),
    t::boolean("oldViewOnly", &D::oldViewOnly),
    t::text("oldViewOnlyValue", &D::oldViewOnlyValue),
    t::boolean("viewOnly", &D::viewOnly),
    t::text("viewOnlyValue", &D::viewOnlyValue),
    t::boolean("oldBet", &D::oldBet),
    t::text("oldBetValue", &D::oldBetValue),
    t::boolean("fifteenDays", &D::fifteenDays),
    t::text("fifteenDaysValue", &D::fifteenDaysValue),
    t::boolean("bet", &D::bet),
    t::text("betValue", &D::betValue),
    t::boolean("oldCloseOnly", &D::oldCloseOnly),
    t::text("oldCloseOnlyValue", &D::oldCloseOnlyValue),
    t::boolean("closeOnly", &D::closeOnly),
    t::text("closeOnlyValue", &D::closeOnlyValue),
    t::boolean("oldUpdatedBy", &D::oldUpdatedBy),
    t::lenientNumber("updatedBy", &D::updatedBy),
    t::text("updatedByName", &D::updatedByName),
    t::text("logStatus", &D::logStatus),
    t::dateTime("createdAt", &D::createdAt),
    t::lenientNumber("userWiseBrokerageId", &D::userWiseBrokerageId),
    t::text("exchangeName", &D::exchangeName),
    t::lenientNumber("symbolId", &D::symbolId),
    t::text("symbolName", &D::symbolName),
    t::text("brokerageType", &D::brokerageType),
    t::text("brokerageTypeValue", &D::brokerageTypeValue),
    t::lenientNumber("brokeragePrice", &D::brokeragePrice),
    t::lenientNumber("oldBrokeragePrice", &D::oldBrokeragePrice),
    t::text("oldName", &D::oldName),
    t::text("oldPhone", &D::oldPhone),
    t::text("phone", &D::phone),
    t::text("oldGroupName", &D::oldGroupName),
    t::text("groupName", &D::groupName),
    t::text("name", &D::name),
    t::lenientNumber("leverage", &D::leverage),
    t::lenientNumber("oldLeverage", &D::oldLeverage),
};
// The struct has 50 optional members, one per entry, so a new field needs its member, its entry
// and a new count here. A member without an entry would still compile, but would stay empty after
// reading and be missing from the output.
static_assert(fields.size() == 50 && t::distinctKeys(fields));

// Written, two keys move: "fifteenDays" right after "oldBet" and "name" right after "oldName".
constexpr auto writerOrder =
    t::orderWith(fields, std::array{t::Move{"fifteenDays", "oldBet"}, t::Move{"name", "oldName"}});

}  // namespace

// The result is built from the table alone; no field is handled by hand here.
UserLogData UserLogData::fromJson(const json::Object& o) { return t::read(o, fields); }

// With writerOrder the keys come out as oldBet, fifteenDays, oldBetValue, fifteenDaysValue, bet,
// where the table has oldBet, oldBetValue, fifteenDays, fifteenDaysValue, bet.
nlohmann::ordered_json UserLogData::toJson() const { return t::write(*this, fields, writerOrder); }

}  // namespace userLogListModelClass
