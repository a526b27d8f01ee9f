/*
 * Checks block allocation and release against a live-block counter, allocation failures raised on
 * demand, and the byte count of a picture. Counter and fault switch outlast a single call, so
 * tests compare against an earlier reading and reset the switch when done.
 */
#include "platform/GlobalMemory.h"

#include <gtest/gtest.h>

#include "platform/MemoryFaults.h"

TEST(GlobalMemory, ZeroInitAndSize) {
  auto before = afxtest::GetMemoryCounters();
  auto* p = static_cast<unsigned char*>(GlobalAlloc(GMEM_ZEROINIT, 1000));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(p[i], 0) << i;
  EXPECT_EQ(GlobalSize(p), 1000u);
  EXPECT_EQ(GlobalLock(p), p);
  EXPECT_EQ(afxtest::GetMemoryCounters().globalBlocksLive, before.globalBlocksLive + 1);
  EXPECT_EQ(GlobalFree(p), nullptr);
  EXPECT_EQ(afxtest::GetMemoryCounters().globalBlocksLive, before.globalBlocksLive);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST(GlobalMemory, SwitchFailsTheChosenAllocation) {
  // One allocation passes, the next one fails, and the one after that works again.
  afxtest::FailGlobalAlloc(1, 1);
  HGLOBAL first = GlobalAlloc(GPTR, 16);
  HGLOBAL second = GlobalAlloc(GPTR, 16);
  HGLOBAL third = GlobalAlloc(GPTR, 16);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr);
  GlobalFree(first);
  GlobalFree(third);
  afxtest::ResetAllocFaults();
}

TEST(GlobalMemory, ImpossibleSizesGiveNull) {
  EXPECT_EQ(GlobalAlloc(GPTR, AFX_GLOBAL_ALLOC_LIMIT + 1), nullptr);
  // The largest possible size; anything added to it for bookkeeping would wrap round to a small
  // number.
  EXPECT_EQ(GlobalAlloc(GPTR, ~SIZE_T(0)), nullptr);
}

TEST(GlobalMemory, PictureBytesNeverWrap) {
  // Four bytes a pixel, so 4 by 10 gives 160. Zero is the answer for an empty, a negative and an
  // overflowing size alike.
  struct { LONGLONG w, h; SIZE_T bytes; } cases[] = {
      {4, 10, 160},
      {0, 10, 0},
      {10, -1, 0},
      {2147483647LL, 2147483647LL, SIZE_T(2147483647ULL) * 2147483647ULL * 4},
      {LONGLONG(1) << 40, LONGLONG(1) << 40, 0},  // does not fit in 64 bits
  };
  for (auto& c : cases) EXPECT_EQ(AfxPictureBytes(c.w, c.h), c.bytes) << c.w << " x " << c.h;
}
