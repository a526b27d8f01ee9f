// The module paints into bottom-up blocks of BGRA pixels without row gaps
// (hostapi/VokMemBlock.h), while hosts hand over top-down frames of any pitch
// in BGRA or RGBA. These turn one window of a host's frame into such a block
// and back, touching only the window's rows and columns.
#pragma once

#include <cstddef>
#include <cstring>

#include "hostapi/VokTypes.h"
#include "hostkit/HostFrame.h"
#include "wave/RowBands.h"

namespace vokhostkit {

// A window of a frame: columns [x0, x1) and rows [y0, y1) counted from the
// top, inside the frame.
struct FrameWindow {
  long long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  long long Width() const { return x1 - x0; }
  long long Height() const { return y1 - y0; }
};

// True when the frame can be painted: pixels (every plane of its layout), a
// positive size, and rows as long as its layout needs (width * 4 bytes for
// Packed32, per plane for YUV: YuvLayouts.h's FrameProblem says why not).
bool FrameUsable(const HostFrame& frame);

// True when row y (from the top) is one of the rows the frame's FieldRows
// lets a paint read and write: every row, or those of one parity (row 0,
// the top field's first, is even).
inline bool RowInField(const HostFrame& frame, long long y) {
  return frame.rows == FieldRows::All || (y % 2 == 0) == (frame.rows == FieldRows::Even);
}

// Copies the window into `block` (Width() x Height() pixels): block row j is
// frame row y1 - 1 - j, and RGBA pixels become BGRA. With `from` (laid out
// as the frame) the window is read from there instead of the frame. Only
// the rows of the frame's field are read; the block's other rows keep what
// they held.
void TakeWindow(const HostFrame& frame, const FrameWindow& window, tagCOLOR32* block, const uint8_t* from = nullptr);
// The reverse: writes the block back into the window, in the frame's order;
// with an input every other row and column of the frame gets the input's
// (WriteFrameRows).
void PutWindow(HostFrame& frame, const FrameWindow& window, const tagCOLOR32* block, const uint8_t* input = nullptr);

// The one place a host's input reaches its frame: the frame's rows in bands
// over the lent threads, each row first getting the input's row (with an
// input, laid out as the frame; every row), then each row y in [y0, y1)
// given to write(y, row) while it is still in the cache. Without an input
// only the rows [y0, y1) are visited. Of a single field (HostFrame::rows)
// only its own rows are visited: the other field's are neither read nor
// written, input or not.
template <class Write>
void WriteFrameRows(HostFrame& frame, const uint8_t* input, long long y0, long long y1, Write&& write) {
  const long long from = input ? 0 : y0, to = input ? frame.height : y1;
  wave::ForEachRowBand(to - from, frame.width, [&](long long b0, long long b1) {
    for (long long y = from + b0; y < from + b1; ++y) {
      if (!RowInField(frame, y)) continue;
      uint8_t* row = frame.pixels + std::ptrdiff_t(y) * frame.pitch;
      if (input) std::memcpy(row, input + std::ptrdiff_t(y) * frame.pitch, size_t(frame.width) * 4);
      if (y >= y0 && y < y1) write(y, row);
    }
  });
}

// Copies `from` (laid out as the frame) into the frame, the rows of its
// field only: WriteFrameRows writing nothing else. CopyFrameHere does it on
// the calling thread alone. Both copy Packed32 frames only: a YUV frame is
// painted in place and never takes an input apart.
void CopyFrame(HostFrame& frame, const uint8_t* from);
void CopyFrameHere(HostFrame& frame, const uint8_t* from);

}  // namespace vokhostkit
