/*
 * Declares the records of the account summary reply: the reply itself holds a list of report rows,
 * and each row owns the positions and trades it was built from. Wire fields are mostly optionals,
 * so a value that was not sent stays distinct from zero. Beside its members each record type
 * except the reply keeps a constant table of wire names, which fromFields uses to find the values.
 * The report row also carries figures that are worked out after reading, as quotes arrive, and
 * that never take part in the JSON. The types are plain aggregates; giving one a constructor would
 * break the designated initializers that build it.
 */
#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "model/DateTime.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The account report and the symbol-wise position and profit-and-loss reports: per user and symbol (or
// per symbol), the buy and sell totals, the net quantity and price, brokerage and the realised profit
// or loss, with the trades and positions behind each row.
namespace accountSummaryNewListModelClass {

using Meta = meta::PagedNumberMeta;

// One trade behind a row. "_id" and "__v" give `id` and `v`.
struct TradeDatum {
    // Member order matters here: fromFields names the members in this order, and C++20 does not
    // allow designated initializers out of declaration order.
    std::optional<Num> id;
    std::optional<Num> userId;
    std::optional<Num> symbolId;
    std::optional<QString> symbolName;
    // A Num keeps whether the value is an integer or a real, so a quantity of 5 can still be shown
    // as "5" and not "5.0". The double members of this record lose that difference.
    std::optional<Num> quantity;
    std::optional<double> price;  // an integer is held as a real
    std::optional<Num> brokerageAmount;
    std::optional<bool> isTurnoverWise;
    std::optional<bool> isSymbolWise;
    std::optional<bool> isBrokerageCalculated;
    std::optional<Num> lotSize;
    std::optional<Num> totalQuantity;
    std::optional<Num> stopLoss;
    // Held as a double like price, so integers are exact only up to 2^53: 9007199254740993 would
    // become 9007199254740992.
    std::optional<double> total;
    std::optional<QString> productType;
    std::optional<QString> tradeType;
    std::optional<Num> exchangeId;
    std::optional<QString> orderType;
    std::optional<QString> ipAddress;
    std::optional<QString> deviceId;
    std::optional<QString> orderMethod;
    std::optional<double> tradeMargin;
    std::optional<double> tradeMarginPrice;
    std::optional<double> tradeMarginTotal;
    std::optional<DateTime> executionDateTime;
    std::optional<bool> carryforwardOldStatus;
    std::optional<bool> carryforwardNewStatus;
    std::optional<bool> squareOff;
    std::optional<Num> profitLoss;
    std::optional<bool> pendingToExecuted;
    std::optional<bool> modified;
    std::optional<QString> status;
    std::optional<QString> parentId;  // a text here
    std::optional<QString> symbolTitle;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;
    std::optional<Num> v;

    // Lists the wire names in member order. The count is part of the type, so adding a name also
    // means raising the 37. Being static, the table is no part of the aggregate, and the
    // initializers in fromFields pass over it.
    static constexpr json::Keys<37> keys{{"_id",
                                          "userId",
                                          "symbolId",
                                          "symbolName",
                                          "quantity",
                                          "price",
                                          "brokerageAmount",
                                          "isTurnoverWise",
                                          "isSymbolWise",
                                          "isBrokerageCalculated",
                                          "lotSize",
                                          "totalQuantity",
                                          "stopLoss",
                                          "total",
                                          "productType",
                                          "tradeType",
                                          "exchangeId",
                                          "orderType",
                                          "ipAddress",
                                          "deviceId",
                                          "orderMethod",
                                          "tradeMargin",
                                          "tradeMarginPrice",
                                          "tradeMarginTotal",
                                          "executionDateTime",
                                          "carryforwardOldStatus",
                                          "carryforwardNewStatus",
                                          "squareOff",
                                          "profitLoss",
                                          "pendingToExecuted",
                                          "modified",
                                          "status",
                                          "parentId",
                                          "symbolTitle",
                                          "createdAt",
                                          "updatedAt",
                                          "__v"}};
    // The reader that does the work; fromJson only wraps an object with the key table and hands it
    // on. Use this one when a field set over these keys already exists.
    static TradeDatum fromFields(const json::FieldSet& f);
    static TradeDatum fromJson(const json::Object& o);
    // Writes the members under their wire names, so `id` and `v` go out again as "_id" and "__v".
    nlohmann::ordered_json toJson() const;
};

// One position behind a row. "_id" and "__v" give `id` and `v`.
struct PositionDatum {
    std::optional<Num> id;
    std::optional<Num> userId;
    std::optional<Num> symbolId;
    std::optional<QString> symbolName;
    // The buy figures, the sell figures after them and the unprefixed ones below are separate
    // values from the wire. Nothing in this type derives one from another or checks that they
    // agree.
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
    std::optional<Num> total;
    std::optional<Num> stopLoss;
    std::optional<QString> productType;
    std::optional<QString> tradeType;
    std::optional<double> tradeMargin;  // a real, unlike the price and total of the margin
    std::optional<Num> tradeMarginPrice;
    std::optional<Num> tradeMarginTotal;
    // May hold any JSON kind, so test the kind before using it as a number: asking nlohmann's
    // get<double>() for a text throws. The ordered type also keeps the key order if an object was
    // sent. In the trade and the report row, the field of this name is a Num.
    std::optional<nlohmann::ordered_json> profitLoss;  // whatever the server sends, written back as received
    std::optional<Num> exchangeId;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;
    // Read with number here, whereas the trade's field of the same wire name is read leniently.
    std::optional<Num> v;

    // Must name each key that fromFields asks for. The 34 covers the wire names of this type only;
    // the trade has its own table, although many names occur in both.
    static constexpr json::Keys<34> keys{{"_id",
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
                                          "total",
                                          "stopLoss",
                                          "productType",
                                          "tradeType",
                                          "tradeMargin",
                                          "tradeMarginPrice",
                                          "tradeMarginTotal",
                                          "profitLoss",
                                          "exchangeId",
                                          "createdAt",
                                          "updatedAt",
                                          "__v"}};
    static PositionDatum fromFields(const json::FieldSet& f);
    static PositionDatum fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

// One report row. Numbers may arrive as numeric text; one that is no number reads as none. Built by
// designated initializers (every wire field may be left out); whatever the wire fields, the computed
// state below starts fresh.
struct AccountSummaryNewListData {
    // From here down to shareQuantity come the wire fields, in the order fromFields initializes
    // them. An empty optional means no usable number was read, so code that adds up rows has to
    // choose what a missing value counts as.
    std::optional<Num> userId;
    std::optional<QString> userName;
    std::optional<QString> parentUserName;
    std::optional<QString> naOfUser;
    std::optional<QString> symbolTitle;
    std::optional<QString> symbolName;  // quotes find the row by it
    std::optional<QString> exchangeName;
    std::optional<Num> symbolId;
    std::optional<Num> buyQuantity;
    std::optional<Num> sellQuantity;
    std::optional<Num> quantity;
    std::optional<Num> profitLoss;
    std::optional<Num> brokerageTotal;
    std::optional<Num> buyTotalQuantity;
    std::optional<Num> buyTotalLot;
    std::optional<Num> buyTotalPrice;
    std::optional<Num> buyPrice;
    std::optional<Num> sellTotalLot;
    std::optional<Num> exchangeId;
    std::optional<Num> sellPrice;
    std::optional<Num> sellTotalPrice;
    std::optional<Num> sellTotalQuantity;
    // The sign carries the direction: -5 is a short position of 5. Code that needs the size alone
    // has to take the absolute value.
    std::optional<Num> totalQuantity;  // below 0 for a short position
    std::optional<Num> totalLot;
    std::optional<Num> avgPrice;
    // Quotes overwrite these three.
    std::optional<Num> ask;
    std::optional<Num> bid;
    // Optional like the other prices, so a row may have no last value until the reply or a quote
    // supplies one; check before computing with it.
    std::optional<Num> ltp;
    std::optional<Num> adminBrokerageTotal;
    std::optional<Num> totalShareQuantity;
    std::optional<Num> profitAndLossSharing;
    std::optional<Num> positionBrokerageTotal;
    // Owned by the row, so copying a row copies all its positions and trades as well. Pass rows by
    // reference where the lists are not needed.
    std::vector<PositionDatum> positionData;
    std::vector<TradeDatum> tradeData;
    // The server's two dates are never read: the row writes them as null.
    Num shareQuantity = Num::real(0);

    // Computed by the reports from quotes; never on the wire.
    double currentPrice = 0.0;
    // Starts at zero like the other computed figures, and nothing records whether it has been
    // worked out yet: 0.0 may mean a true zero or a row that no computation has reached.
    double m2m = 0.0;
    double shareM2m = 0.0;
    double netTotal = 0.0;
    double ourShare = 0.0;
    // A Num, unlike the doubles around it, so it can take on an integer value and print as one.
    // The starting zero is a real: numText::asReceived gives "0.0" for it, not "0".
    Num ourVolume = Num::real(0);

    // In wire order, without the two dates.
    static constexpr json::Keys<35> keys{{"userId",
                                          "userName",
                                          "parentUserName",
                                          "naOfUser",
                                          "symbolTitle",
                                          "symbolName",
                                          "exchangeName",
                                          "symbolId",
                                          "buyQuantity",
                                          "sellQuantity",
                                          "quantity",
                                          "profitLoss",
                                          "brokerageTotal",
                                          "buyTotalQuantity",
                                          "buyTotalLot",
                                          "buyTotalPrice",
                                          "buyPrice",
                                          "sellTotalLot",
                                          "exchangeId",
                                          "sellPrice",
                                          "sellTotalPrice",
                                          "sellTotalQuantity",
                                          "totalQuantity",
                                          "totalLot",
                                          "avgPrice",
                                          "ask",
                                          "bid",
                                          "ltp",
                                          "adminBrokerageTotal",
                                          "totalShareQuantity",
                                          "profitAndLossSharing",
                                          "positionBrokerageTotal",
                                          "positionData",
                                          "tradeData",
                                          "shareQuantity"}};
    // Sets the wire fields and leaves the computed ones at the defaults written above, so a new
    // computed member needs only its default here and no change to the reader.
    static AccountSummaryNewListData fromFields(const json::FieldSet& f);
    static AccountSummaryNewListData fromJson(const json::Object& o);
    // Puts out two keys more than the table holds, the null dates, and none of the computed
    // figures.
    nlohmann::ordered_json toJson() const;
};

// The one reply whose status may be any number: 200.0 reads, text still fails.
struct AccountSummaryNewListModel {
    // Empty when there is none to read. isSuccess does not look at it, so check it separately
    // before using the paging figures.
    std::optional<Meta> meta;
    // Empty both for a report without rows and for a reply that brought no list; the status has to
    // tell the two apart.
    std::vector<AccountSummaryNewListData> data;
    std::optional<Num> statusCode;

    // Tests for a value first, so a missing status is a failure and is never dereferenced. Going
    // through double makes the integer 200 and the real 200.0 equal, and the comparison is exact
    // because 200 has an exact binary form. Any other number, 201 included, counts as failure.
    // Success says nothing about whether rows came with it.
    bool isSuccess() const { return statusCode && statusCode->toDouble() == 200.0; }

    // Fills all three members whatever the status is, so a failed reply still yields a record;
    // callers ask isSuccess before trusting the rows.
    static AccountSummaryNewListModel fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

}  // namespace accountSummaryNewListModelClass
