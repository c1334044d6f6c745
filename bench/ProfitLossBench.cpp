// Reading a large all-user-wise profit-and-loss reply, against the bare parse of it.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <string>

#include "BenchSupport.h"
#include "model/alluserWiseProfitandLossModelClass.h"

namespace profit_loss_bench {

namespace {

using benchSupport::fastest;

using alluserWiseProfitandLossModelClass::AllUserWiseProfitAndLossModel;

// The meta text in profitLossReply repeats this as literal digits in totalCount and limit, so the
// two have to change together.
constexpr int userCount = 1000;
// Gives the length of both arrays of a user and the stride of the position ids. The user's
// userPositionTotalVolume is a literal that assumes ten.
constexpr int positionsPerUser = 10;

// Numbers the positions through all users and wraps at 400: user 0 gets SYM0 to SYM9 before the
// suffix, user 39 ends at SYM399, and user 40 starts at SYM0 again. A user's ten names are
// consecutive and so never repeat within that user. Both the position and the symbol entry take
// their name from here, which keeps them in agreement.
std::string profitLossSymbolName(int user, int position) {
    return "SYM" + std::to_string((user * positionsPerUser + position) % 400) + "24APRFUT";
}

// One open position, with its 34 keys as the server writes them.
void appendProfitLossPosition(std::string& out, int user, int position) {
    // The id is unique over the whole reply, from 0 to 9999, while symbolId is just the place
    // within the user, 0 to 9. The money figures follow from the quantities: 200 x 62450.5 =
    // 12490100 bought, and a net 100 x 62450.5 = 6245050 as total.
    out += R"({"_id":)" + std::to_string(user * positionsPerUser + position) + R"(,"userId":)" +
           std::to_string(1000 + user) + R"(,"symbolId":)" + std::to_string(position) + R"(,"symbolName":")" +
           profitLossSymbolName(user, position) +
           R"(","buyQuantity":2,"buyPrice":62450.5,"buyLotSize":100,"buyTotalQuantity":200,"buyTotal":12490100.0,)"
           R"("buyStopLoss":0,"sellQuantity":1,"sellPrice":62500,"sellLotSize":100,"sellTotalQuantity":100,)"
           R"("sellTotal":6250000,"sellStopLoss":0,"quantity":1,"price":62450.5,"lotSize":100,"totalQuantity":100,)"
           R"("totalSLQuantity":0,"slQuantity":0,"total":6245050.0,"stopLoss":0,"productType":"intraday",)"
           R"("tradeType":"buy","tradeMargin":10,"tradeMarginPrice":5.25,"tradeMarginTotal":624505.0,"exchangeId":4,)"
           R"("createdAt":"2024-03-05T09:15:00.000Z","updatedAt":"2024-03-05T14:45:30.250Z","__v":0,)"
           R"("userPositionTotalVolume":6245050.0})";
}

// The symbol of a position, as the row carries it.
void appendProfitLossSymbol(std::string& out, int user, int position) {
    const std::string name = profitLossSymbolName(user, position);
    // Carries the same symbolId and name as the position at the same place, so the two entries of
    // a user can be matched by either.
    out += R"({"symbolId":)" + std::to_string(position) + R"(,"symbolName":")" + name + R"(","symbolTitle":")" + name +
           R"(","exchangeId":4,"exchangeName":"MCX","lotSize":100,"expiryDate":"2024-04-25T00:00:00.000Z",)"
           R"("instrumentType":"FUT","bid":62450.0,"ask":62455,"ltp":62452.5,"open":62300,"high":62510.5,)"
           R"("low":62280,"close":62310,"tradeMargin":10,"tradeAttribute":"lot","allowTrade":1,"tradeSecond":40})";
}

// Writes one user as an object with two arrays of equal length and order, first the positions and
// then their symbols, between the user's leading and closing fields.
void appendProfitLossUser(std::string& out, int user) {
    // The brokerageTotal here and the marginLevel at the end are quoted strings among bare
    // numbers, so reading a user covers both forms.
    out += R"({"userId":)" + std::to_string(1000 + user) +
           R"(,"parentId":3,"role":4,"roleName":"Client","userName":"c)" + std::to_string(user) +
           R"(","name":"Client )" + std::to_string(user) +
           R"(","parentUserName":"m1","profitLoss":-1250.5,"brokerageTotal":"125",)"
           R"("createdAt":"2024-01-02T03:04:05.000Z","childUserDataPosition":[)";
    for (int p = 0; p < positionsPerUser; ++p) {
        if (p) out += ',';
        appendProfitLossPosition(out, user, p);
    }
    out += R"(],"symbolData":[)";
    // A second pass over the same positions, since the symbols form an array of their own and
    // cannot be written until the positions' array is closed.
    for (int p = 0; p < positionsPerUser; ++p) {
        if (p) out += ',';
        appendProfitLossSymbol(out, user, p);
    }
    // The figures fit the rest of the user: equity is the credit plus the loss, 500000 - 1250.5 =
    // 498749.5, and the total volume is ten positions of 6245050, or 62450500.
    out += R"(],"credit":500000,"equity":498749.5,"marginBalance":400000,"usedMargin":6245050.0,"freeMargin":0,)"
           R"("marginLevel":"12.5","tradeMarginBalance":0,"userPositionTotalVolume":62450500.0})";
}

// An "all-user-wise-profit-loss/list" reply of 1,000 users with ten open positions each.
const QByteArray& profitLossReply() {
    // The first caller builds the text and later calls return the same object, so repeated runs
    // and both benchmarks measure identical input without paying for its construction again.
    static const QByteArray reply = [] {
        std::string out =
            R"({"meta":{"message":"ok","totalCount":1000,"currentPage":1,"limit":1000,"totalPage":1},"data":[)";
        for (int user = 0; user < userCount; ++user) {
            if (user) out += ',';
            appendProfitLossUser(out, user);
        }
        // Closes the data array and the root object opened with the meta text; without it the
        // reply would not be valid JSON.
        out += R"(],"statusCode":200})";
        return QByteArray::fromStdString(out);
    }();
    return reply;
}

// The baseline: simdjson's DOM parse alone, called as the reading kit calls it.
void BM_profit_loss_parse_bare(benchmark::State& state) { benchSupport::bareParse(state, profitLossReply()); }
BENCHMARK(BM_profit_loss_parse_bare)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest)
    ->ZOLIQ_COUNTED("BM_profit_loss_parse_bare");

// Parse and read the whole reply into its records, as the REST layer hands it to the report window.
void BM_profit_loss_parse_records(benchmark::State& state) {
    // The model type selects the records to fill, and userCount is the number of users in the
    // text. Each user brings ten positions and ten symbols, so one reply holds 20,000 nested
    // entries.
    benchSupport::readReply<AllUserWiseProfitAndLossModel>(state, profitLossReply(), userCount);
}
BENCHMARK(BM_profit_loss_parse_records)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest)
    ->ZOLIQ_COUNTED("BM_profit_loss_parse_records");

}  // namespace

}  // namespace profit_loss_bench
