// Without libFuzzer: runs the fuzz target named first once on each file of the directories (or files)
// given after it, so the seed corpus and every input that once found a fault stay a regression test.
//
//   fuzz_replay <target> <directory or file>...

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ReplayTargets.h"

namespace {

using Run = int (*)(const std::uint8_t*, std::size_t);

int replayFile(Run run, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
        return 1;
    }
    const std::vector<char> input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    run(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    return 0;
}

Run find(const char* name) {
    for (const replayTargets::Target& target : replayTargets::all)
        if (std::strcmp(target.name, name) == 0) return target.run;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const Run run = argc > 1 ? find(argv[1]) : nullptr;
    if (!run) {
        std::fprintf(stderr, "usage: %s <target> <directory or file>...\ntargets:", argv[0]);
        for (const replayTargets::Target& target : replayTargets::all) std::fprintf(stderr, " %s", target.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    int failures = 0;
    int runs = 0;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (!entry.is_regular_file()) continue;
                failures += replayFile(run, entry.path());
                ++runs;
            }
        } else {
            failures += replayFile(run, path);
            ++runs;
        }
    }
    std::printf("%s: %d inputs replayed\n", argv[1], runs);
    // An empty corpus would make the test pass while checking nothing.
    return failures == 0 && runs > 0 ? 0 : 1;
}
