#pragma once

// The counted run: `zoliq_bench --counted` runs each judged path again under callgrind, in a process of
// its own with its bare parse, counts the instructions of the project's own part and judges them against
// the instruction budgets (Budgets.h). A loaded machine does not move a count, where it moves a time.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace counted {

// The whole counted run: prints the verdicts and gives the exit status (2 when a budget is missed or a
// path was not counted, 1 when nothing could be counted).
int run(const std::string& self);

// In the process that counts one path (`--counted-path=PATH`, started by run()): fixes the iterations of
// the path and of its bare parse and collects their parts. False, with the reason on stderr, when the
// path has no budget or no benchmark.
bool prepare(const std::string& path);

// The reporter of that process: hands every report on and has callgrind write what each benchmark's
// parts counted, named after it.
std::unique_ptr<benchmark::BenchmarkReporter> reporter(std::unique_ptr<benchmark::BenchmarkReporter> shown);

// Whether a benchmark of that process stopped with an error.
bool failed();

}  // namespace counted
