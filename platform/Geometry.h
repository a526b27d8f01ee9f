// Points, sizes and rectangles with the Windows layout (32-bit signed
// coordinates), the framework's wrappers, and the rectangle functions.
#pragma once

#include "platform/WinTypes.h"

struct POINT { LONG x; LONG y; };
struct SIZE { LONG cx; LONG cy; };
struct RECT { LONG left; LONG top; LONG right; LONG bottom; };
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

// Sets dst to the overlap of a and b; when they do not overlap (or either is
// empty) dst becomes all zeros and the result is FALSE.
BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b);
// TRUE when left <= x < right and top <= y < bottom.
BOOL PtInRect(LPCRECT rect, POINT pt);
// Moves the rectangle by dx, dy; FALSE only for a null rectangle.
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
// TRUE when the rectangle has no area (right <= left or bottom <= top).
BOOL IsRectEmpty(LPCRECT rect);
BOOL EqualRect(LPCRECT a, LPCRECT b);
BOOL InflateRect(LPRECT rect, int dx, int dy);
// Sets dst to the smallest rectangle holding both; FALSE when both are empty.
BOOL UnionRect(LPRECT dst, LPCRECT a, LPCRECT b);

class CPoint : public POINT {
public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x0, int y0) : POINT{x0, y0} {}
  CPoint(POINT p) : POINT(p) {}
  bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const CPoint& o) const { return !(*this == o); }
};

class CSize : public SIZE {
public:
  CSize() : SIZE{0, 0} {}
  CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
  CSize(SIZE s) : SIZE(s) {}
  bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
  bool operator!=(const CSize& o) const { return !(*this == o); }
};

class CRect : public RECT {
public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}
  CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  BOOL PtInRect(POINT p) const { return ::PtInRect(this, p); }
  void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
  void SetRectEmpty() { ::SetRectEmpty(this); }
  void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
  void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
  BOOL IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }
  // Swaps left and right, top and bottom, where they are in the wrong order.
  void NormalizeRect();

  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }
  bool operator==(const RECT& o) const { return ::EqualRect(this, &o) != 0; }
  bool operator!=(const RECT& o) const { return !(*this == o); }
  // Two CRects compare through these, not through the RECT forms above,
  // which C++20 could also try with the operands reversed.
  bool operator==(const CRect& o) const { return ::EqualRect(this, &o) != 0; }
  bool operator!=(const CRect& o) const { return !(*this == o); }
};
