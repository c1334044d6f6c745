#pragma once

// The budgets zoliq_bench judges, as plain constants: the ratio budgets of the timed run (main.cpp) and the
// instruction budgets of the counted run (Counted.cpp), which the unit tests check against each other.

namespace budgets {

// The bare parse of the quote, the yardstick of the paths that parse nothing.
inline constexpr const char* quoteParse = "BM_parse_simdjson_dom";

// The ratio budgets: set them again here.
//
// Each judges the project's own part of a path: its fastest repetition less the fastest of the bare
// parse of the same input, in times that bare parse. The parse is simdjson's, so it stays out: a budget
// on the whole path let a 70 % slowdown of the project's part pass where the parse was most of the
// path. A path that parses nothing is all its own and is taken in times the quote's parse, the
// machine's steadiest yardstick (the activity log window's reply parsed in 82 to 850 ms from run to run).
// `figure` is the median of the own part over runs, `margin` the largest run less it (the spread of the
// fastest repetitions), but at least a tenth of the figure, so the noise of a quiet run passes; the
// budget is their sum, so while the margin stays under a quarter of the figure a 25 % slowdown of the
// project's part fails (`--slow-down=25` shows it).
//
// Four whole runs of the README's command (10 interleaved repetitions of every benchmark: a filtered run
// of the judged paths alone reads their own parts lower), pinned to two cores (taskset -c 6,7) of a quiet
// machine (load 0.8 to 2.5 on 8 cores, nothing else running); the runs' own parts are beside each.
struct RatioBudget {
    const char* name;
    const char* base;
    bool parses;    // the path parses its input; that parse is not the project's part
    double figure;  // own part, times the bare parse
    double margin;  // spread of the fastest repetitions over runs
    double most() const { return figure + margin; }
};
// clang-format off
inline constexpr RatioBudget ratioBudgets[] = {
    // path                                   bare parse of its input               parses  figure  margin   runs
    {"BM_watch_quote",                        quoteParse,                           true,   0.909,  0.091},  // 0.991, 0.871, 0.925, 0.893
    {"BM_dispatch_every_receiver",            quoteParse,                           true,   4.82,   0.482},  // 4.84, 4.73, 4.80, 4.85
    {"BM_PositionsParseRecords",              "BM_PositionsParseBare",              true,   1.54,   0.24},   // 1.77, 1.55, 1.52, 1.45
    {"BM_activity_log_parse_records",         "BM_activity_log_parse_bare",         true,   2.3,    0.23},   // 2.31, 2.33, 2.24, 2.29
    {"BM_activity_log_window_first_screen",   quoteParse,                           false,  8504,   850},    // 8362, 6122, 8647, 9036
    {"BM_activity_log_window_resize",         quoteParse,                           false,  1879,   188},    // 1931, 1677, 1827, 1977
    {"BM_profit_loss_parse_records",          "BM_profit_loss_parse_bare",          true,   2.46,   0.246},  // 2.52, 2.18, 2.40, 2.57
    {"BM_trade_event_parse_and_apply",        "BM_trade_event_parse_bare",          true,   1.72,   0.172},  // 1.74, 0.96, 1.70, 1.74
    {"BM_pl_quote_profit_and_loss",           "BM_pl_quote_bare_parse",             true,   2.27,   0.227},  // 2.29, 2.30, 2.14, 2.26
    {"BM_pl_quote_user_wise",                 "BM_pl_quote_bare_parse",             true,   2.09,   0.209},  // 2.12, 2.13, 2.03, 2.07
    {"BM_account_report_quote",               "BM_account_report_bare_parse",       true,   2.3,    0.23},   // 2.33, 2.38, 2.27, 2.28
    // The user window's tabs: each quote ends in its own announcement of the changed cells, which the
    // program makes once a frame for all of that frame's quotes.
    {"BM_popup_position_quote",               "BM_popup_position_bare_parse",       true,   1.42,   0.142},  // 1.41, 0.727, 1.42, 1.47
    {"BM_brk_list_reply",                     "BM_brk_list_bare_parse",             true,   3.1,    0.31},   // 3.31, 2.58, 3.20, 3.00
    {"BM_popup_orders_quote",                 "BM_popup_orders_bare_parse",         true,   1.56,   0.156},  // 1.56, 1.36, 1.57, 1.56
    // 20,000 rows and 60,000 users of 17 fields (25 MB) read into records and handed to the grid, which
    // makes the first screenful; the list replaced is freed on a worker, outside the time.
    {"BM_same_ip_records_and_cells",          "BM_same_ip_parse_bare",              true,   3.79,   0.98},   // 4.76, 3.45, 3.19, 4.14
};
// clang-format on

// The paths judged in time by their own tables (TradeEventBench.cpp), each counted as a whole: a trade
// event on a list of 100,000 rows (a part is one event, its parse included, as each event's text
// differs) and Trades' busy check at 100,000 ticked rows (a part is one call).
inline constexpr const char* judgedByTheirOwnTables[] = {
    "BM_trade_event_real_list/pending_orders/100000",
    "BM_trade_event_real_list/trades/100000",
    "BM_trade_event_real_list/net_position/100000",
    "BM_trades_busy_check_all_ticked/100000",
};

// The instruction budgets: set them again here, from the figures `zoliq_bench --counted` prints.
//
// What callgrind counts of the project's own part of each judged path: the instructions of the
// benchmark's timed part (collection toggled on and off around it in each iteration, the first iteration
// left out), a part's mean over a fixed number of iterations, less the bare parse of its input counted
// apart in the same way. Counted on the UI thread alone, with QT_HASH_SEED=0, so they repeat from run to
// run and a loaded machine does not move them. They miss what costs time without instructions (cache,
// allocation and lock contention): the time budgets stay for that, judged on a quiet machine.
struct InstructionBudget {
    const char* path;  // the benchmark, with its argument where it takes one
    const char* bare;  // the bare parse taken off, or nullptr where the whole part is counted
    int iterations;    // counted, the benchmark's first one not
    double figure;     // instructions a part
    constexpr double most() const;
};
// A path's budget is its figure and this many per cent: counts repeat within a fraction of that.
inline constexpr double instructionMarginPct = 3;
constexpr double InstructionBudget::most() const { return figure * (1 + instructionMarginPct / 100); }
// Counted by the bench preset's build (GCC 12, Qt 6.4, Debian 12's simdjson, valgrind 3.19) on a
// machine at load 23; a compiler or library of another version counts otherwise: set them again then.
// clang-format off
inline constexpr InstructionBudget instructionBudgets[] = {
    // path                                            bare parse taken off                  iterations  figure
    {"BM_watch_quote",                                 quoteParse,                           200,        7851},
    {"BM_dispatch_every_receiver",                     quoteParse,                           200,        30950},
    {"BM_PositionsParseRecords",                       "BM_PositionsParseBare",              3,          38547443},
    {"BM_activity_log_parse_records",                  "BM_activity_log_parse_bare",         3,          155176851},
    {"BM_activity_log_window_first_screen",            nullptr,                              3,          27848638},
    {"BM_activity_log_window_resize",                  nullptr,                              3,          13983700},
    {"BM_profit_loss_parse_records",                   "BM_profit_loss_parse_bare",          3,          96651852},
    {"BM_trade_event_parse_and_apply",                 "BM_trade_event_parse_bare",          200,        20896},
    {"BM_pl_quote_profit_and_loss",                    "BM_pl_quote_bare_parse",             200,        17681},
    {"BM_pl_quote_user_wise",                          "BM_pl_quote_bare_parse",             200,        16253},
    {"BM_account_report_quote",                        "BM_account_report_bare_parse",       200,        15826},
    {"BM_popup_position_quote",                        "BM_popup_position_bare_parse",       200,        9895},
    {"BM_brk_list_reply",                              "BM_brk_list_bare_parse",             3,          63737393},
    {"BM_popup_orders_quote",                          "BM_popup_orders_bare_parse",         200,        10647},
    {"BM_same_ip_records_and_cells",                   "BM_same_ip_parse_bare",              2,          535259865},
    {"BM_trade_event_real_list/pending_orders/100000", nullptr,                              200,        14979},
    {"BM_trade_event_real_list/trades/100000",         nullptr,                              200,        13626},
    {"BM_trade_event_real_list/net_position/100000",   nullptr,                              200,        22268},
    {"BM_trades_busy_check_all_ticked/100000",         nullptr,                              20,         6385},
};
// clang-format on

}  // namespace budgets
