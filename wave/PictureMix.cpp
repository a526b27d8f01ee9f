#include "wave/PictureMix.h"

#include <algorithm>
#include <cstring>

#include "hostapi/VokMemBlock.h"
#include "hostapi/VokPublicApi.h"

void MixPictureIntoBlock(const tagCOLOR32* picture, LONGLONG w, LONGLONG h, const CRect& rect, MIXMODE mixMode,
                         CVokMemBlock* pBlock, const RECT* pClip) {
  // The clip area: the block, cut down to the clip rectangle when there is
  // one (a clip rectangle that misses the block, or is not normalised,
  // leaves nothing to paint).
  const CSize blockSize = pBlock ? pBlock->GetSize() : CSize();
  tagCOLOR32* const base = pBlock ? pBlock->GetAddress() : nullptr;
  CRect clip(0, 0, base ? std::max<LONG>(blockSize.cx, 0) : 0, base ? std::max<LONG>(blockSize.cy, 0) : 0);
  if (pClip) IntersectRect(&clip, &clip, pClip);

  // Only the rows and columns inside the clip area are visited, and every
  // offset is formed in 64 bits from positions already known to lie inside
  // the block, so no pointer outside it is ever made.
  const LONGLONG cx = blockSize.cx;
  const LONGLONG r0 = std::max<LONGLONG>(0, LONGLONG(clip.top) - rect.top);
  const LONGLONG r1 = std::min<LONGLONG>(h, LONGLONG(clip.bottom) - rect.top);
  const LONGLONG k0 = std::max<LONGLONG>(0, LONGLONG(clip.left) - rect.left);
  const LONGLONG k1 = std::min<LONGLONG>(w, LONGLONG(clip.right) - rect.left);
  if (clip.IsRectEmpty() || r0 >= r1 || k0 >= k1) return;
  for (LONGLONG r = r0; r < r1; ++r) {
    const tagCOLOR32* s = picture + r * w + k0;
    tagCOLOR32* d = base + (rect.top + r) * cx + (rect.left + k0);
    const LONGLONG n = k1 - k0;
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
