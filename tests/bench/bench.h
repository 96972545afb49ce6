// For the benchmarks that run on the host. Each is a program whose reports become rows of the table of `make bench`.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

namespace bench {

// The fastest of a few runs, which is the one least disturbed.
template <typename Work>
double Seconds(Work work, int runs = 5) {
  double best = std::numeric_limits<double>::infinity();
  for (; runs > 0; --runs) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// Leave out `atMost` for a figure that has no target.
inline void Report(const char* measure, double figure, const char* unit,
                   double atMost = std::numeric_limits<double>::infinity()) {
  std::printf("measure\t%s\t%g\t%s\t%g\n", measure, figure, unit, atMost);
}

}  // namespace bench
