// What of a target rectangle is seen: the clip area of a block (the block,
// cut down to a clip rectangle) and the picture's rows and columns inside
// it. The module's Draw, the wave routines and the hosts' moving flag all
// prepare and paint only that part, so they share this one reckoning of it.
#pragma once

#include "hostapi/VokTypes.h"
#include "platform/Geometry.h"

class CVokMemBlock;

// A picture of w x h pixels (a target rectangle's size, 64-bit since right
// - left of two 32-bit values can overflow 32 bits) of which the columns
// [k0, k1) and the memory rows [r0, r1) are seen, rows counted in the
// block's order (bottom-up, as the picture's).
struct VisiblePart {
  LONGLONG w = 0, h = 0;
  LONGLONG k0 = 0, k1 = 0, r0 = 0, r1 = 0;

  bool operator==(const VisiblePart&) const = default;
  // True when no pixel is seen.
  bool Empty() const { return k0 >= k1 || r0 >= r1; }
  LONGLONG Columns() const { return k1 - k0; }
  LONGLONG Rows() const { return r1 - r0; }
  // The seen part in the picture's own pixels: CRect(k0, r0, k1, r1). Only
  // for a picture whose sides fit 32 bits.
  CRect InPicture() const;
  // Where the seen part lands in the block for a picture whose pixel (0, 0)
  // lies on block pixel (left, top). It lies inside the clip area, so it
  // fits 32 bits.
  CRect InBlock(LONGLONG left, LONGLONG top) const;
  // The same picture with nothing seen.
  VisiblePart Unseen() const { return VisiblePart{w, h, 0, 0, 0, 0}; }
};

// The block's pixels, cut down to the clip rectangle when there is one: a
// null or empty block, or a clip rectangle that misses the block or is not
// normalised, leaves an empty area.
CRect ClipArea(const CVokMemBlock* pBlock, const RECT* pClip);

// The part of a w x h picture placed with its pixel (0, 0) on block pixel
// (left, top) that the clip area shows: buffer row r lands on block row
// top + r, buffer column k on block column left + k. Empty when nothing is
// seen (the picture then keeps its size).
VisiblePart SeenPart(LONGLONG left, LONGLONG top, LONGLONG w, LONGLONG h, const CRect& clipArea);
// The same for a target rectangle, the picture being its size.
VisiblePart SeenPart(const CRect& rect, const CRect& clipArea);
