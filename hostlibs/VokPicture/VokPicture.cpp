// Loading and scaling picture files for the host's callers. Each call leaves
// its status for LastPictureStatus (PictureStatus.h), so that a host can say
// why a picture did not load while the module's calls keep their plain
// results.
#include "hostapi/VokPicture.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "hostlibs/VokPicture/PictureCache.h"
#include "hostlibs/VokPicture/PictureImage.h"
#include "hostlibs/VokPicture/PictureStatus.h"
#include "platform/FileSystem.h"

namespace {

const vokpic::PictureStatus& Record(const vokpic::PictureStatus& status) {
  vokpic::SetLastPictureStatus(status);
  return status;
}

vokpic::PictureStatus OutOfMemory() { return vokpic::Fail(vokpic::PictureError::OutOfMemory); }

}  // namespace

DWORD* VokPictureLoadPicFile(CString path, CRect& rect) {
  try {
    vokpic::Picture picture;
    std::vector<uint8_t> bytes;
    vokpic::PictureStatus status = vokpic::ReadWholeFile(AfxOsPath(path), bytes);
    if (status.Ok()) status = vokpic::DecodePicture(bytes.data(), bytes.size(), picture, true);
    if (!Record(status).Ok()) return nullptr;
    const int w = picture.Width(), h = picture.Height();
    rect.SetRect(0, 0, w, h);
    return reinterpret_cast<DWORD*>(picture.Release());
  } catch (const std::bad_alloc&) {
    Record(OutOfMemory());
    return nullptr;
  }
}

// Every mix mode replaces the block's pixels with the scaled picture: the
// block is a fresh buffer of the caller's, so there is nothing under the
// picture to mix with. Scaled pictures of moderate size are kept in the
// cache (PictureCache.h) for the next call with the same file and size.
int VokPictureZoomPicFile(CString path, tagCOLOR32* pBuffer, CSize size, MIXMODE) {
  if (!pBuffer || size.cx <= 0 || size.cy <= 0) {
    // No picture was asked for, so there is no reason about one to give.
    vokpic::ResetLastPictureStatus();
    return 0;
  }
  try {
    const std::string osPath = AfxOsPath(path);
    std::vector<uint8_t> bytes;
    int64_t mtime = 0;
    if (!Record(vokpic::ReadWholeFile(osPath, bytes, &mtime)).Ok()) return 0;
    const size_t count = size_t(size.cx) * size_t(size.cy);
    const vokpic::FileStamp stamp = vokpic::StampOf(bytes, mtime);
    if (auto hit = vokpic::CacheFind(osPath, size.cx, size.cy, stamp)) {
      std::memcpy(pBuffer, hit->data(), count * 4);
      return 1;
    }
    vokpic::Picture picture;
    if (!Record(vokpic::DecodePicture(bytes.data(), bytes.size(), picture, false)).Ok()) return 0;
    vokpic::CountZoomDecode();
    bytes = std::vector<uint8_t>();  // no longer needed while scaling
    uint32_t* out = reinterpret_cast<uint32_t*>(pBuffer);
    vokpic::ScalePixels(picture.Pixels(), picture.Width(), picture.Height(), out, size.cx, size.cy, picture.opaque);
    if (count * 4 <= vokpic::kMaxEntryBytes)
      vokpic::CacheStore(osPath, size.cx, size.cy, stamp, std::make_shared<const std::vector<uint32_t>>(out, out + count));
    return 1;
  } catch (const std::bad_alloc&) {
    Record(OutOfMemory());
    return 0;
  }
}

// A part that is the whole picture goes the whole picture's way (and its
// cache); any other part is decoded and only its pixels scaled. The module
// keeps what it prepared from a part, so a part is asked for again only when
// the file or the visible part changed.
int VokPictureZoomPicFilePart(CString path, tagCOLOR32* pBuffer, CSize size, CRect part) {
  const bool inside = size.cx > 0 && size.cy > 0 && part.left >= 0 && part.top >= 0 && part.right <= size.cx &&
                      part.bottom <= size.cy && part.left <= part.right && part.top <= part.bottom;
  const bool empty = part.left == part.right || part.top == part.bottom;
  if (!inside || (!empty && !pBuffer)) {
    // No picture was asked for, so there is no reason about one to give.
    vokpic::ResetLastPictureStatus();
    return 0;
  }
  if (part == CRect(0, 0, size.cx, size.cy)) return VokPictureZoomPicFile(path, pBuffer, size, MIXMODE(MIXMODE_REPLACE));
  try {
    std::vector<uint8_t> bytes;
    if (!Record(vokpic::ReadWholeFile(AfxOsPath(path), bytes)).Ok()) return 0;
    vokpic::Picture picture;
    if (!Record(vokpic::DecodePicture(bytes.data(), bytes.size(), picture, false)).Ok()) return 0;
    if (empty) return 1;
    vokpic::CountZoomDecode();
    bytes = std::vector<uint8_t>();  // no longer needed while scaling
    vokpic::ScalePixelsPart(picture.Pixels(), picture.Width(), picture.Height(), reinterpret_cast<uint32_t*>(pBuffer),
                            size.cx, size.cy, picture.opaque, part.left, part.top, part.right, part.bottom);
    return 1;
  } catch (const std::bad_alloc&) {
    Record(OutOfMemory());
    return 0;
  }
}
