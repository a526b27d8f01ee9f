/*
 * Moves pixels between a host's top-down frame and a bottom-up BGRA block without gaps, and copies
 * a host's input into its frame. TakeWindow fills the block and PutWindow writes it back, both
 * through CopyRow, which picks a plain copy or a channel swap by the frame's order. PutWindow and
 * CopyFrame leave the walk over the rows to WriteFrameRows, while CopyFrameHere loops over them
 * itself.
 */
#include "hostkit/FrameRows.h"

#include <cstring>

#include "hostkit/YuvLayouts.h"
#include "wave/RowBands.h"

namespace vokhostkit {

namespace {
uint8_t* RowStart(const HostFrame& frame, long long y, long long x) {
  return frame.pixels + std::ptrdiff_t(y) * frame.pitch + std::ptrdiff_t(x) * 4;
}

// Blue and red trade places; the same swap turns RGBA into BGRA and back.
void CopySwapped(uint8_t* to, const uint8_t* from, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i, to += 4, from += 4) {
    // All four bytes are read before the first is written, so the swap also works with `to` equal
    // to `from`.
    const uint8_t b = from[0], g = from[1], r = from[2], a = from[3];
    to[0] = r, to[1] = g, to[2] = b, to[3] = a;
  }
}

void CopyRow(uint8_t* to, const uint8_t* from, size_t pixels, PixelOrder order) {
  if (order == PixelOrder::BGRA) std::memcpy(to, from, pixels * 4);
  else CopySwapped(to, from, pixels);
}
}  // namespace

bool FrameUsable(const HostFrame& frame) { return FrameProblem(frame).empty(); }

// Each row is turned on its own, so bands of rows go to the lent threads.
void TakeWindow(const HostFrame& frame, const FrameWindow& window, tagCOLOR32* block, const uint8_t* from) {
  const size_t cols = size_t(window.Width());
  auto* out = reinterpret_cast<uint8_t*>(block);
  HostFrame source = frame;
  if (from) source.pixels = const_cast<uint8_t*>(from);  // only read
  wave::ForEachRowBand(window.Height(), window.Width(), [&](long long j0, long long j1) {
    // The rows flip here: with y0 = 2 and y1 = 5, block row 0 comes from frame row 4 and block row
    // 2 from frame row 2.
    for (long long j = j0; j < j1; ++j)
      if (RowInField(frame, window.y1 - 1 - j))
        CopyRow(out + size_t(j) * cols * 4, RowStart(source, window.y1 - 1 - j, window.x0), cols, frame.order);
  });
}

void PutWindow(HostFrame& frame, const FrameWindow& window, const tagCOLOR32* block, const uint8_t* input) {
  const size_t cols = size_t(window.Width());
  const auto* in = reinterpret_cast<const uint8_t*>(block);
  WriteFrameRows(frame, input, window.y0, window.y1, [&](long long y, uint8_t* row) {
    CopyRow(row + std::ptrdiff_t(window.x0) * 4, in + size_t(window.y1 - 1 - y) * cols * 4, cols, frame.order);
  });
}

void CopyFrame(HostFrame& frame, const uint8_t* from) {
  if (frame.layout != FrameLayout::Packed32) return;
  // With the empty range 0 to 0 the callback is never called, yet given an input WriteFrameRows
  // still walks the full height.
  WriteFrameRows(frame, from, 0, 0, [](long long, uint8_t*) {});
}

void CopyFrameHere(HostFrame& frame, const uint8_t* from) {
  if (frame.layout != FrameLayout::Packed32) return;
  // Only the pixels' bytes are copied, so the padding between width * 4 and the pitch keeps what
  // it held.
  const size_t row = size_t(frame.width) * 4;
  for (long long y = 0; y < frame.height; ++y)
    if (RowInField(frame, y))
      std::memcpy(frame.pixels + std::ptrdiff_t(y) * frame.pitch, from + std::ptrdiff_t(y) * frame.pitch, row);
}

}  // namespace vokhostkit
