// What a symbol-wise brokerage list of 20,000 rows (the Brk tab asks for up to 1,000,000) costs the
// tab, from the reply's text to its records set as the grid's rows, against the bare parse of the
// same reply.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "BenchSupport.h"
#include "model/Json.h"
#include "net/AllApiCallService.h"
#include "ui/userdetails/BrkDataSource.h"
#include "ui/userdetails/BrkPopUpController.h"

namespace brk_list_bench {

namespace {

using benchSupport::fastest;

constexpr int blbRows = 20000;

// The stand-in's row shape: every key of userWiseBrokerageData, prices as numbers and some as
// numeric texts.
QByteArray blbReply() {
    QByteArray text = R"({"meta":{"message":"Brokerage list fetched successfully","totalCount":20000,)"
                      R"("totalPage":1,"currentPage":1},"data":[)";
    for (int i = 0; i < blbRows; ++i) {
        if (i) text += ',';
        const QByteArray price =
            i % 4 ? QByteArray::number(10 + i % 90) + ".5" : '"' + QByteArray::number(i % 50) + '"';
        text += R"({"userWiseExchangeId":)" + QByteArray::number(100 + i % 5) + R"(,"userWiseBrokerageId":)" +
                QByteArray::number(500000 + i) +
                R"(,"exchangeId":3,"exchangeName":"CE/PE","userId":8,)"
                R"("userName":"client1","brokerageTurnoverwise":null,"brokerageSymbolwiseAmount":null,)"
                R"("brokeragePrice":)" +
                price + R"(,"symbolId":)" + QByteArray::number(900000 + i) + R"(,"symbolName":"NIFTY)" +
                QByteArray::number(18000 + i) +
                R"(CE","status":1,"createdAt":"2024-03-01T09:15:00.000Z","updatedAt":"2024-03-02T10:00:00.000Z"})";
    }
    text += R"(],"statusCode":200})";
    return text;
}

const QByteArray& blbText() {
    static const QByteArray text = blbReply();
    return text;
}

// Parse, read into records, number the rows and set them as the grid's rows (the model's reset and
// its index), as a list reply lands.
void BM_brk_list_reply(benchmark::State& state) {
    BrkPopUpController controller;
    controller.mode = 1;
    QStringList titles;
    for (const auto& column : brkDataSource::columns([] { return 1; }, [](qint64) {})) titles.push_back(column.title);
    controller.rows.setColumnTitles(titles);
    json::Parser parser;
    const QByteArray& text = blbText();
    const benchSupport::SlowDown slow(&text);
    for (auto _ : state) {
        benchSupport::SlowDown::Iteration slowed(slow);
        std::optional<json::Object> root = parser.parseObject(text);
        if (!root) {
            state.SkipWithError("the reply does not parse");
            break;
        }
        try {
            auto reply = AllApiCallService::UserWiseBrokerageListModel::fromJson(*root);
            controller.rows.setRows(brkDataSource::fromRecords(std::move(reply.data)));
        } catch (const json::ReadError& e) {
            state.SkipWithError(e.what());
            break;
        }
        if (controller.rows.rowCount() != blbRows) {
            state.SkipWithError("rows went missing");
            break;
        }
        slowed.end();
        benchSupport::settleReplacedRows(state);
    }
    benchSupport::countBytes(state, text);
}
BENCHMARK(BM_brk_list_reply)
    ->ComputeStatistics("min", fastest)
    ->Unit(benchmark::kMillisecond)
    ->ZOLIQ_COUNTED("BM_brk_list_reply");

// The baseline, under the same filter.
void BM_brk_list_bare_parse(benchmark::State& state) { benchSupport::bareParse(state, blbText()); }
BENCHMARK(BM_brk_list_bare_parse)
    ->ComputeStatistics("min", fastest)
    ->Unit(benchmark::kMillisecond)
    ->ZOLIQ_COUNTED("BM_brk_list_bare_parse");

}  // namespace

}  // namespace brk_list_bench
