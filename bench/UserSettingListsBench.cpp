// The user window's two long settings lists: a quantity-settings reply and a trade-margin reply of
// 20,000 rows each (both lists ask for up to 100,000), read into records and set as the grid's rows,
// each against the bare parse of the same reply.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QStringList>
#include <optional>
#include <string>

#include "BenchSupport.h"
#include "model/Json.h"
#include "ui/userdetails/QuantitySettingPopUpController.h"
#include "ui/userdetails/TradeMarginPopUpController.h"

namespace user_setting_lists_bench {

namespace {

using benchSupport::fastest;

// Both replies write totalCount out as 20000 in their text, so a new value here has to be put
// there as well.
constexpr int uslRows = 20000;

// Built once, on the first call, and kept for the whole run. Callers fetch it before the timed
// loop starts, so building the text is not measured, and the bare parse reads the very same bytes
// as the row benchmark.
const QByteArray& quantityReply() {
    static const QByteArray reply = [] {
        std::string out = R"({"meta":{"message":"ok","totalCount":20000,"currentPage":1,"limit":100000,"totalPage":1},)"
                          R"("data":[)";
        for (int i = 0; i < uslRows; ++i) {
            // The comma goes before each row but the first, as JSON allows none after the last.
            if (i) out += ',';
            const std::string n = std::to_string(i);
            // Row 7, for example, gets association id 100007, symbolId 7, symbolName SYM726DECFUT
            // and title "SYM7 26 DEC", so ids and names differ from row to row while the rest
            // repeats.
            out += R"({"userWiseGroupDataAssociationId":)" + std::to_string(100000 + i) +
                   R"(,"groupId":11,"groupName":"MCX STANDARD","exchangeId":1,"exchangeName":"MCX","symbolId":)" + n +
                   R"(,"symbolName":"SYM)" + n + R"(26DECFUT","symbolTitle":"SYM)" + n +
                   R"( 26 DEC","lotSize":100,"quantityMax":5000,"lotMax":50,"breakQuantity":1000,"breakUpLot":10,)"
                   R"("updatedBy":4,"updatedByName":"Master One","updatedByUserName":"master1","userId":8,)"
                   R"("nameOfUser":"Client One","userName":"client1","status":1,)"
                   R"("createdAt":"2024-03-05T09:15:00.000Z","updatedAt":"2024-03-05T14:45:30.250Z"})";
        }
        out += R"(],"statusCode":200})";
        return QByteArray::fromStdString(out);
    }();
    return reply;
}

// Held in a static like the quantity reply, so repetitions and the bare parse share one text.
const QByteArray& marginReply() {
    static const QByteArray reply = [] {
        std::string out = R"({"meta":{"message":"ok","totalCount":20000,"currentPage":1,"limit":100000,"totalPage":1},)"
                          R"("data":[)";
        for (int i = 0; i < uslRows; ++i) {
            if (i) out += ',';
            const std::string n = std::to_string(i);
            // The row's own id comes last here: 500000 for the first row, 519999 for the last.
            out += R"({"symbolId":)" + n + R"(,"symbolName":"SYM)" + n + R"(26DECFUT","symbolTitle":"SYM)" + n +
                   R"( 26 DEC","exchangeId":1,"exchangeName":"MCX","expiryDate":"2026-12-24T10:00:00.000Z",)"
                   R"("description":"Future","lotSize":100,"tradeMargin":5,"tradeTimingBy":1,)"
                   R"("tradeMarginAmount":1250.5,"tradeTimingByValue":"Normal","tradeAttribute":"lot",)"
                   R"("allowTrade":1,"allowTradeValue":"Yes","modifyStatus":true,"status":1,)"
                   R"("brokerageType":"turnoverwise","userWiseSymbolMarginId":)" +
                   std::to_string(500000 + i) + "}";
        }
        out += R"(],"statusCode":200})";
        return QByteArray::fromStdString(out);
    }();
    return reply;
}

// Parse, read every record, and hand them to the tab's row model (its index of record ids included).
template <class Reply, class Controller>
void uslRun(benchmark::State& state, const QByteArray& reply, const QStringList& titles) {
    // Controller, titles and parser are set up once, outside the timed loop; each pass then sets
    // its rows on the same model.
    Controller controller;
    controller.rows.setColumnTitles(titles);
    json::Parser parser;
    for (auto _ : state) {
        std::optional<json::Object> root = parser.parseObject(reply);
        if (!root) {
            // SkipWithError only marks the run as failed and does not leave the loop; the break
            // keeps the empty root from being dereferenced below.
            state.SkipWithError("the reply does not parse");
            break;
        }
        try {
            Reply read = Reply::fromJson(*root);
            // Moved, so that handing over the 20,000 records does not add a copy of the list to
            // the measured time.
            controller.rows.setRows(std::move(read.data));
        } catch (const json::ReadError& e) {
            // A record that cannot be read ends this benchmark with an error instead of letting
            // the exception out of the run.
            state.SkipWithError(e.what());
            break;
        }
        // Checked on every pass: it catches records lost in reading, and also rows piling up,
        // since a model that appended would hold 40,000 after the second pass.
        if (controller.rows.rowCount() != uslRows) {
            state.SkipWithError("rows went missing");
            break;
        }
    }
    benchSupport::countBytes(state, reply);
}

void BM_quantity_list_rows(benchmark::State& state) {
    // The two types must match: the reply's data member is what the controller's rows take in
    // setRows.
    uslRun<quantitySettingListMmodelClass::QuantitySettingListModel, QuantitySettingPopUpController>(
        state, quantityReply(),
        {"checkBox", "SCRIPT", "LOT MAX", "BREAKUP LOT", "QTY MAX", "BREAKUP QTY", "LAST UPDATED"});
}
// The reporter in main.cpp finds the fastest figure by the name "min", so the name must stay; the
// library computes the statistic only when the benchmark is repeated.
BENCHMARK(BM_quantity_list_rows)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_quantity_list_bare_parse(benchmark::State& state) { benchSupport::bareParse(state, quantityReply()); }
BENCHMARK(BM_quantity_list_bare_parse)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_margin_list_rows(benchmark::State& state) {
    uslRun<tradeMarginListModelClass::TradeMarginListModel, TradeMarginPopUpController>(
        state, marginReply(), {"checkBox", "EXCH", "SCRIPT", "EXPIRY DATE", "MARGIN (%)", "MARGIN (A.)"});
}
// The unit affects only the display, as main.cpp turns each time into nanoseconds before keeping
// it.
BENCHMARK(BM_margin_list_rows)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_margin_list_bare_parse(benchmark::State& state) { benchSupport::bareParse(state, marginReply()); }
BENCHMARK(BM_margin_list_bare_parse)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

}  // namespace

}  // namespace user_setting_lists_bench
