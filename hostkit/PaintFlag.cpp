#include "hostkit/PaintFlag.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

#include "flag/VokFlagObj.h"
#include "hostapi/VokMemBlock.h"
#include "hostkit/DrawReason.h"
#include "hostkit/FrameMix.h"
#include "hostkit/FrameRows.h"
#include "hostkit/MovingParts.h"
#include "hostkit/YuvLayouts.h"
#include "hostkit/YuvPaint.h"
#include "wave/PictureMix.h"
#include "wave/VisiblePart.h"
#include "wave/WaveMap.h"
#include "hostlibs/VokPicture/PictureStatus.h"
#include "platform/FileSystem.h"

namespace vokhostkit {

PaintScratch::PaintScratch() = default;
PaintScratch::~PaintScratch() = default;

namespace {
bool Fits32(long long v) { return v >= INT_MIN && v <= INT_MAX; }

bool Fits32(const PixelBox& b) {
  return Fits32(b.left) && Fits32(b.top) && Fits32(b.left + b.width) && Fits32(b.top + b.height);
}

// With the contain fit the target is the part of the box that the picture
// fills, its displayed shape kept on a frame of non-square pixels. A picture
// that cannot be read keeps the box; Draw then fails and says why. A box
// beyond 32 bits lies outside every frame and keeps its place.
PixelBox Fitted(const CVokFlagObj& flag, const CString& picFile, const PaintJob& job, double pixelAspect) {
  if (job.fit != PictureFit::Contain || flag.SrcMode == FLAG_SRC_NONE || !Fits32(job.box)) return job.box;
  const auto size = PictureSizeOf(picFile);
  if (!size) return job.box;
  const PixelBox& b = job.box;
  const CRect r = ContainRect(CRect(LONG(b.left), LONG(b.top), LONG(b.left + b.width), LONG(b.top + b.height)), *size,
                              pixelAspect);
  return PixelBox{r.left, r.top, LONGLONG(r.right) - r.left, LONGLONG(r.bottom) - r.top};
}

// Where the box, the frame and the clip meet; empty when they do not.
FrameWindow Seen(const PixelBox& box, const std::optional<PixelBox>& clip, const HostFrame& frame) {
  FrameWindow w{std::max(box.left, 0LL), std::max(box.top, 0LL), std::min(box.left + box.width, (long long)frame.width),
                std::min(box.top + box.height, (long long)frame.height)};
  if (clip) {
    w.x0 = std::max(w.x0, clip->left), w.y0 = std::max(w.y0, clip->top);
    w.x1 = std::min(w.x1, clip->left + clip->width), w.y1 = std::min(w.y1, clip->top + clip->height);
  }
  return w;
}

const PaintResult kPainted{true, std::string(), std::string(), CString()};

// Whether the flag is a cloth that moves at this phase: decided once a
// frame, here. Whatever does not wave, or waves still (whole cycles), is the
// module's Draw; a phase that is not a finite number paints nothing.
bool Moves(const CVokFlagObj& flag, double phase) {
  return flag.SrcMode != FLAG_SRC_NONE && flag.MapMode == FLAG_MAP_WAVE && std::isfinite(phase) &&
         wave::PhaseShift(phase) != 0.0;
}

// The steps of one frame, in order: fit, the visible part, the pixels
// (still: the module's Draw, which keeps its prepared picture; moving: the
// flat rows, then the wave at the phase) and the mix. The frame gets the
// input through WriteFrameRows only; on failure the caller copies it.
PaintResult PaintSteps(CVokFlagObj& flag, const CString& picFile, const PaintJob& job, HostFrame& frame,
                       PaintScratch& scratch, bool libraryOpen, const uint8_t* input,
                       std::unique_lock<std::mutex>* gate) {
  const PixelBox box = Fitted(flag, picFile, job, frame.pixelAspect);
  const long long w = box.width, h = box.height;
  vokpic::ResetLastPictureStatus();
  const FrameWindow seen = Seen(box, job.clip, frame);
  const bool sideOk = w > 0 && h > 0 && w <= INT32_MAX && h <= INT32_MAX;
  const bool finite = std::isfinite(job.phase);
  if (!sideOk || seen.x0 >= seen.x1 || seen.y0 >= seen.y1) {
    // Nothing is seen: the module only tells whether the flag can be
    // painted, drawing into no block (where the target lies does not count).
    const bool drawn = sideOk ? finite && flag.Draw(CRect(0, 0, LONG(w), LONG(h)), job.mix, nullptr, nullptr)
                              : flag.SrcMode == FLAG_SRC_NONE;
    if (!drawn) return DrawFailure(flag, libraryOpen, w, h);
    if (input) CopyFrame(frame, input);
    return kPainted;
  }

  if (frame.layout != FrameLayout::Packed32) {
    const YuvPaint yuv{box, seen, job.mix, Moves(flag, job.phase), job.phase};
    if (!finite || !PaintYuvFrame(flag, picFile, yuv, frame, scratch.yuv, *scratch.moving, gate))
      return DrawFailure(flag, libraryOpen, w, h);
    return kPainted;
  }

  const long long cols = seen.Width(), rows = seen.Height();
  // In the block, row j is frame row y1 - 1 - j, so the box's bottom edge
  // (exclusive) becomes y1 - bottom and its top y1 - top. The box reaches
  // into the window and its sides fit 32 bits, so these do too.
  const CRect rect(LONG(box.left - seen.x0), LONG(seen.y1 - (box.top + h)), LONG(box.left + w - seen.x0),
                   LONG(seen.y1 - box.top));
  const CRect window(0, 0, LONG(cols), LONG(rows));
  if (!Moves(flag, job.phase)) {
    scratch.rows.resize(size_t(cols * rows));
    TakeWindow(frame, seen, scratch.rows.data(), input);
    CVokMemBlock block;
    block.Attach(scratch.rows.data(), CSize(LONG(cols), LONG(rows)));
    if (!finite || !flag.Draw(rect, job.mix, &block, nullptr))
      return DrawFailure(flag, libraryOpen, w, h);  // the module left the block as it was
    PutWindow(frame, seen, scratch.rows.data(), input);
    return kPainted;
  }

  // A moving wave changes every frame. Only its flat rows are the module's:
  // the wave and the mix need no gate, so another instance may call the
  // module meanwhile.
  MovingPart part;
  if (!FlatRows(flag, picFile, rect, window, *scratch.moving, &part)) return DrawFailure(flag, libraryOpen, w, h);
  if (gate && gate->owns_lock()) gate->unlock();
  const tagCOLOR32* waved = WaveFlatPart(part, job.phase, *scratch.moving);
  const CRect at = part.seen.InBlock(rect.left, rect.top);
  if (waved && frame.order == PixelOrder::BGRA) {
    // Mixed straight into a BGRA frame, without turning the window over twice.
    MixIntoWindow(frame, seen, at, waved, job.mix, input);
  } else if (waved) {
    scratch.rows.resize(size_t(cols * rows));
    TakeWindow(frame, seen, scratch.rows.data(), input);
    CVokMemBlock block;
    block.Attach(scratch.rows.data(), CSize(LONG(cols), LONG(rows)));
    MixPictureIntoBlock(waved, part.seen.Columns(), part.seen.Rows(), at, job.mix, &block, nullptr);
    PutWindow(frame, seen, scratch.rows.data(), input);
  }
  if (gate && !gate->owns_lock()) gate->lock();
  return waved ? kPainted : DrawFailure(flag, libraryOpen, w, h);
}
}  // namespace

PaintResult PaintFlagObject(CVokFlagObj& flag, const PaintJob& job, HostFrame& frame, PaintScratch& scratch,
                            bool libraryOpen) {
  return PaintFlagObject(flag, job, frame, scratch, libraryOpen, nullptr);
}

PaintResult PaintFlagObject(CVokFlagObj& flag, const PaintJob& job, HostFrame& frame, PaintScratch& scratch,
                            bool libraryOpen, std::unique_lock<std::mutex>* gate) {
  const std::string problem = FrameProblem(frame);
  if (!problem.empty()) return Failure(problem);
  // A YUV frame is painted in place: its planes have no one layout an
  // input apart could share.
  if (frame.layout != FrameLayout::Packed32 && job.input && job.input != PlaneData(frame, 0))
    return Failure("a YUV frame is painted in place; an input apart from it is not taken");
  // One status call of the picture file serves the whole frame.
  CFileIdentityScope oneCheck;
  if (!scratch.moving) scratch.moving = std::make_unique<CMovingFlagBuffers>();
  const uint8_t* input = job.input && job.input != frame.pixels ? job.input : nullptr;
  // The flag's picture path, worked out once for the frame.
  const CString picFile = flag.SrcMode == FLAG_SRC_NONE ? CString() : flag.GetPicFile();
  PaintResult result = PaintSteps(flag, picFile, job, frame, scratch, libraryOpen, input, gate);
  result.pictureFile = picFile;
  // Whatever failed, the frame holds the input.
  if (!result.painted && input) CopyFrame(frame, input);
  return result;
}

}  // namespace vokhostkit
