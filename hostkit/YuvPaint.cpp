#include "hostkit/YuvPaint.h"

#include <vector>

#include "flag/VokFlagObj.h"
#include "hostapi/VokMemBlock.h"
#include "hostkit/MovingParts.h"
#include "hostkit/YuvBlend.h"
#include "hostkit/YuvLayouts.h"
#include "platform/FileSystem.h"

namespace vokhostkit {

namespace {
// Everything a still flag's layer depends on: the picture (path and file
// identity), how the flag maps it, where the box and the seen window lie,
// the frame's layout, size and colour, fields, and the mix (REPLACE weighs
// by the box; UNDER over opaque video converts nothing).
struct StillKey {
  CString picFile;
  AFX_FILE_IDENTITY identity;
  int srcMode = 0, mapMode = 0;
  long long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  CRect rect, clip;
  FrameLayout layout = FrameLayout::Packed32;
  int width = 0, height = 0;
  YuvMatrix matrix = YuvMatrix::BT709;
  bool fullRange = false;
  FieldRows rows = FieldRows::All;
  bool interlaced = false;
  MIXMODE mix = MIXMODE_OVER;
  bool operator==(const StillKey&) const = default;
};
}  // namespace

struct YuvScratch {
  std::vector<tagCOLOR32> block;
  YuvLayer layer;
  StillKey key;
  bool kept = false;  // the layer is the still flag's of `key`
};

void YuvScratchDeleter::operator()(YuvScratch* s) const { delete s; }

namespace {
// Lets the gate go for the rest of the scope and takes it again at its end.
struct Released {
  explicit Released(std::unique_lock<std::mutex>* gate) : m_gate(gate && gate->owns_lock() ? gate : nullptr) {
    if (m_gate) m_gate->unlock();
  }
  ~Released() {
    if (m_gate) m_gate->lock();
  }
  std::unique_lock<std::mutex>* m_gate;
};

tagCOLOR32* ZeroedBlock(YuvScratch& s, long long cols, long long rows) {
  s.block.assign(size_t(cols * rows), tagCOLOR32{0, 0, 0, 0});
  return s.block.data();
}
}  // namespace

bool PaintYuvFrame(CVokFlagObj& flag, const CString& picFile, const YuvPaint& job, HostFrame& frame,
                   YuvScratchPtr& scratch, CMovingFlagBuffers& moving, std::unique_lock<std::mutex>* gate) {
  if (!scratch) scratch.reset(new YuvScratch);
  YuvScratch& s = *scratch;
  const FrameWindow win = BlockWindow(frame, job.seen);
  const long long cols = win.Width(), rows = win.Height();
  const PixelBox& b = job.box;
  // The module's block is the widened window, bottom-up: frame row y is
  // block row win.y1 - 1 - y. The box and the seen window in its terms.
  const CRect rect(LONG(b.left - win.x0), LONG(win.y1 - (b.top + b.height)), LONG(b.left + b.width - win.x0),
                   LONG(win.y1 - b.top));
  const CRect clip(LONG(job.seen.x0 - win.x0), LONG(win.y1 - job.seen.y1), LONG(job.seen.x1 - win.x0),
                   LONG(win.y1 - job.seen.y0));
  CVokMemBlock block;
  // Video without alpha is opaque over the flag: UNDER changes nothing, so
  // the module is only asked whether the flag can be painted.
  const bool hidden = job.mix == MIXMODE_UNDER && !LayoutInfo(frame.layout).HasAlpha();

  if (!job.moves) {
    StillKey key{picFile, {}, flag.SrcMode, flag.MapMode, win.x0, win.y0, win.x1, win.y1, rect, clip,
                 frame.layout, frame.width, frame.height, frame.color.matrix, frame.color.fullRange,
                 frame.rows, frame.interlaced, job.mix};
    const bool identified = !picFile.IsEmpty() && AfxGetFileIdentity(picFile, key.identity);
    if (!(identified && s.kept && s.key == key)) {
      s.kept = false;
      block.Attach(ZeroedBlock(s, cols, rows), CSize(LONG(cols), LONG(rows)));
      if (!flag.Draw(rect, MIXMODE_REPLACE, &block, &clip)) return false;
      s.key = key;
      if (hidden) {
        s.kept = identified;
        return true;
      }
      Released unlocked(gate);
      ConvertLayer(FlagPixels{s.block.data(), win.x0, win.y0, win.x1, win.y1}, win, job.seen, job.mix, frame,
                   s.layer);
      // Kept only once whole: a conversion that ran out of memory is made
      // again.
      s.kept = identified;
      BlendLayer(s.layer, job.mix, frame);
      return true;
    }
    if (hidden) return true;
    Released unlocked(gate);
    BlendLayer(s.layer, job.mix, frame);
    return true;
  }

  // A moving wave: the module gives the flat rows, the rest needs no gate.
  s.kept = false;
  MovingPart part;
  if (!FlatRows(flag, picFile, rect, clip, moving, &part)) return false;
  if (hidden) return true;
  Released unlocked(gate);
  const tagCOLOR32* waved = WaveFlatPart(part, job.phase, moving);
  if (!waved) return false;
  // The waved part lies at `at` in the window's bottom-up block, read in
  // place: the rest of the window is transparent.
  const CRect at = part.seen.InBlock(rect.left, rect.top);
  const FlagPixels pixels{waved, win.x0 + at.left, win.y1 - at.bottom, win.x0 + at.right, win.y1 - at.top};
  ConvertLayer(pixels, win, job.seen, job.mix, frame, s.layer);
  BlendLayer(s.layer, job.mix, frame);
  return true;
}

}  // namespace vokhostkit
