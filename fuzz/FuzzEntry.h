#pragma once

// A fuzz target's entry point: libFuzzer's own name in a libFuzzer program; in the replay program,
// which holds every target, a name of the target's own (fuzz/CMakeLists.txt).

#include <cstddef>
#include <cstdint>

#ifdef ZOLIQ_FUZZ_REPLAY
#define ZOLIQ_FUZZ_TARGET(target) extern "C" int zoliq_fuzz_##target(const std::uint8_t* data, std::size_t size)
#else
#define ZOLIQ_FUZZ_TARGET(target) extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#endif
