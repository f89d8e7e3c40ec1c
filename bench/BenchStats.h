#pragma once
// The summaries the benchmarks print of their timings.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace tamvelo::bench {

// The middle value, or the mean of the two middle values of an even count.
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The value at rank `p` percent (0 to 100), nearest rank over the sorted values; -1 for none.
inline double percentile(std::vector<double> values, double p) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p / 100.0 * double(values.size() - 1) + 0.5));
    return values[index];
}

// Milliseconds `work` takes, on the steady clock.
template <typename Work>
double timeMs(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs `a` and `b` in turns, `rounds` times each, and returns the median of the per-round
// ratios time(a) / time(b). On a shared machine a burst of load slows both sides of a round
// alike, so the ratio holds where absolute times do not. The order alternates (A B, B A, ...)
// so neither side always runs on the other's warm caches.
template <typename A, typename B>
double interleavedRatio(int rounds, A&& a, B&& b) {
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        double ta = 0, tb = 0;
        if (round % 2 == 0) {
            ta = timeMs(a);
            tb = timeMs(b);
        } else {
            tb = timeMs(b);
            ta = timeMs(a);
        }
        if (tb > 0) ratios.push_back(ta / tb);
    }
    return ratios.empty() ? 0.0 : median(std::move(ratios));
}

}  // namespace tamvelo::bench
