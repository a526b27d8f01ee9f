// Painting one flag object into a host's frame: the step under FlagPainter,
// for hosts that hold a flag object of their own (vokflag draws a document's
// flag, with any source and map mode, and a clip rectangle).
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "hostkit/FlagHost.h"
#include "hostkit/YuvScratch.h"

class CVokFlagObj;
class CMovingFlagBuffers;

namespace vokhostkit {

// Where and how the flag is painted.
struct PaintJob {
  PixelBox box;                   // the target, in the frame's pixels from its top left
  std::optional<PixelBox> clip;   // only pixels inside it change (none: the frame)
  MIXMODE mix = MIXMODE_OVER;
  PictureFit fit = PictureFit::Stretch;
  double phase = 0;               // of a moving wave, in cycles (WavePhaseAt)
  // The frame's pixels before painting, for a host that hands them over
  // apart from the frame (laid out as the frame); null when the frame holds
  // them already. The frame gets them whatever the outcome.
  const uint8_t* input = nullptr;
};

// What one host instance keeps between frames, so that a frame of the same
// size allocates nothing: the window's rows turned for the module, and a
// moving wave's buffers.
struct PaintScratch {
  PaintScratch();
  ~PaintScratch();
  std::vector<tagCOLOR32> rows;
  std::unique_ptr<CMovingFlagBuffers> moving;
  YuvScratchPtr yuv;
};

// Paints `flag` as the module's Draw would into the frame turned bottom-up,
// at the job's phase (DrawFlagAt): with the contain fit the box shrinks to
// the picture's shape first. Only the window where the box, the frame and
// the clip meet is read and written (all of it when there is an input); the
// pixels are Draw's. When nothing of
// the box is seen the module still says whether the flag can be painted.
// A YUV frame (HostFrame::layout) is painted in place (YuvPaint.h: the
// same pixels turned into its samples and blended per plane) and takes no
// input apart.
// On failure the frame is untouched (holds the input) and the result says
// why (DrawFailure);
// `libraryOpen` tells it whether a library flag could be found at all.
// Call with the module gate held. Throws only what allocation throws.
PaintResult PaintFlagObject(CVokFlagObj& flag, const PaintJob& job, HostFrame& frame, PaintScratch& scratch,
                            bool libraryOpen);
// The same with the gate's lock, which the wave and the mix of a moving
// flag (the work that asks nothing of the module) run without, so that
// other instances may call the module meanwhile; it is held again when this
// returns. Hold ModuleGate::Bands() around it, since the bands then run
// outside the gate.
PaintResult PaintFlagObject(CVokFlagObj& flag, const PaintJob& job, HostFrame& frame, PaintScratch& scratch,
                            bool libraryOpen, std::unique_lock<std::mutex>* gate);

}  // namespace vokhostkit
