#include <algorithm>
#include <cstring>

#include "flag/VokFlagDraw.h"
#include "flag/VokFlagObj.h"
#include "wave/WaveMap.h"
#include "module/host/VokMemBlock.h"
#include "module/host/VokPicture.h"
#include "module/host/VokPublicApi.h"
#include "platform/GlobalMemory.h"

tagCOLOR32* PreparePicture(const CString& path, CSize size, int mapMode) {
  if (!VokPublicDoesFileExist(path)) return nullptr;
  const SIZE_T bytes = AfxPictureBytes(size.cx, size.cy);
  if (!bytes) return nullptr;
  auto* picture = static_cast<tagCOLOR32*>(GlobalAlloc(GPTR, bytes));
  if (!picture) return nullptr;
  if (!VokPictureZoomPicFile(path, picture, size, MIXMODE(MIXMODE_REPLACE))) {
    GlobalFree(picture);
    return nullptr;
  }
  if (mapMode != FLAG_MAP_WAVE) return picture;  // Ball and the Flares paint flat
  tagCOLOR32* waved = WaveMap(size.cx, size.cy, picture);
  GlobalFree(picture);
  return waved;
}

int CVokFlagObj::Draw(CRect rect, MIXMODE mixMode, CVokMemBlock* pBlock, const RECT* pClip) {
  if (SrcMode == FLAG_SRC_NONE) return 1;
  const CString path = GetPicFile();
  if (!VokPublicDoesFileExist(path)) return 0;

  // The target's size in 64 bits: right - left of two 32-bit values can
  // overflow 32. A size that does not fit a CSize cannot be a picture.
  const LONGLONG w = LONGLONG(rect.right) - rect.left, h = LONGLONG(rect.bottom) - rect.top;
  if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return 0;
  tagCOLOR32* picture = PreparePicture(path, CSize(LONG(w), LONG(h)), MapMode);
  if (!picture) return 0;

  // The clip area: the block, cut down to the clip rectangle when there is
  // one (a clip rectangle that misses the block, or is not normalised,
  // leaves nothing to paint).
  const CSize blockSize = pBlock ? pBlock->GetSize() : CSize();
  tagCOLOR32* const base = pBlock ? pBlock->GetAddress() : nullptr;
  CRect clip(0, 0, base ? std::max<LONG>(blockSize.cx, 0) : 0, base ? std::max<LONG>(blockSize.cy, 0) : 0);
  if (pClip) IntersectRect(&clip, &clip, pClip);

  // Buffer row r lands on block row top + r, buffer column k on block column
  // left + k. Only the rows and columns inside the clip area are visited, and
  // every offset is formed in 64 bits from positions already known to lie
  // inside the block, so no pointer outside it is ever made.
  const LONGLONG cx = blockSize.cx;
  const LONGLONG r0 = std::max<LONGLONG>(0, LONGLONG(clip.top) - rect.top);
  const LONGLONG r1 = std::min<LONGLONG>(h, LONGLONG(clip.bottom) - rect.top);
  const LONGLONG k0 = std::max<LONGLONG>(0, LONGLONG(clip.left) - rect.left);
  const LONGLONG k1 = std::min<LONGLONG>(w, LONGLONG(clip.right) - rect.left);
  if (!clip.IsRectEmpty() && r0 < r1 && k0 < k1) {
    for (LONGLONG r = r0; r < r1; ++r) {
      const tagCOLOR32* s = picture + r * w + k0;
      tagCOLOR32* d = base + (rect.top + r) * cx + (rect.left + k0);
      const LONGLONG n = k1 - k0;
      switch (mixMode) {
        case MIXMODE_OVER:
          for (LONGLONG k = 0; k < n; ++k) d[k] = VokPublicMixColor(s[k], d[k], 1);
          break;
        case MIXMODE_UNDER:
          for (LONGLONG k = 0; k < n; ++k) d[k] = VokPublicMixColor(d[k], s[k], 1);
          break;
        default:
          std::memcpy(d, s, size_t(n) * sizeof(tagCOLOR32));
          break;
      }
    }
  }
  GlobalFree(picture);
  return 1;
}
