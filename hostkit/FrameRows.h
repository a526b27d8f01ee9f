// The module paints into bottom-up blocks of BGRA pixels without row gaps
// (hostapi/VokMemBlock.h), while hosts hand over top-down frames of any pitch
// in BGRA or RGBA. These turn one window of a host's frame into such a block
// and back, touching only the window's rows and columns.
#pragma once

#include <cstddef>

#include "hostapi/VokTypes.h"
#include "hostkit/HostFrame.h"

namespace vokhostkit {

// A window of a frame: columns [x0, x1) and rows [y0, y1) counted from the
// top, inside the frame.
struct FrameWindow {
  long long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  long long Width() const { return x1 - x0; }
  long long Height() const { return y1 - y0; }
};

// True when the frame can be painted: pixels, a positive size that fits 32
// bits, and a pitch of at least width * 4 bytes.
bool FrameUsable(const HostFrame& frame);

// Copies the window into `block` (Width() x Height() pixels): block row j is
// frame row y1 - 1 - j, and RGBA pixels become BGRA.
void TakeWindow(const HostFrame& frame, const FrameWindow& window, tagCOLOR32* block);
// The reverse: writes the block back into the window, in the frame's order.
void PutWindow(HostFrame& frame, const FrameWindow& window, const tagCOLOR32* block);

}  // namespace vokhostkit
