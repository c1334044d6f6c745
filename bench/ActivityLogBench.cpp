// Reading a large back-office change log, against the bare parse of it.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "model/Json.h"
#include "model/backOfficeActivityReportListModelClass.h"

namespace activity_log_bench {

namespace {

using benchSupport::fastest;

using backOfficeActivityReportListModelClass::BackOfficeActivityData;
using backOfficeActivityReportListModelClass::BackOfficeActivityReportListModel;
using nlohmann::ordered_json;

constexpr int rowCount = 5000;

bool isFlag(const std::string& key) {
    const QString k = QString::fromStdString(key);
    return k.contains("HighLowSLLimitPercentage", Qt::CaseInsensitive) ||
           k.contains("DefaultInWatchlist", Qt::CaseInsensitive);
}

bool isDate(const std::string& key) {
    return key == "createdAt" || (key.size() > 4 && key.compare(key.size() - 4, 4, "Date") == 0);
}

// One entry with all of its hundred keys, in the server's order: the values held as received mix
// integers, reals, texts of typical lengths and nulls, as a log of many kinds of change does.
ordered_json entry(int row) {
    ordered_json out = ordered_json::object();
    int n = 0;
    // Named: the loop would otherwise walk an object already destroyed.
    const ordered_json keys = BackOfficeActivityData{}.toJson();
    for (const auto& item : keys.items()) {
        const std::string& key = item.key();
        if (item.value().is_array()) {
            out[key] = ordered_json::array({"MARKET", "LIMIT", "SL"});
        } else if (isDate(key)) {
            out[key] = "2024-03-05T09:15:30.250Z";
        } else if (isFlag(key)) {
            out[key] = (row + n) % 2 == 0;
        } else {
            switch (n % 5) {
                case 0:
                    out[key] = 1000 + row;
                    break;
                case 1:
                    out[key] = "NIFTY24APRFUT";
                    break;
                case 2:
                    out[key] = 62450.25;
                    break;
                case 3:
                    out[key] = "Updated by Admin One";
                    break;
                default:
                    out[key] = nullptr;
                    break;
            }
        }
        ++n;
    }
    return out;
}

// A "back-office-log/list" reply of 5,000 entries.
const QByteArray& activityLogReply() {
    static const QByteArray reply = [] {
        ordered_json data = ordered_json::array();
        for (int row = 0; row < rowCount; ++row) data.push_back(entry(row));
        const ordered_json out = {
            {"meta",
             {{"message", "ok"}, {"totalCount", rowCount}, {"currentPage", 1}, {"limit", 10000000}, {"totalPage", 1}}},
            {"data", data},
            {"statusCode", 200}};
        return QByteArray::fromStdString(out.dump());
    }();
    return reply;
}

// The baseline: simdjson's DOM parse alone, called as the reading kit calls it.
void BM_activity_log_parse_bare(benchmark::State& state) { benchSupport::bareParse(state, activityLogReply()); }
BENCHMARK(BM_activity_log_parse_bare)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// Parse and read the whole reply into its records, as the REST layer hands it to the report window,
// and let them go again, as the next reply does.
void BM_activity_log_parse_records(benchmark::State& state) {
    benchSupport::readReply<BackOfficeActivityReportListModel>(state, activityLogReply(), rowCount);
}
BENCHMARK(BM_activity_log_parse_records)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

}  // namespace

}  // namespace activity_log_bench
