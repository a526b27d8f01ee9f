#include "hostkit/MovingParts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "flag/VokFlagObj.h"
#include "hostapi/VokMemBlock.h"
#include "wave/PictureMix.h"
#include "wave/VisiblePart.h"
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

tagCOLOR32* CMovingFlagBuffers::Buffer::Reserve(size_t n) {
  if (n > size || n < size / 4) {
    // The old block goes first, so that the peak is the new one alone.
    pixels.reset();
    size = 0;
    // new[] of a plain struct leaves the pixels as they are: no clearing.
    pixels.reset(new (std::nothrow) tagCOLOR32[n]);
    if (!pixels) return nullptr;
    size = n;
  }
  return pixels.get();
}

const tagCOLOR32* CMovingFlagBuffers::KeptFlat(const FlatKey& key) const {
  return m_flatKnown && m_flatKey == key ? m_flat.pixels.get() : nullptr;
}

tagCOLOR32* CMovingFlagBuffers::Flat(size_t n) {
  m_flatKnown = false;
  return m_flat.Reserve(n);
}

int DrawFlagAt(CVokFlagObj& flag, CRect rect, MIXMODE mixMode, CVokMemBlock* pBlock, const RECT* pClip,
               double phase) {
  CMovingFlagBuffers buffers;
  return DrawFlagAt(flag, rect, mixMode, pBlock, pClip, phase, &buffers);
}

int DrawFlagAt(CVokFlagObj& flag, CRect rect, MIXMODE mixMode, CVokMemBlock* pBlock, const RECT* pClip,
               double phase, CMovingFlagBuffers* pBuffers) {
  if (!pBuffers) return DrawFlagAt(flag, rect, mixMode, pBlock, pClip, phase);
  if (!std::isfinite(phase)) return 0;
  const tagCOLOR32* waved = nullptr;
  VisiblePart seen;
  const int made = WaveSeenPart(flag, rect, ClipArea(pBlock, pClip), phase, *pBuffers, &waved, &seen);
  if (made < 0) return flag.Draw(rect, mixMode, pBlock, pClip);
  if (made == 0) return 0;
  // The part's place in the block lies inside the clip area, and the mix
  // paints all of it.
  MixPictureIntoBlock(waved, seen.Columns(), seen.Rows(), seen.InBlock(rect.left, rect.top), mixMode, pBlock, pClip);
  return 1;
}

int WaveSeenPart(CVokFlagObj& flag, CRect rect, const CRect& clipArea, double phase, CMovingFlagBuffers& buffers,
                 const tagCOLOR32** pWaved, VisiblePart* pSeen) {
  if (!std::isfinite(phase)) return 0;
  const LONGLONG w = LONGLONG(rect.right) - rect.left, h = LONGLONG(rect.bottom) - rect.top;
  // Whatever does not wave, or waves still, or cannot be painted at all is
  // the module's to paint and to refuse; so is a part nothing of which is
  // seen (the module then only tells whether the picture can be painted).
  if (flag.SrcMode == FLAG_SRC_NONE || flag.MapMode != FLAG_MAP_WAVE || wave::PhaseShift(phase) == 0.0 || w <= 0 ||
      h <= 0 || w > INT32_MAX || h > INT32_MAX || SeenPart(rect, clipArea).Empty())
    return -1;
  MovingPart part;
  if (!FlatRows(flag, flag.GetPicFile(), rect, clipArea, buffers, &part)) return 0;
  const tagCOLOR32* waved = WaveFlatPart(part, phase, buffers);
  if (!waved) return 0;
  *pWaved = waved;
  *pSeen = part.seen;
  return 1;
}

bool FlatRows(CVokFlagObj& flag, const CString& picFile, CRect rect, const CRect& clipArea,
              CMovingFlagBuffers& buffers, MovingPart* pPart) {
  const LONGLONG w = LONGLONG(rect.right) - rect.left, h = LONGLONG(rect.bottom) - rect.top;
  // Only the part of the target that the block and the clip rectangle show
  // is waved, as Draw prepares only that part: the same bytes as waving the
  // whole target and clipping, with time and memory that follow what is seen.
  const VisiblePart seen = SeenPart(rect, clipArea);
  const LONGLONG k0 = seen.k0, k1 = seen.k1;

  // The flat picture's rows that the part's boxes reach at any phase, as
  // the module prepares it: Draw replaces every pixel of a block that holds
  // just those rows and columns of the target. Rows that do not follow the
  // phase let the module keep its prepared picture, and this instance its
  // flat rows, from frame to frame.
  int first = 0, last = 0;
  if (!wave::SourceRowsForEveryPhase(seen, &first, &last)) return false;
  // The flat rows of the last frame serve again while the picture file and
  // the part are the same. A file whose identity cannot be read is drawn
  // afresh, and the module decides whether it can be painted.
  CMovingFlagBuffers::FlatKey key;
  key.path = picFile;
  const bool identified = AfxGetFileIdentity(key.path, key.identity) != FALSE;
  key.w = w, key.h = h, key.k0 = k0, key.k1 = k1, key.first = first, key.last = last;
  const size_t cols = size_t(k1 - k0);
  const tagCOLOR32* flatPixels = identified ? buffers.KeptFlat(key) : nullptr;
  if (!flatPixels) {
    // Draw with the replace mode writes every pixel of the flat block, so
    // it is not cleared first.
    tagCOLOR32* const room = buffers.Flat(cols * size_t(last - first));
    if (!room) return false;
    CVokMemBlock flat;
    flat.Attach(room, CSize(LONG(k1 - k0), LONG(last - first)));
    MapModeFor plane(flag, FLAG_MAP_PLANE);
    const CRect at(LONG(-k0), LONG(-first), LONG(w - k0), LONG(h - first));
    if (!flag.Draw(at, MIXMODE(MIXMODE_REPLACE), &flat, nullptr)) return false;
    if (identified) buffers.Remember(key);
    flatPixels = room;
  }
  *pPart = MovingPart{seen, flatPixels, first, last};
  return true;
}

const tagCOLOR32* WaveFlatPart(const MovingPart& part, double phase, CMovingFlagBuffers& buffers) {
  // The wave writes every pixel of the waved part.
  tagCOLOR32* const waved = buffers.Waved(size_t(part.seen.Columns()) * size_t(part.seen.Rows()));
  if (!waved) return nullptr;
  if (!wave::WavePart(part.seen, part.flat, part.first, part.last, waved, phase)) return nullptr;
  return waved;
}
