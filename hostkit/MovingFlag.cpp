#include "hostkit/MovingFlag.h"

#include <cmath>
#include <cstdint>

#include "flag/VokFlagObj.h"
#include "module/host/VokMemBlock.h"
#include "platform/GlobalMemory.h"
#include "wave/PictureMix.h"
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
  MixPictureIntoBlock(waved, w, h, rect, mixMode, pBlock, pClip);
  GlobalFree(waved);
  return 1;
}
