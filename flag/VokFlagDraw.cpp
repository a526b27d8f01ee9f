#include <algorithm>

#include "flag/VokFlagDraw.h"
#include "flag/VokFlagObj.h"
#include "hostapi/VokMemBlock.h"
#include "hostapi/VokPicture.h"
#include "hostapi/VokPublicApi.h"
#include "platform/GlobalMemory.h"
#include "wave/PictureMix.h"
#include "wave/WaveMap.h"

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

  // The clip area: the block, cut down to the clip rectangle when there is
  // one (a clip rectangle that misses the block, or is not normalised,
  // leaves nothing to paint).
  const CSize blockSize = pBlock ? pBlock->GetSize() : CSize();
  tagCOLOR32* const base = pBlock ? pBlock->GetAddress() : nullptr;
  CRect clip(0, 0, base ? std::max<LONG>(blockSize.cx, 0) : 0, base ? std::max<LONG>(blockSize.cy, 0) : 0);
  if (pClip) IntersectRect(&clip, &clip, pClip);

  // Buffer row r lands on block row top + r, buffer column k on block column
  // left + k. Only the rows [r0, r1) and columns [k0, k1) inside the clip
  // area are prepared and painted, so time and memory follow what is seen,
  // not the target's size; the bytes are those of the whole picture's part.
  LONGLONG r0 = std::max<LONGLONG>(0, LONGLONG(clip.top) - rect.top);
  LONGLONG r1 = std::min<LONGLONG>(h, LONGLONG(clip.bottom) - rect.top);
  LONGLONG k0 = std::max<LONGLONG>(0, LONGLONG(clip.left) - rect.left);
  LONGLONG k1 = std::min<LONGLONG>(w, LONGLONG(clip.right) - rect.left);
  const bool visible = !clip.IsRectEmpty() && r0 < r1 && k0 < k1;
  // Nothing seen still asks whether the picture can be read, so that the
  // result is the same as when something is.
  if (!visible) r0 = r1 = k0 = k1 = 0;
  CPreparedPart picture;
  if (!picture.Prepare(path, CSize(LONG(w), LONG(h)), MapMode, CRect(LONG(k0), LONG(r0), LONG(k1), LONG(r1))))
    return 0;
  if (!visible) return 1;
  // The part's place in the block lies inside the clip area, so it fits
  // 32 bits, and the mix paints all of it.
  const CRect at(LONG(rect.left + k0), LONG(rect.top + r0), LONG(rect.left + k1), LONG(rect.top + r1));
  MixPictureIntoBlock(picture.Pixels(), k1 - k0, r1 - r0, at, mixMode, pBlock, pClip);
  return 1;
}
