// The painting path's branch for YUV frames (PaintFlag.cpp): the flag's
// layer drawn by the module (still) or waved (moving) over the seen
// window widened to whole chroma blocks, turned into the frame's samples
// (a still flag's once, until something that changes it changes) and
// blended in place.
#pragma once

#include <memory>
#include <mutex>

#include "hostapi/VokTypes.h"
#include "hostkit/FrameRows.h"
#include "hostkit/HostFrame.h"
#include "hostkit/YuvScratch.h"
#include "platform/CString.h"

class CVokFlagObj;
class CMovingFlagBuffers;

namespace vokhostkit {

struct YuvPaint {
  PixelBox box;       // the target (already fitted), its sides fitting 32 bits
  FrameWindow seen;   // where the box, the frame and the clip meet; not empty
  MIXMODE mix = MIXMODE_OVER;
  bool moves = false;  // a moving wave at `phase`, else the module's Draw
  double phase = 0;
};

// Paints the flag into the YUV frame in place. False when the module cannot
// paint it (the frame is then untouched and the caller says why). With a
// gate its lock is let go for the work that asks nothing of the module and
// held again on return. Throws only what allocation throws.
bool PaintYuvFrame(CVokFlagObj& flag, const CString& picFile, const YuvPaint& job, HostFrame& frame,
                   YuvScratchPtr& scratch, CMovingFlagBuffers& moving, std::unique_lock<std::mutex>* gate);

}  // namespace vokhostkit
