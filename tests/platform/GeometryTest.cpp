/*
 * Checks rectangle arithmetic in which the left and top edges belong to a rectangle and the right
 * and bottom edges do not, so a width is right minus left and two rectangles that merely touch
 * share nothing.
 */
#include "platform/Geometry.h"

#include <gtest/gtest.h>

struct IntersectCase {
  const char* label;
  RECT a, b;
  BOOL result;
  RECT expected;
};

TEST(Geometry, IntersectRect) {
  const IntersectCase cases[] = {
      {"overlap", {0, 0, 10, 10}, {5, 5, 20, 20}, TRUE, {5, 5, 10, 10}},
      {"inside", {0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}},
      {"touching edges", {0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}},
      {"disjoint", {0, 0, 10, 10}, {-20, -20, -10, -10}, FALSE, {0, 0, 0, 0}},
      {"negative coordinates", {-10, -10, 5, 5}, {-3, -4, 100, 100}, TRUE, {-3, -4, 5, 5}},
      {"not normalised", {10, 10, 0, 0}, {0, 0, 10, 10}, FALSE, {0, 0, 0, 0}},
      {"empty", {3, 3, 3, 8}, {0, 0, 10, 10}, FALSE, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Filled with junk first, so a FALSE result must be seen to write zeros rather than leave the
    // output as it was.
    RECT out{1, 2, 3, 4};
    EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.result) << c.label;
    EXPECT_TRUE(EqualRect(&out, &c.expected)) << c.label;
  }
}

TEST(Geometry, PtInRectIncludesTopLeftOnly) {
  RECT r{0, 0, 2, 2};
  EXPECT_TRUE(PtInRect(&r, POINT{0, 0}));
  EXPECT_TRUE(PtInRect(&r, POINT{1, 1}));
  EXPECT_FALSE(PtInRect(&r, POINT{2, 1}));
  EXPECT_FALSE(PtInRect(&r, POINT{1, 2}));
  EXPECT_FALSE(PtInRect(&r, POINT{-1, 0}));
}

TEST(Geometry, RectHelpers) {
  CRect r(1, 2, 11, 22);
  EXPECT_EQ(r.Width(), 10);
  EXPECT_EQ(r.Height(), 20);
  r.OffsetRect(-1, -2);
  EXPECT_EQ(r, CRect(0, 0, 10, 20));
  // Left 10 lies beyond right 0 and top 20 beyond bottom 0, so this counts as empty until
  // NormalizeRect swaps each pair.
  CRect n(10, 20, 0, 0);
  EXPECT_TRUE(n.IsRectEmpty());
  n.NormalizeRect();
  EXPECT_EQ(n, CRect(0, 0, 10, 20));
  RECT u;
  // An empty operand is left out of the union; counting its corner at the origin would give 0, 0,
  // 2, 2 instead of a.
  RECT e{0, 0, 0, 0}, a{1, 1, 2, 2};
  EXPECT_TRUE(UnionRect(&u, &e, &a));
  EXPECT_TRUE(EqualRect(&u, &a));
}
