#include "hostkit/FitPicture.h"

#include <algorithm>
#include <cmath>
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

namespace {
using Wide = __int128;

// The sides of a picture of shape pw:ph (in frame pixels) in the box: exact
// in 128 bits, each side rounding half up from the exact quotient.
void FitShape(long long bw, long long bh, Wide pw, Wide ph, long long& w, long long& h) {
  if (pw * bh <= ph * bw) w = (long long)((2 * pw * bh + ph) / (2 * ph));  // as tall as the box
  else h = (long long)((2 * ph * bw + pw) / (2 * pw));                      // as wide as the box
}

// A pixel aspect ratio is a fraction of small integers (16/15, 64/45) that
// reaches us as a double: it is taken back to that fraction, the closest
// one with terms up to 2^24 (a continued fraction's convergent), so the fit
// is exact and a side that falls on half a pixel rounds as on square
// pixels. Beyond a million to one it is held there: one pixel is all such a
// side gets anyway.
void AspectFraction(double par, long long& num, long long& den) {
  constexpr long long kMaxTerm = 1 << 24;
  par = std::clamp(par, 1e-6, 1e6);
  long long h1 = 1, h0 = 0, k1 = 0, k0 = 1;  // the last two convergents
  double x = par;
  for (int i = 0; i < 64; ++i) {
    const double a = std::floor(x);
    const long long h = (long long)a * h1 + h0, k = (long long)a * k1 + k0;
    if (h > kMaxTerm || k > kMaxTerm) break;
    h0 = h1, h1 = h, k0 = k1, k1 = k;
    const double rest = x - a;
    if (rest < 1e-12 || std::fabs(double(h1) / double(k1) - par) <= par * 1e-15) break;
    x = 1.0 / rest;
  }
  num = std::max(h1, 1LL), den = std::max(k1, 1LL);
}
}  // namespace

CRect ContainRect(const CRect& box, CSize picture, double pixelAspect) {
  const long long bw = (long long)box.right - box.left, bh = (long long)box.bottom - box.top;
  if (bw <= 0 || bh <= 0 || picture.cx <= 0 || picture.cy <= 0) return box;
  long long w = bw, h = bh;
  long long num = 1, den = 1;
  if (std::isfinite(pixelAspect) && pixelAspect > 0 && pixelAspect != 1.0) AspectFraction(pixelAspect, num, den);
  // A picture of cx x cy square pixels is cx * den / num frame pixels wide.
  FitShape(bw, bh, Wide(picture.cx) * den, Wide(picture.cy) * num, w, h);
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
