// Timing helpers for the rendering benchmarks: the best of several runs of a
// piece of work, so that ratios between two pieces measured in the same run
// are steady.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

template <class F>
double BestSeconds(F&& work, int runs) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  return best;
}

// memcpy of `bytes` between two buffers that stay warm in cache across runs:
// the physical limit that the rendering ratios are given against.
inline double MemcpySeconds(size_t bytes, int runs) {
  std::vector<unsigned char> from(bytes, 0x5A), to(bytes, 0);
  std::memcpy(to.data(), from.data(), bytes);
  double t = BestSeconds(
      [&] {
        std::memcpy(to.data(), from.data(), bytes);
        asm volatile("" : : "r"(to.data()) : "memory");
      },
      runs);
  return t;
}
