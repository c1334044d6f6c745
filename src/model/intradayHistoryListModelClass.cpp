/*
 * Converts one price bar between JSON and a record, keeping the date as text and the prices and
 * volume as numbers.
 */
#include "model/intradayHistoryListModelClass.h"

namespace intradayHistoryListModelClass {

using json::orNull;
using nlohmann::ordered_json;

intradayHistoryData intradayHistoryData::fromJson(const json::Object& o) {
    // Filled by position in the header's order: close, date, high, low, open, volume. The prices
    // share one type, so a swapped pair would compile and mix them up.
    return {o.number("Close"), o.text("Date"), o.number("High"), o.number("Low"), o.number("Open"), o.number("Volume")};
}

ordered_json intradayHistoryData::toJson() const {
    // A braced list of pairs that each start with a string becomes a JSON object, not an array.
    return {{"Close", orNull(close)}, {"Date", orNull(date)}, {"High", orNull(high)},
            {"Low", orNull(low)},     {"Open", orNull(open)}, {"Volume", orNull(volume)}};
}

}  // namespace intradayHistoryListModelClass

// Supplies the code that the header's extern template declaration keeps other files from
// generating, so the two must name the same types.
template struct envelope::ListReply<intradayHistoryListModelClass::Meta,
                                    intradayHistoryListModelClass::intradayHistoryData>;
