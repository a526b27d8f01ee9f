/*
 * Works out which pixels of a placed picture are visible. ClipArea limits the block to the clip
 * rectangle, SeenPart expresses that area in the picture's own rows and columns, and InBlock
 * shifts the result back to block positions.
 */
#include "wave/VisiblePart.h"

#include <algorithm>

#include "hostapi/VokMemBlock.h"

CRect VisiblePart::InPicture() const { return CRect(LONG(k0), LONG(r0), LONG(k1), LONG(r1)); }

CRect VisiblePart::InBlock(LONGLONG left, LONGLONG top) const {
  return CRect(LONG(left + k0), LONG(top + r0), LONG(left + k1), LONG(top + r1));
}

CRect ClipArea(const CVokMemBlock* pBlock, const RECT* pClip) {
  const CSize blockSize = pBlock ? pBlock->GetSize() : CSize();
  const bool haveBlock = pBlock && pBlock->GetAddress();
  CRect clip(0, 0, haveBlock ? std::max<LONG>(blockSize.cx, 0) : 0, haveBlock ? std::max<LONG>(blockSize.cy, 0) : 0);
  if (pClip) IntersectRect(&clip, &clip, pClip);
  return clip;
}

VisiblePart SeenPart(LONGLONG left, LONGLONG top, LONGLONG w, LONGLONG h, const CRect& clipArea) {
  VisiblePart part{w, h, 0, 0, 0, 0};
  if (clipArea.IsRectEmpty()) return part;
  part.r0 = std::max<LONGLONG>(0, LONGLONG(clipArea.top) - top);
  part.r1 = std::min<LONGLONG>(h, LONGLONG(clipArea.bottom) - top);
  // For left = -10, w = 100 and a clip area from column 0 to 50, k0 is 10 and k1 is 60, which
  // InBlock maps back to 0 and 50.
  part.k0 = std::max<LONGLONG>(0, LONGLONG(clipArea.left) - left);
  part.k1 = std::min<LONGLONG>(w, LONGLONG(clipArea.right) - left);
  return part.Empty() ? part.Unseen() : part;
}

VisiblePart SeenPart(const CRect& rect, const CRect& clipArea) {
  return SeenPart(rect.left, rect.top, LONGLONG(rect.right) - rect.left, LONGLONG(rect.bottom) - rect.top, clipArea);
}
