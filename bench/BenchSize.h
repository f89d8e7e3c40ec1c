#pragma once
// The size a benchmark runs at. CI runs every benchmark once at a smoke size
// (TAMVELO_BENCH_SMOKE=1), seconds each, to show that it still runs; its figures then mean nothing.
#include <cstdlib>
#include <string_view>

namespace tamvelo::bench {

inline bool smokeRun() {
    static const bool smoke = [] {
        const char* value = std::getenv("TAMVELO_BENCH_SMOKE");
        return value && *value && std::string_view(value) != "0";
    }();
    return smoke;
}

// `full` in a run by hand, `smoke` in the smoke run.
template <typename T>
T sized(T full, T smoke) {
    return smokeRun() ? smoke : full;
}

}  // namespace tamvelo::bench
