// Switches that make the framework's allocators fail on purpose, and
// counters of what is allocated, so that tests reach failure paths for real
// and can see that every block was freed. Nothing in the product sets them.
#pragma once

#include <cstdint>

namespace afxtest {

// The next `count` global-memory allocations after `skip` successful ones
// fail (GlobalAlloc gives null).
void FailGlobalAlloc(int count = 1, int skip = 0);
// The next `count` framework object allocations (CObject::operator new and
// list nodes) after `skip` successful ones raise CMemoryException.
void FailObjectAlloc(int count = 1, int skip = 0);
// Clears both switches.
void ResetAllocFaults();

struct MemoryCounters {
  int64_t globalBlocksLive;     // GlobalAlloc blocks not yet freed
  int64_t globalBlocksTotal;    // GlobalAlloc blocks ever handed out
  int64_t globalFailures;       // GlobalAlloc calls that gave null
};
MemoryCounters GetMemoryCounters();

}  // namespace afxtest

// Used by the allocators: true when this allocation is to fail.
bool AfxTestShouldFailGlobalAlloc();
bool AfxTestShouldFailObjectAlloc();
