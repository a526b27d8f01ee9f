// The column walks this processor runs, for tests that hold each of them to
// the plain reference: the vector path is pointed at one walk for a scope.
#pragma once

#include <vector>

#include "wave/WaveMap.h"

inline std::vector<wave::Walk> RunnableWalks() {
  std::vector<wave::Walk> walks;
  for (wave::Walk w : {wave::Walk::Scalar, wave::Walk::Avx2, wave::Walk::Avx512})
    if (wave::WalkRuns(w)) walks.push_back(w);
  return walks;
}

class ScopedWalk {
public:
  explicit ScopedWalk(wave::Walk walk) { wave::UseWalk(walk); }
  ~ScopedWalk() { wave::UseBestWalk(); }
  ScopedWalk(const ScopedWalk&) = delete;
  ScopedWalk& operator=(const ScopedWalk&) = delete;
};
