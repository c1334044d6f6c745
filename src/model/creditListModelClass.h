#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// A user's credit ledger (list-credit), with the ledger's sums in the reply's meta.
namespace creditListModelClass {

using Meta = meta::CreditListMeta;

// One credit or debit. Built by designated initializers (every wire field may be left out); the
// running balance always starts at 0.0.
struct creditData {
    // Numbers may come as numeric text; one that is no number reads as none.
    std::optional<Num> transactionId;
    std::optional<Num> userId;
    std::optional<Num> from;  // the user the amount came from
    std::optional<QString> fromName;
    std::optional<QString> fromUserName;
    std::optional<Num> to;  // the user the amount went to
    std::optional<QString> toName;
    std::optional<QString> toUserName;
    std::optional<Num> amount;

    // The balance after this entry, worked out by the screens in list order; never on the wire.
    double runningBalance = 0.0;

    std::optional<QString> transactionType;  // "credit" adds; anything else takes away
    std::optional<QString> type;
    std::optional<QString> comment;
    std::optional<Num> status;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;

    static creditData fromJson(const json::Object& o);
    // The entry and user ids go as the text of their number, as the server keeps them.
    nlohmann::ordered_json toJson() const;
};

using CreditListModel = envelope::ListReply<Meta, creditData>;

// Each entry's runningBalance in list order, from 0: a "credit" adds its amount, any other type takes
// it away (the first entry too); an entry without an amount changes nothing.
void runningBalances(std::span<creditData> rows);

}  // namespace creditListModelClass
