// Reading a large back-office change log, and the report window's share of showing it, against the
// bare parse of it.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QTableView>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "model/Json.h"
#include "model/backOfficeActivityReportListModelClass.h"
#include "ui/grid/GridFrame.h"
#include "ui/reports/Backofficeactivityreportcontroller.h"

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

// A "back-office-log/list" reply of `rows` entries.
QByteArray makeReply(int rows) {
    ordered_json data = ordered_json::array();
    for (int row = 0; row < rows; ++row) data.push_back(entry(row));
    const ordered_json out = {
        {"meta", {{"message", "ok"}, {"totalCount", rows}, {"currentPage", 1}, {"limit", 10000000}, {"totalPage", 1}}},
        {"data", data},
        {"statusCode", 200}};
    return QByteArray::fromStdString(out.dump());
}

const QByteArray& activityLogReply() {
    static const QByteArray reply = makeReply(rowCount);
    return reply;
}

// The baseline: simdjson's DOM parse alone, called as the reading kit calls it.
void BM_activity_log_parse_bare(benchmark::State& state) { benchSupport::bareParse(state, activityLogReply()); }
BENCHMARK(BM_activity_log_parse_bare)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest)
    ->ZOLIQ_COUNTED("BM_activity_log_parse_bare");

// Parse and read the whole reply into its records, as the REST layer hands it to the report window,
// and let them go again, as the next reply does.
void BM_activity_log_parse_records(benchmark::State& state) {
    benchSupport::readReply<BackOfficeActivityReportListModel>(state, activityLogReply(), rowCount);
}
BENCHMARK(BM_activity_log_parse_records)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest)
    ->ZOLIQ_COUNTED("BM_activity_log_parse_records");

// ---- The window's share of a large log

constexpr int windowRows = 20000;

const QByteArray& windowReply() {
    static const QByteArray reply = makeReply(windowRows);
    return reply;
}

// The records of the 20,000-entry reply, read once, as the REST layer hands them over.
const std::vector<BackOfficeActivityData>& windowRecords() {
    static const std::vector<BackOfficeActivityData> records = [] {
        json::Parser parser;
        std::optional<json::Object> root = parser.parseObject(windowReply());
        return root ? BackOfficeActivityReportListModel::fromJson(*root).data : std::vector<BackOfficeActivityData>();
    }();
    return records;
}

// The window with its request answered at once by the next records given.
class WindowController : public Backofficeactivityreportcontroller {
public:
    std::vector<BackOfficeActivityData> next;

protected:
    void requestLog(std::int64_t, const QString&, const LogFilters&, PageDone done) override {
        Page page;
        page.rows = std::move(next);
        page.totalPage = 1;
        done(std::move(page));
    }
};

// The window on the (offscreen) screen, its widest log type chosen.
struct Window {
    WindowController controller;
    GridFrame* frame;
    Window() {
        controller.selectedLogType.set(
            changeLogs::Type{QStringLiteral("Symbol Activity"), QStringLiteral("symbol_activity")});
        frame = commonWidgets::customGridTable(controller, controller.rows, {.isSortingAvailable = true});
        frame->resize(1300, 700);
        frame->show();
        settle();
    }
    ~Window() { delete frame; }
    // A Submit whose reply holds `records`, until the first screenful is painted. False when no row landed.
    bool load(std::vector<BackOfficeActivityData> records) {
        controller.next = std::move(records);
        controller.getUserLogList();
        // A list this long is indexed off the UI thread; it lands on a later turn of the loop.
        while (controller.isViewLoading()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        frame->view()->viewport()->repaint();
        return controller.rows.rowCount() == windowRows;
    }
    static void settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
};

// The baseline for the window: the bare parse of the 20,000-entry reply.
void BM_activity_log_window_parse_bare(benchmark::State& state) { benchSupport::bareParse(state, windowReply()); }
BENCHMARK(BM_activity_log_window_parse_bare)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// From the read records to the first screenful of laid-out cells: the new list lands (its index made
// off the UI thread), the type's columns are built and the grid paints what it shows.
void BM_activity_log_window_first_screen(benchmark::State& state) {
    Window window;
    const benchSupport::SlowDown slow;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<BackOfficeActivityData> records = windowRecords();
        state.ResumeTiming();
        const benchSupport::SlowDown::Iteration slowed(slow);
        if (!window.load(std::move(records))) {
            state.SkipWithError("the rows did not land");
            break;
        }
    }
}
BENCHMARK(BM_activity_log_window_first_screen)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest)
    ->ZOLIQ_COUNTED("BM_activity_log_window_first_screen");

// A column resized with 20,000 rows loaded: the layout and the shown rows' cells, no row mapped again.
void BM_activity_log_window_resize(benchmark::State& state) {
    Window window;
    if (!window.load(windowRecords())) {
        state.SkipWithError("the rows did not land");
        return;
    }
    auto& layout = window.controller.columnList;
    auto column = std::find_if(layout.begin(), layout.end(),
                               [](const auto& item) { return item.title == QStringLiteral("DESCRIPTION"); });
    if (column == layout.end()) {
        state.SkipWithError("no DESCRIPTION column");
        return;
    }
    double width = 200;
    const benchSupport::SlowDown slow;
    for (auto _ : state) {
        const benchSupport::SlowDown::Iteration slowed(slow);
        width = width == 200 ? 240 : 200;
        column->updatedWidth = width;
        window.controller.refreshView();
        window.frame->view()->viewport()->repaint();
    }
}
BENCHMARK(BM_activity_log_window_resize)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest)
    ->ZOLIQ_COUNTED("BM_activity_log_window_resize");

}  // namespace

}  // namespace activity_log_bench
