#include <cmath>
#include <new>
#include <vector>

#include "hostapi/VokIconObj.h"
#include "hostapi/VokPublicApi.h"

namespace {
struct Tap {
  int src;
  double weight;
};

// For each of `count` output cells spread over [first, first + span) of the
// source, the source cells it covers and the share of each.
std::vector<std::vector<Tap>> AreaTaps(int first, int span, int count) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(count));
  const double scale = static_cast<double>(span) / count;
  for (int i = 0; i < count; ++i) {
    double a = i * scale, b = (i + 1) * scale;
    for (int s = static_cast<int>(std::floor(a)); s < b && s < span; ++s) {
      double w = std::min<double>(s + 1, b) - std::max<double>(s, a);
      if (w > 0) taps[static_cast<size_t>(i)].push_back({first + s, w / scale});
    }
  }
  return taps;
}
}  // namespace

BYTE* VokPublicMakeIcon(const DWORD* pixels, CSize size, CRect from, CSize iconSize, int bitsPerPixel) {
  if (!pixels || bitsPerPixel != 24 || size.cx <= 0 || size.cy <= 0 || iconSize.cx <= 0 || iconSize.cy <= 0)
    return nullptr;
  if (from.left < 0 || from.top < 0 || from.right > size.cx || from.bottom > size.cy || from.Width() <= 0 ||
      from.Height() <= 0)
    return nullptr;
  SIZE_T bytes = CVokIconObj::BitsSize(iconSize);
  BYTE* bits = new (std::nothrow) BYTE[bytes];
  if (!bits) return nullptr;
  const SIZE_T stride = bytes / static_cast<SIZE_T>(iconSize.cy);
  // Rows of `from` are counted from the picture's top; both the picture
  // buffer and the icon keep their bottom row first in memory.
  auto cols = AreaTaps(from.left, from.Width(), iconSize.cx);
  auto rows = AreaTaps(from.top, from.Height(), iconSize.cy);
  for (int iy = 0; iy < iconSize.cy; ++iy) {
    BYTE* out = bits + static_cast<SIZE_T>(iconSize.cy - 1 - iy) * stride;
    for (int ix = 0; ix < iconSize.cx; ++ix) {
      double sum[3] = {0, 0, 0};
      for (const Tap& ty : rows[static_cast<size_t>(iy)]) {
        const DWORD* line = pixels + static_cast<SIZE_T>(size.cy - 1 - ty.src) * static_cast<SIZE_T>(size.cx);
        for (const Tap& tx : cols[static_cast<size_t>(ix)]) {
          DWORD p = line[tx.src];
          double w = ty.weight * tx.weight;
          sum[0] += w * (p & 0xFF);
          sum[1] += w * ((p >> 8) & 0xFF);
          sum[2] += w * ((p >> 16) & 0xFF);
        }
      }
      for (int c = 0; c < 3; ++c) {
        long v = std::lround(sum[c]);
        out[3 * ix + c] = static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
      }
    }
    for (SIZE_T pad = static_cast<SIZE_T>(iconSize.cx) * 3; pad < stride; ++pad) out[pad] = 0;
  }
  return bits;
}
