// Reading a large net-position reply, against the bare parse of it.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "model/Json.h"
#include "model/positionModelClass.h"

namespace position_bench {

namespace {

using benchSupport::fastest;

using positionModelClass::PositionModel;

// The reply's meta text repeats this figure as literal digits in totalCount and limit, so a change
// here must be made there too.
constexpr int rowCount = 2000;
// Sets the length of each positionData array and the spacing of the ids. The row figures in
// appendPosition are literals worked out for three users and do not follow this constant.
constexpr int usersPerRow = 3;

// One user's share of a position, as the server writes it.
void appendUserPosition(std::string& out, int row, int user) {
    // Ids run on across rows without a repeat: row 0 takes 0 to 2, row 1 takes 3 to 5, and row
    // 1999 ends at 5999.
    const std::string id = std::to_string(row * usersPerRow + user);
    // The 2,000 rows share 400 names, each used by five rows: row 400 is SYM024APRFUT again, like
    // row 0, though its symbolId stays 400.
    const std::string symbol = "SYM" + std::to_string(row % 400) + "24APRFUT";
    // The quotes around the symbol sit in the neighbouring literals, one ending with the opening
    // quote and the next starting with the closing one. Prices mix whole and decimal forms (62500
    // beside 62450.5), so the parser yields both integers and doubles for the same kind of field.
    out += R"({"_id":)" + id + R"(,"userId":)" + std::to_string(1000 + user) + R"(,"symbolId":)" + std::to_string(row) +
           R"(,"symbolName":")" + symbol +
           R"(","buyQuantity":2,"buyPrice":62450.5,"buyLotSize":100,"buyTotalQuantity":200,"buyTotal":12490100.0,)"
           R"("buyStopLoss":0,"sellQuantity":1,"sellPrice":62500,"sellLotSize":100,"sellTotalQuantity":100,)"
           R"("sellTotal":6250000,"sellStopLoss":0,"quantity":1,"price":62450.5,"lotSize":100,"totalQuantity":100,)"
           R"("totalSLQuantity":0,"slQuantity":0,"totalLimitQuantity":0,"limitQuantity":0,"total":6245050.0,)"
           R"("stopLoss":0,"productType":"intraday","tradeType":"buy","tradeMargin":10,"tradeMarginPrice":5.25,)"
           R"("tradeMarginTotal":624505.0,"profitLoss":-125.5,"brokerageTotal":12.5,"isRunCarryForward":false,)"
           R"("exchangeId":4,"createdAt":"2024-03-05T09:15:00.000Z","updatedAt":"2024-03-05T14:45:30.250Z",)"
           R"("__v":0,"profitAndLossSharing":20})";
}

void appendPosition(std::string& out, int row) {
    // Must stay the same expression as in appendUserPosition, so that a row and the user positions
    // nested in it name one symbol.
    const std::string symbol = "SYM" + std::to_string(row % 400) + "24APRFUT";
    out += R"({"positionData":[)";
    for (int user = 0; user < usersPerRow; ++user) {
        // The comma goes before every entry but the first, because JSON allows none after the
        // last.
        if (user) out += ',';
        appendUserPosition(out, row, user);
    }
    // Closes the nested array, then gives the row's own figures, which are the sums over its three
    // users: buyQuantity 3 x 2 = 6, buyTotal 3 x 12490100 = 37470300, total 3 x 6245050 =
    // 18735150. Here price and positionDays are quoted strings, while a user's price is a bare
    // number, so the records have to read both forms.
    out += R"(],"tradeId":)" + std::to_string(50000 + row) +
           R"(,"userId":12,"parentId":3,"role":4,)"
           R"("naOfUser":"Client One","userName":"c1","symbolId":)" +
           std::to_string(row) + R"(,"buyQuantity":6,"sellQuantity":3,"symbolName":")" + symbol +
           R"(","symbolTitle":"SYM )" + std::to_string(row % 400) +
           R"( APR","price":"62450.50","clientCount":3,"quantity":3,"lotSize":100,"totalQuantity":300,"stopLoss":0,)"
           R"("total":18735150.0,"buyTotalQuantity":600,"buyTotal":37470300.0,"buyPrice":62450.5,"ask":62455,)"
           R"("bid":62450.0,"ltp":62452.5,"sellTotalQuantity":300,"sellTotal":18750000,"sellPrice":62500,)"
           R"("orderType":"market","orderTypeValue":"Market","tradeType":"buy","tradeTypeValue":"Buy","exchangeId":4,)"
           R"("exchangeName":"MCX","productType":"intraday","productTypeValue":"Intraday","brokerageAmount":37.5,)"
           R"("ipAddress":"10.0.0.1","deviceId":"d-1","orderMethod":"DESK-1","status":"open",)"
           R"("createdAt":"2024-03-05T09:15:00.000Z","updatedAt":"2024-03-05T14:45:30.250Z","oddLotTrade":0,)"
           R"("parentUserName":"m1","profitAndLossSharing":20,"tradeSecond":40,"positionDays":"2","positionUsers":3})";
}

// A "position/list" reply of 2,000 rows, each made of three users' positions.
const QByteArray& positionListReply() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid and both benchmarks read the same bytes. The callers pass it as an argument, so
    // the building is over before the measuring helper starts.
    static const QByteArray reply = [] {
        std::string out = R"({"meta":{"message":"ok","totalCount":2000,"currentPage":1,"limit":2000,"totalPage":1},)"
                          R"("data":[)";
        for (int row = 0; row < rowCount; ++row) {
            if (row) out += ',';
            appendPosition(out, row);
        }
        out += R"(],"statusCode":200})";
        return QByteArray::fromStdString(out);
    }();
    return reply;
}

// The baseline: simdjson's DOM parse alone, called as the reading kit calls it.
void BM_PositionsParseBare(benchmark::State& state) { benchSupport::bareParse(state, positionListReply()); }
// The "min" statistic is computed across repetitions, so it takes more than one repetition to
// appear.
BENCHMARK(BM_PositionsParseBare)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest)
    ->ZOLIQ_COUNTED("BM_PositionsParseBare");

// Parse and read the whole reply into its records, as the REST layer hands it to the screen.
void BM_PositionsParseRecords(benchmark::State& state) {
    // The input is the same as for the bare parse, so the gap between the two results shows what
    // filling the records adds.
    benchSupport::readReply<PositionModel>(state, positionListReply(), rowCount);
}
BENCHMARK(BM_PositionsParseRecords)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest)
    ->ZOLIQ_COUNTED("BM_PositionsParseRecords");

}  // namespace

}  // namespace position_bench
