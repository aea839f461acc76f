#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace tarnwick::testing {

// The most of `times` (requests' arrivals, say) that fall within any `window`: how a pace or
// a rate is held to, counted.
inline int MostWithin(std::vector<std::chrono::steady_clock::time_point> times,
                      std::chrono::steady_clock::duration window) {
    std::sort(times.begin(), times.end());
    int most = 0;
    size_t first = 0;
    for (size_t last = 0; last < times.size(); ++last) {
        while (times[last] - times[first] >= window) {
            ++first;
        }
        most = std::max(most, static_cast<int>(last - first + 1));
    }
    return most;
}

}  // namespace tarnwick::testing
