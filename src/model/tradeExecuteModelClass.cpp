/*
 * Reads the server's answer to an order request and writes it back as JSON. TradeExecuteModel
 * reads the envelope and passes the nested order to tradeExecuteData. A read error inside that
 * order is contained, while one in the metadata, status code or message reaches the caller.
 */
#include "model/tradeExecuteModelClass.h"

namespace tradeExecuteModelClass {

using json::orNull;
using nlohmann::ordered_json;

tradeExecuteData tradeExecuteData::fromJson(const json::Object& o) {
    // Designated initializers must follow the declaration order of the members, so a new field
    // needs the same place in both lists.
    return {
        .tradeId = o.lenientNumber("tradeId"),
        .userId = o.lenientNumber("userId"),
        .naOfUser = o.text("naOfUser"),
        .userName = o.text("userName"),
        .symbolId = o.lenientNumber("symbolId"),
        .symbolName = o.text("symbolName"),
        .price = o.lenientNumber("price"),
        .quantity = o.lenientNumber("quantity"),
        .lotSize = o.lenientNumber("lotSize"),
        .totalQuantity = o.lenientNumber("totalQuantity"),
        .stopLoss = o.lenientNumber("stopLoss"),
        .total = o.lenientNumber("total"),
        .orderType = o.text("orderType"),
        .orderTypeValue = o.text("orderTypeValue"),
        .tradeType = o.text("tradeType"),
        .tradeTypeValue = o.text("tradeTypeValue"),
        .exchangeId = o.lenientNumber("exchangeId"),
        .exchangeName = o.text("exchangeName"),
        .productType = o.text("productType"),
        .productTypeValue = o.text("productTypeValue"),
        .status = o.text("status"),
    };
}

ordered_json tradeExecuteData::toJson() const {
    // Keys keep the order of assignment, and an empty member still gets its key, with null as the
    // value.
    ordered_json out = ordered_json::object();
    out["tradeId"] = orNull(tradeId);
    out["userId"] = orNull(userId);
    out["naOfUser"] = orNull(naOfUser);
    out["userName"] = orNull(userName);
    out["symbolId"] = orNull(symbolId);
    out["symbolName"] = orNull(symbolName);
    out["price"] = orNull(price);
    out["quantity"] = orNull(quantity);
    out["lotSize"] = orNull(lotSize);
    out["totalQuantity"] = orNull(totalQuantity);
    out["stopLoss"] = orNull(stopLoss);
    out["total"] = orNull(total);
    out["orderType"] = orNull(orderType);
    out["orderTypeValue"] = orNull(orderTypeValue);
    out["tradeType"] = orNull(tradeType);
    out["tradeTypeValue"] = orNull(tradeTypeValue);
    out["exchangeId"] = orNull(exchangeId);
    out["exchangeName"] = orNull(exchangeName);
    out["productType"] = orNull(productType);
    out["productTypeValue"] = orNull(productTypeValue);
    out["status"] = orNull(status);
    return out;
}

TradeExecuteModel TradeExecuteModel::fromJson(const json::Object& o) {
    TradeExecuteModel r;
    r.meta = o.record<Meta>("meta");
    // The try covers only the order part. If that part is unreadable and the status code is 200,
    // data ends up empty and isSuccess() still answers true.
    try {
        r.data = o.record<tradeExecuteData>("data");
    } catch (const json::ReadError&) {
        // The order went through; only its echo is unreadable.
        r.data.reset();
    }
    // If this ends up empty, isSuccess() is false, since an empty optional never equals 200.
    r.statusCode = o.integer("statusCode");
    r.message = o.text("message");
    return r;
}

ordered_json TradeExecuteModel::toJson() const {
    ordered_json out = ordered_json::object();
    out["meta"] = orNull(meta);
    // An order dropped while reading goes out as null, just like one that was never sent.
    out["data"] = orNull(data);
    out["statusCode"] = orNull(statusCode);
    out["message"] = orNull(message);
    return out;
}

}  // namespace tradeExecuteModelClass
