// Loading and scaling picture files for the host's callers.
#include "module/host/VokPicture.h"

#include <new>
#include <vector>

#include "hostlibs/VokPicture/PictureImage.h"
#include "platform/FileSystem.h"

namespace {

bool LoadPicture(const CString& path, vokpic::Picture& picture, bool globalBlock) {
  std::vector<uint8_t> bytes;
  if (!vokpic::ReadWholeFile(AfxOsPath(path), bytes)) return false;
  return vokpic::DecodePicture(bytes.data(), bytes.size(), picture, globalBlock);
}

}  // namespace

DWORD* VokPictureLoadPicFile(CString path, CRect& rect) {
  try {
    vokpic::Picture picture;
    if (!LoadPicture(path, picture, true)) return nullptr;
    const int w = picture.Width(), h = picture.Height();
    rect.SetRect(0, 0, w, h);
    return reinterpret_cast<DWORD*>(picture.Release());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Every mix mode replaces the block's pixels with the scaled picture: the
// block is a fresh buffer of the caller's, so there is nothing under the
// picture to mix with.
int VokPictureZoomPicFile(CString path, tagCOLOR32* pBuffer, CSize size, MIXMODE) {
  if (!pBuffer || size.cx <= 0 || size.cy <= 0) return 0;
  try {
    vokpic::Picture picture;
    if (!LoadPicture(path, picture, false)) return 0;
    vokpic::ScalePixels(picture.Pixels(), picture.Width(), picture.Height(), reinterpret_cast<uint32_t*>(pBuffer),
                        size.cx, size.cy, picture.opaque);
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}
