#include "flag/VokFlagDraw.h"
#include "flag/VokFlagObj.h"
#include "module/host/VokPicture.h"
#include "module/host/VokPublicApi.h"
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
  tagCOLOR32* picture = PreparePicture(path, CSize(LONG(w), LONG(h)), MapMode);
  if (!picture) return 0;

  MixPictureIntoBlock(picture, w, h, rect, mixMode, pBlock, pClip);
  GlobalFree(picture);
  return 1;
}
