#include "hostkit/MovingFlag.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "flag/VokFlagObj.h"
#include "module/host/VokMemBlock.h"
#include "module/host/VokPublicApi.h"
#include "platform/GlobalMemory.h"
#include "wave/WaveMap.h"

double WavePhaseAt(double seconds, double cyclesPerSecond) {
  if (seconds == 0.0 || cyclesPerSecond == 0.0) return 0.0;
  const double phase = seconds * cyclesPerSecond;
  return std::isfinite(phase) ? phase : 0.0;
}

namespace {
// The flag's map mode for one call, put back however the call ends.
class MapModeFor {
public:
  MapModeFor(CVokFlagObj& flag, int mode) : m_flag(flag), m_saved(flag.MapMode) { flag.MapMode = mode; }
  ~MapModeFor() { m_flag.MapMode = m_saved; }
  MapModeFor(const MapModeFor&) = delete;
  MapModeFor& operator=(const MapModeFor&) = delete;

private:
  CVokFlagObj& m_flag;
  int m_saved;
};

// The picture (w x h, rows in the block's order) into the block, inside the
// block and the clip rectangle, mixed as Draw mixes: buffer row r onto block
// row top + r, column k onto column left + k.
void MixIntoBlock(const tagCOLOR32* picture, LONGLONG w, LONGLONG h, const CRect& rect, MIXMODE mixMode,
                  CVokMemBlock* pBlock, const RECT* pClip) {
  const CSize blockSize = pBlock ? pBlock->GetSize() : CSize();
  tagCOLOR32* const base = pBlock ? pBlock->GetAddress() : nullptr;
  CRect clip(0, 0, base ? std::max<LONG>(blockSize.cx, 0) : 0, base ? std::max<LONG>(blockSize.cy, 0) : 0);
  if (pClip) IntersectRect(&clip, &clip, pClip);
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
}  // namespace

int DrawFlagAt(CVokFlagObj& flag, CRect rect, MIXMODE mixMode, CVokMemBlock* pBlock, const RECT* pClip,
               double phase) {
  if (!std::isfinite(phase)) return 0;
  const LONGLONG w = LONGLONG(rect.right) - rect.left, h = LONGLONG(rect.bottom) - rect.top;
  // Whatever does not wave, or waves still, or cannot be painted at all is
  // the module's to paint and to refuse.
  if (flag.SrcMode == FLAG_SRC_NONE || flag.MapMode != FLAG_MAP_WAVE || wave::PhaseShift(phase) == 0.0 || w <= 0 ||
      h <= 0 || w > INT32_MAX || h > INT32_MAX)
    return flag.Draw(rect, mixMode, pBlock, pClip);

  // The flat picture as the module prepares it: Draw replaces every pixel of
  // a block of exactly the target's size.
  CVokMemBlock flat;
  if (!flat.Create(CSize(LONG(w), LONG(h)))) return 0;
  {
    MapModeFor plane(flag, FLAG_MAP_PLANE);
    if (!flag.Draw(CRect(0, 0, LONG(w), LONG(h)), MIXMODE(MIXMODE_REPLACE), &flat, nullptr)) return 0;
  }
  tagCOLOR32* waved = WaveMapAt(int(w), int(h), flat.GetAddress(), phase);
  if (!waved) return 0;
  MixIntoBlock(waved, w, h, rect, mixMode, pBlock, pClip);
  GlobalFree(waved);
  return 1;
}
