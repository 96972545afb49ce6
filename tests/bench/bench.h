// For the benchmarks that run on the host. Each is a program whose reports become rows of the table of `make bench`.
#pragma once

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

namespace bench {

// Processor time, which leaves out the waits on a busy machine. The fastest of a few runs is the least disturbed.
template <typename Work>
double Seconds(Work work, int runs = 5) {
  double best = std::numeric_limits<double>::infinity();
  for (; runs > 0; --runs) {
    const std::clock_t start = std::clock();
    work();
    best = std::min(best, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
  }
  return best;
}

// Leave out `atMost` for a figure that has no target.
inline void Report(const char* measure, double figure, const char* unit,
                   double atMost = std::numeric_limits<double>::infinity()) {
  std::printf("measure\t%s\t%g\t%s\t%g\n", measure, figure, unit, atMost);
}

}  // namespace bench
