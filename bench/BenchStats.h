#pragma once
// The summaries the benchmarks print of their timings.
#include <algorithm>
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

}  // namespace tamvelo::bench
