/*
 * Converts ledger entries between JSON and creditData, and works out the balance after each one.
 * fromJson leaves runningBalance at 0.0 and toJson does not write it, so runningBalances must run
 * after loading, and again whenever the rows are reordered or changed.
 */
#include "model/creditListModelClass.h"

#include "model/NumText.h"

namespace creditListModelClass {

using json::orNull;
using nlohmann::ordered_json;

namespace {

ordered_json creditIdText(const std::optional<Num>& id) {
    // The explicit ordered_json around nullptr gives both branches one type; a missing id becomes
    // null, not empty text.
    return id ? json::toJson(numText::asReceived(*id)) : ordered_json(nullptr);
}

}  // namespace

creditData creditData::fromJson(const json::Object& o) {
    creditData c;
    c.transactionId = o.lenientNumber("transactionId");
    c.userId = o.lenientNumber("userId");
    c.from = o.lenientNumber("from");
    c.fromName = o.text("fromName");
    c.fromUserName = o.text("fromUserName");
    c.to = o.lenientNumber("to");
    c.toName = o.text("toName");
    c.toUserName = o.text("toUserName");
    c.amount = o.lenientNumber("amount");
    c.transactionType = o.text("transactionType");
    c.type = o.text("type");
    c.comment = o.text("comment");
    c.status = o.number("status");
    c.createdAt = o.dateTime("createdAt");
    c.updatedAt = o.dateTime("updatedAt");
    return c;
}

ordered_json creditData::toJson() const {
    ordered_json out = ordered_json::object();
    out["transactionId"] = creditIdText(transactionId);
    out["userId"] = creditIdText(userId);
    // from and to stay numbers here, unlike the two ids above.
    out["from"] = orNull(from);
    out["fromName"] = orNull(fromName);
    out["fromUserName"] = orNull(fromUserName);
    out["to"] = orNull(to);
    out["toName"] = orNull(toName);
    out["toUserName"] = orNull(toUserName);
    out["amount"] = orNull(amount);
    out["transactionType"] = orNull(transactionType);
    out["type"] = orNull(type);
    out["comment"] = orNull(comment);
    out["status"] = orNull(status);
    out["createdAt"] = orNull(createdAt);
    out["updatedAt"] = orNull(updatedAt);
    return out;
}

void runningBalances(std::span<creditData> rows) {
    // The sum restarts on each call, so pass the whole list: a later slice alone would not carry
    // the earlier balance.
    double balance = 0.0;
    for (creditData& row : rows) {
        if (row.amount) {
            const double amount = row.amount->toDouble();
            // The match is case-sensitive, and an absent type is not equal to "credit", so it
            // subtracts too.
            balance += row.transactionType == QStringLiteral("credit") ? amount : -amount;
        }
        // Set even without an amount: credit 100, debit 30, then an entry with no amount give 100,
        // 70, 70.
        row.runningBalance = balance;
    }
}

}  // namespace creditListModelClass
