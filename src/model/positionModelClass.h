/*
 * Defines the record for one symbol's net position and, nested in it by value, the record for each
 * user's share of that position. A JSON object is read through fromJson, which prepares the fields
 * and calls fromFields; from then on quotes change the outer row in place, and toJson writes its
 * wire fields out again. Each type carries its own key table, and the table, the member order and
 * the two conversions have to be kept in step. PositionModel wraps the outer rows, together with
 * paging data, as the reply to a list request.
 */
#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/LiveQuote.h"
#include "model/Meta.h"
#include "model/Num.h"

// Net positions, as position/list, symbol-position-tree/list and the event channel deliver them.
namespace positionModelClass {

using Meta = meta::PagedMeta;

// One user's position inside a net position; read and written, shown nowhere.
struct AllPositionData {
    // The members stand in the order of keys. fromFields names them in designated initializers,
    // which C++ accepts only in declaration order, so moving a member here means moving its line
    // there as well.
    std::optional<Num> id;  // "_id"
    std::optional<Num> userId;
    std::optional<Num> symbolId;
    std::optional<QString> symbolName;
    std::optional<Num> buyQuantity;
    std::optional<Num> buyPrice;
    std::optional<Num> buyLotSize;
    std::optional<Num> buyTotalQuantity;
    std::optional<Num> buyTotal;
    std::optional<Num> buyStopLoss;
    std::optional<Num> sellQuantity;
    std::optional<Num> sellPrice;
    std::optional<Num> sellLotSize;
    std::optional<Num> sellTotalQuantity;
    std::optional<Num> sellTotal;
    std::optional<Num> sellStopLoss;
    std::optional<Num> quantity;
    std::optional<Num> price;
    std::optional<Num> lotSize;
    std::optional<Num> totalQuantity;
    std::optional<Num> totalSLQuantity;
    std::optional<Num> slQuantity;
    std::optional<Num> totalLimitQuantity;
    std::optional<Num> limitQuantity;
    std::optional<Num> total;
    std::optional<Num> stopLoss;
    std::optional<QString> productType;
    std::optional<QString> tradeType;
    std::optional<Num> tradeMargin;
    // The only plain double in this struct. Once it is read, nothing can tell a 250 on the wire
    // from a 250.0, while the other amounts are held as Num.
    std::optional<double> tradeMarginPrice;  // an integer is held as a real
    std::optional<Num> tradeMarginTotal;
    // Whatever the server sends, written back as received.
    std::optional<nlohmann::ordered_json> profitLoss;
    // A whole JSON value and not a number, as is profitLoss. Code that wants to calculate with
    // either must check the type first, since get<double>() throws on text or an object.
    std::optional<nlohmann::ordered_json> brokerageTotal;
    std::optional<bool> isRunCarryForward;
    std::optional<Num> exchangeId;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;
    std::optional<Num> v;  // "__v"
    std::optional<Num> profitAndLossSharing;

    // A positions reply holds thousands of these: read in one walk over the keys, in wire order.
    static constexpr json::Keys<39> keys{{"_id",
                                          "userId",
                                          "symbolId",
                                          "symbolName",
                                          "buyQuantity",
                                          "buyPrice",
                                          "buyLotSize",
                                          "buyTotalQuantity",
                                          "buyTotal",
                                          "buyStopLoss",
                                          "sellQuantity",
                                          "sellPrice",
                                          "sellLotSize",
                                          "sellTotalQuantity",
                                          "sellTotal",
                                          "sellStopLoss",
                                          "quantity",
                                          "price",
                                          "lotSize",
                                          "totalQuantity",
                                          "totalSLQuantity",
                                          "slQuantity",
                                          "totalLimitQuantity",
                                          "limitQuantity",
                                          "total",
                                          "stopLoss",
                                          "productType",
                                          "tradeType",
                                          "tradeMargin",
                                          "tradeMarginPrice",
                                          "tradeMarginTotal",
                                          "profitLoss",
                                          "brokerageTotal",
                                          "isRunCarryForward",
                                          "exchangeId",
                                          "createdAt",
                                          "updatedAt",
                                          "__v",
                                          "profitAndLossSharing"}};
    // Expects a field set made over the keys above; fromJson makes one and calls this. A new wire
    // field takes five edits: the member, its name at the same place in keys, the count there (39
    // becomes 40), a line in fromFields and a line in toJson.
    static AllPositionData fromFields(const json::FieldSet& f);
    static AllPositionData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

// One symbol's net position. Built by designated initializers (every wire field may be left out);
// whatever the wire fields, the live state below starts fresh.
struct positionListData {
    // Held by value, so copying a row copies all its user positions too; pass rows by reference
    // where thousands are in play. Unlike the optionals below, the vector has no state for absent
    // apart from empty.
    std::vector<AllPositionData> positionData;
    // As with the other optionals here, unset and 0 are different states. Dereferencing an unset
    // one is undefined behaviour, so test it or use value_or first.
    std::optional<Num> tradeId;
    std::optional<Num> userId;
    std::optional<Num> parentId;
    std::optional<Num> role;
    std::optional<QString> naOfUser;
    std::optional<QString> userName;
    std::optional<Num> symbolId;
    std::optional<Num> buyQuantity;
    std::optional<Num> sellQuantity;
    // It may be unset like the rest, and such a row has nothing for a quote to match.
    std::optional<QString> symbolName;  // quotes find the row by it
    std::optional<QString> symbolTitle;
    std::optional<Num> price;
    std::optional<Num> clientCount;
    std::optional<Num> quantity;
    std::optional<Num> lotSize;
    // The sign carries the side: -50 is a short position of 50. Code that wants the size alone has
    // to take the absolute value, and a sum over rows sets long against short.
    std::optional<Num> totalQuantity;  // below 0 for a short position
    std::optional<Num> stopLoss;
    std::optional<Num> total;
    std::optional<Num> buyTotalQuantity;
    std::optional<Num> buyTotal;
    std::optional<Num> buyPrice;
    // Quotes overwrite these three.
    std::optional<Num> ask;
    std::optional<Num> bid;
    std::optional<Num> ltp;
    std::optional<Num> sellTotalQuantity;
    std::optional<Num> sellTotal;
    std::optional<Num> sellPrice;
    std::optional<QString> orderType;
    std::optional<QString> orderTypeValue;
    std::optional<QString> tradeType;
    std::optional<QString> tradeTypeValue;
    std::optional<Num> exchangeId;
    std::optional<QString> exchangeName;
    std::optional<QString> productType;
    std::optional<QString> productTypeValue;
    std::optional<Num> brokerageAmount;
    std::optional<QString> ipAddress;
    std::optional<QString> deviceId;
    std::optional<QString> orderMethod;
    std::optional<QString> status;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;
    std::optional<Num> oddLotTrade;
    std::optional<QString> parentUserName;
    // A percentage and not a fraction: 25 stands for a quarter, so an amount of 200 gives 50 only
    // after dividing by 100.
    std::optional<Num> profitAndLossSharing;  // percent, for ourShare
    // Unset is a third case beside a limit and 0, and code that uses the limit has to decide what
    // it means.
    std::optional<Num> tradeSecond;           // the stale-quote limit; 0 = no check
    // Read leniently, as is positionUsers, unlike tradeSecond just above: numeric text is
    // accepted, and text that is no number leaves the member unset.
    std::optional<Num> positionDays;
    std::optional<Num> positionUsers;

    // Live state, never on the wire.
    Num m2m = Num::integer(0);
    // Not optional, so it can be read before the first quote has arrived and then gives 0.
    // fromFields does not name the live members, and an initializer written elsewhere can leave
    // them out in the same way to get these defaults.
    Num ourShare = Num::integer(0);
    // Starts as a default LiveQuote, whatever ask, bid and ltp the reply brought.
    LiveQuote scriptData;
    // Belongs to this row object, so putting a freshly read row in its place clears the selection
    // unless the caller carries it over.
    bool isSelected = false;

    // In wire order, read in one walk as the user positions are.
    static constexpr json::Keys<49> keys{{"positionData",
                                          "tradeId",
                                          "userId",
                                          "parentId",
                                          "role",
                                          "naOfUser",
                                          "userName",
                                          "symbolId",
                                          "buyQuantity",
                                          "sellQuantity",
                                          "symbolName",
                                          "symbolTitle",
                                          "price",
                                          "clientCount",
                                          "quantity",
                                          "lotSize",
                                          "totalQuantity",
                                          "stopLoss",
                                          "total",
                                          "buyTotalQuantity",
                                          "buyTotal",
                                          "buyPrice",
                                          "ask",
                                          "bid",
                                          "ltp",
                                          "sellTotalQuantity",
                                          "sellTotal",
                                          "sellPrice",
                                          "orderType",
                                          "orderTypeValue",
                                          "tradeType",
                                          "tradeTypeValue",
                                          "exchangeId",
                                          "exchangeName",
                                          "productType",
                                          "productTypeValue",
                                          "brokerageAmount",
                                          "ipAddress",
                                          "deviceId",
                                          "orderMethod",
                                          "status",
                                          "createdAt",
                                          "updatedAt",
                                          "oddLotTrade",
                                          "parentUserName",
                                          "profitAndLossSharing",
                                          "tradeSecond",
                                          "positionDays",
                                          "positionUsers"}};
    // Most server numbers may arrive as numeric text; the counts and rates read strictly, and so do the
    // dates ("" fails here).
    static positionListData fromFields(const json::FieldSet& f);
    // Returns a new row and does not update an existing one. To refresh a row that is already in
    // use, the caller has to keep or copy m2m, ourShare, scriptData and isSelected itself.
    static positionListData fromJson(const json::Object& o);
    // Leaves the row unchanged and gives the 49 wire keys in the order of keys, with the user
    // positions nested under positionData.
    nlohmann::ordered_json toJson() const;
};

using PositionModel = envelope::ListReply<Meta, positionListData>;

}  // namespace positionModelClass
