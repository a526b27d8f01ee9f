// The one reckoning of what of a target is seen, which Draw, the wave and
// the hosts' moving flag share.
#include "wave/VisiblePart.h"

#include <gtest/gtest.h>

#include <climits>

#include "hostapi/VokMemBlock.h"

namespace {

// Checks the two cuts that decide what is drawn. ClipArea reduces a block's bounds to an optional
// clip, and SeenPart reduces a placed picture to that area. SeenPart answers in the picture's own
// columns and rows, and InBlock turns them back into block coordinates, so the second test can
// check one against the other.
TEST(VisiblePart, ClipAreaIsTheBlockCutToTheClip) {
  CVokMemBlock block;
  ASSERT_TRUE(block.Create(CSize(40, 30)));
  const RECT inside{5, 6, 20, 25}, across{-10, 20, 50, 90}, missing{50, 0, 60, 10}, reversed{20, 5, 10, 25};
  struct Case {
    const char* label;
    const CVokMemBlock* block;
    const RECT* clip;
    CRect expected;
  } const cases[] = {
      {"no clip", &block, nullptr, CRect(0, 0, 40, 30)},
      {"a clip inside", &block, &inside, CRect(5, 6, 20, 25)},
      {"a clip across the edges", &block, &across, CRect(0, 20, 40, 30)},
      {"a clip that misses", &block, &missing, CRect()},
      {"a clip not normalised", &block, &reversed, CRect()},
      {"no block", nullptr, &inside, CRect()},
  };
  for (const Case& c : cases) {
    const CRect got = ClipArea(c.block, c.clip);
    // Only emptiness is compared here, so an empty result may have any coordinates.
    if (c.expected.IsRectEmpty()) {
      EXPECT_TRUE(got.IsRectEmpty()) << c.label;
    } else {
      EXPECT_EQ(got, c.expected) << c.label;
    }
  }
}

TEST(VisiblePart, SeenPartIsThePictureInsideTheClipArea) {
  const CRect area(0, 0, 40, 30);
  struct Case {
    const char* label;
    CRect rect;
    // Width and height, then the first and end column and the first and end row, ends excluded. A
    // left edge at -3 hides three columns, leaving 3 to 10. The widest case spans 2^32 - 1
    // columns, which needs 64 bits.
    VisiblePart expected;
  } const cases[] = {
      {"inside", CRect(5, 4, 15, 10), {10, 6, 0, 10, 0, 6}},
      {"over the bottom left corner", CRect(-3, -2, 7, 8), {10, 10, 3, 10, 2, 10}},
      {"over the top right corner", CRect(35, 25, 45, 33), {10, 8, 0, 5, 0, 5}},
      {"outside keeps the size, sees nothing", CRect(50, 0, 60, 5), {10, 5, 0, 0, 0, 0}},
      {"a side beyond 32 bits", CRect(INT_MIN, 0, INT_MAX, 3), {(1LL << 32) - 1, 3, -LONGLONG(INT_MIN), -LONGLONG(INT_MIN) + 40, 0, 3}},
  };
  for (const Case& c : cases) {
    const VisiblePart got = SeenPart(c.rect, area);
    EXPECT_EQ(got, c.expected) << c.label;
    // An empty part has no place in the block to check.
    if (!got.Empty()) {
      const CRect at = got.InBlock(c.rect.left, c.rect.top);
      EXPECT_TRUE(at.left >= area.left && at.right <= area.right && at.top >= area.top && at.bottom <= area.bottom)
          << c.label << ": the part lands inside the clip area";
      EXPECT_EQ(LONGLONG(at.Width()), got.Columns()) << c.label;
      EXPECT_EQ(LONGLONG(at.Height()), got.Rows()) << c.label;
    }
  }
  EXPECT_TRUE(SeenPart(CRect(5, 4, 15, 10), CRect()).Empty()) << "an empty clip area shows nothing";
}

}  // namespace
