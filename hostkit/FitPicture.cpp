#include "hostkit/FitPicture.h"

#include <map>
#include <mutex>
#include <string>

#include "hostapi/VokPicture.h"
#include "hostkit/HostParams.h"
#include "platform/FileSystem.h"
#include "platform/GlobalMemory.h"

std::optional<PictureFit> PictureFitFromName(const char* name) {
  if (!name) return std::nullopt;
  if (vokhostkit::SameHostName(name, "stretch")) return PictureFit::Stretch;
  if (vokhostkit::SameHostName(name, "contain")) return PictureFit::Contain;
  return std::nullopt;
}

CRect ContainRect(const CRect& box, CSize picture) {
  const long long bw = (long long)box.right - box.left, bh = (long long)box.bottom - box.top;
  if (bw <= 0 || bh <= 0 || picture.cx <= 0 || picture.cy <= 0) return box;
  // Exact in 128 bits: the sides round half up, from the exact quotient.
  using Wide = __int128;
  const Wide pw = picture.cx, ph = picture.cy;
  long long w = bw, h = bh;
  if (pw * bh <= ph * bw) w = (long long)((2 * pw * bh + ph) / (2 * ph));  // as tall as the box
  else h = (long long)((2 * ph * bw + pw) / (2 * pw));                      // as wide as the box
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  const long long left = box.left + (bw - w) / 2, top = box.top + (bh - h) / 2;
  return CRect(LONG(left), LONG(top), LONG(left + w), LONG(top + h));
}

namespace {
struct KnownSize {
  AFX_FILE_IDENTITY identity;
  CSize size;
};

std::mutex& SizesMutex() {
  static std::mutex m;
  return m;
}

// Guarded by SizesMutex; a handful of files in any real run.
std::map<std::string, KnownSize>& Sizes() {
  static std::map<std::string, KnownSize> sizes;
  return sizes;
}
}  // namespace

std::optional<CSize> PictureSizeOf(const CString& path) {
  // The size is read again whenever the file may have changed, by the same
  // identity that decides when a prepared picture is kept.
  AFX_FILE_IDENTITY identity;
  if (path.IsEmpty() || !AfxGetFileIdentity(path, identity)) return std::nullopt;
  const std::string key = path.ToOsBytes();
  {
    std::lock_guard<std::mutex> hold(SizesMutex());
    auto it = Sizes().find(key);
    if (it != Sizes().end() && it->second.identity == identity) return it->second.size;
  }
  CRect rect;
  DWORD* pixels = VokPictureLoadPicFile(path, rect);
  if (!pixels) return std::nullopt;
  GlobalFree(pixels);
  const CSize size(rect.Width(), rect.Height());
  std::lock_guard<std::mutex> hold(SizesMutex());
  if (Sizes().size() >= 64) Sizes().clear();
  Sizes()[key] = KnownSize{identity, size};
  return size;
}
