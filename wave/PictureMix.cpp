#include "wave/PictureMix.h"

#include <algorithm>
#include <cstring>

#include "hostapi/VokMemBlock.h"
#include "hostapi/VokPublicApi.h"
#include "wave/VisiblePart.h"

void MixPictureIntoBlock(const tagCOLOR32* picture, LONGLONG w, LONGLONG h, const CRect& rect, MIXMODE mixMode,
                         CVokMemBlock* pBlock, const RECT* pClip) {
  // Only the rows and columns inside the clip area are visited, and every
  // offset is formed in 64 bits from positions already known to lie inside
  // the block, so no pointer outside it is ever made.
  const VisiblePart seen = SeenPart(rect.left, rect.top, w, h, ClipArea(pBlock, pClip));
  if (seen.Empty()) return;
  tagCOLOR32* const base = pBlock->GetAddress();
  const LONGLONG cx = pBlock->GetSize().cx;
  const LONGLONG k0 = seen.k0, n = seen.Columns();
  for (LONGLONG r = seen.r0; r < seen.r1; ++r) {
    const tagCOLOR32* s = picture + r * w + k0;
    tagCOLOR32* d = base + (rect.top + r) * cx + (rect.left + k0);
    // One call of the host's mixing per row: the same bytes as one
    // VokPublicMixColor per pixel, without a call across the library
    // boundary for each.
    switch (mixMode) {
      case MIXMODE_OVER: VokPublicMixRow(d, s, size_t(n), 0, 1); break;
      case MIXMODE_UNDER: VokPublicMixRow(d, s, size_t(n), 1, 1); break;
      default: std::memcpy(d, s, size_t(n) * sizeof(tagCOLOR32)); break;
    }
  }
}
