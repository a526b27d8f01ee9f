#include <algorithm>

#include "flag/VokFlagDraw.h"
#include "flag/VokFlagObj.h"
#include "hostapi/VokMemBlock.h"
#include "hostapi/VokPicture.h"
#include "hostapi/VokPublicApi.h"
#include "platform/GlobalMemory.h"
#include "wave/PictureMix.h"
#include "wave/VisiblePart.h"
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

  // Buffer row r lands on block row top + r, buffer column k on block column
  // left + k. Only the part inside the clip area (the block, cut down to the
  // clip rectangle) is prepared and painted, so time and memory follow what
  // is seen, not the target's size; the bytes are those of the whole
  // picture's part. Nothing seen still asks whether the picture can be
  // read, so that the result is the same as when something is.
  const VisiblePart seen = SeenPart(rect, ClipArea(pBlock, pClip));
  CPreparedPart picture;
  if (!picture.Prepare(path, seen, MapMode)) return 0;
  if (seen.Empty()) return 1;
  // The part's place in the block lies inside the clip area, and the mix
  // paints all of it.
  MixPictureIntoBlock(picture.Pixels(), seen.Columns(), seen.Rows(), seen.InBlock(rect.left, rect.top), mixMode,
                      pBlock, pClip);
  return 1;
}
