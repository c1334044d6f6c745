// Reading the largest same-IP list a reply can bring and laying out the grid's first screenful,
// against the bare parse of it.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "BenchSupport.h"
#include "model/Json.h"
#include "model/sameIpListModelClass.h"
#include "ui/reports/SameIPListController.h"

namespace same_ip_bench {

namespace {

using benchSupport::fastest;
using nlohmann::ordered_json;
using sameIpListModelClass::SameIpListModel;

// With three users a row the reply carries 60,000 user records, which make up most of its text.
constexpr int rowCount = 20000;
constexpr int usersPerRow = 3;
// The rows a window of the usual height shows at once.
constexpr int screenRows = 30;

// A user of a row as the sign-in record gives it.
ordered_json user(int id) {
    const std::string name = "client" + std::to_string(id);
    // ordered_json writes the keys in the order given here; the plain json type would sort them by
    // name.
    return {{"status", 1},
            {"userId", id},
            {"name", "Client " + std::to_string(id)},
            {"userName", name},
            {"phone", "98" + std::to_string(10000000 + id)},
            {"credit", 250000},
            {"remark", ""},
            {"profitAndLossSharing", 0},
            {"brkSharing", 0},
            {"exchangeAllow", ordered_json::array({{{"exchangeId", 1}, {"isTurnoverWise", true}, {"groupId", {11}}}})},
            {"role", 4},
            {"roleName", "Client"},
            {"parentId", 4},
            {"cmpOrder", 1},
            {"cmpOrderValue", "Yes"},
            {"leverage", "1:5"},
            {"lastLoginTime", "2026-12-14T07:03:00.000Z"}};
}

// A "frequent-trades-by-ip/list" reply of 20,000 addresses, each with three users.
const QByteArray& sameIpReply() {
    // Built once, on the first call, and kept until the program ends, so both benchmarks read the
    // same bytes and may hold a reference or pointer to them.
    static const QByteArray reply = [] {
        ordered_json data = ordered_json::array();
        for (int row = 0; row < rowCount; ++row) {
            ordered_json names = ordered_json::array();
            ordered_json details = ordered_json::array();
            std::string csv;
            for (int u = 0; u < usersPerRow; ++u) {
                // Gives each user of the reply its own id: row 2, u 1 is 2 * 3 + 1 + 100 = 107,
                // and the last is 60099.
                const int id = row * usersPerRow + u + 100;
                const std::string name = "client" + std::to_string(id);
                names.push_back(name);
                details.push_back(user(id));
                // The comma goes before each name but the first, so none trails:
                // "client100,client101,client102".
                if (u) csv += ',';
                csv += name;
            }
            // The row number is split in base 256, which keeps the addresses distinct: row 300
            // ends in 1 and 44. The count is sent as the text "3", not as a number.
            data.push_back({{"userNames", names},
                            {"userCount", std::to_string(usersPerRow)},
                            {"userNamesCSV", csv},
                            {"ipAddress", "10." + std::to_string(row / 65536) + "." + std::to_string((row / 256) % 256) +
                                              "." + std::to_string(row % 256)},
                            {"deviceId", nullptr},
                            {"userDetails", details}});
        }
        const ordered_json out = {{"meta", {{"message", "List fetched successfully"}, {"totalCount", rowCount}}},
                                  {"data", data},
                                  {"statusCode", 200}};
        return QByteArray::fromStdString(out.dump());
    }();
    return reply;
}

void BM_same_ip_parse_bare(benchmark::State& state) { benchSupport::bareParse(state, sameIpReply()); }
BENCHMARK(BM_same_ip_parse_bare)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest)
    ->ZOLIQ_COUNTED("BM_same_ip_parse_bare");

// The reply read into its records, handed to the window's rows and the first screenful of cells made,
// as the window does when the reply lands.
void BM_same_ip_records_and_cells(benchmark::State& state) {
    json::Parser parser;
    SameIPListController window;
    // Three titles for the three columns that the loop below reads by index. Set before the loop,
    // so their cost is not timed.
    window.rows.setColumnTitles({QStringLiteral("IP ADDRESS"), QStringLiteral("COUNT"), QStringLiteral("USER NAME")});
    // Taking the reply's address here also makes sure that it is built before the first timed
    // pass.
    const benchSupport::SlowDown slow(&sameIpReply());
    for (auto _ : state) {
        benchSupport::SlowDown::Iteration slowed(slow);
        std::optional<json::Object> root = parser.parseObject(sameIpReply());
        if (!root) {
            state.SkipWithError("the reply does not parse");
            break;
        }
        SameIpListModel read = SameIpListModel::fromJson(*root);
        // A read that dropped rows would look fast, so the run is failed instead. The check must
        // come before the move below, and it also assures the 30 rows laid out later.
        if (read.data.size() != static_cast<std::size_t>(rowCount)) {
            state.SkipWithError("rows went missing");
            break;
        }
        // Moved, so the 20,000 records are not copied within the timed part; read.data is not used
        // after this.
        window.rows.setRows(std::move(read.data));
        // Adds up the text lengths of 30 x 3 = 90 cells. Handing the sum to DoNotOptimize keeps
        // the compiler from dropping the work as unused.
        qsizetype laid = 0;
        for (int row = 0; row < screenRows; ++row)
            for (int column = 0; column < 3; ++column) laid += window.rows.cellAt(row, column).text.size();
        benchmark::DoNotOptimize(laid);
        slowed.end();
        // Comes after slowed.end(), since from the second pass on setRows() has replaced a full
        // list of rows.
        benchSupport::settleReplacedRows(state);
    }
    // Counts the same reply that the bare parse reads, so the two throughputs can be compared.
    benchSupport::countBytes(state, sameIpReply());
}
BENCHMARK(BM_same_ip_records_and_cells)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest)
    ->ZOLIQ_COUNTED("BM_same_ip_records_and_cells");

}  // namespace

}  // namespace same_ip_bench
