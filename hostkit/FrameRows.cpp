/*
 * Copies a rectangular window between a host's frame and a packed block, one row at a time. Both
 * directions use the same row formula and the same byte swap, so taking a window and putting it
 * back unchanged restores its bytes.
 */
#include "hostkit/FrameRows.h"

#include <cstring>

namespace vokhostkit {

namespace {
uint8_t* RowStart(const HostFrame& frame, long long y, long long x) {
  return frame.pixels + std::ptrdiff_t(y) * frame.pitch + std::ptrdiff_t(x) * 4;
}

// Blue and red trade places; the same swap turns RGBA into BGRA and back.
void CopySwapped(uint8_t* to, const uint8_t* from, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i, to += 4, from += 4) {
    // All four bytes are read before any is written, so the swap also works in place.
    const uint8_t b = from[0], g = from[1], r = from[2], a = from[3];
    to[0] = r, to[1] = g, to[2] = b, to[3] = a;
  }
}

void CopyRow(uint8_t* to, const uint8_t* from, size_t pixels, PixelOrder order) {
  if (order == PixelOrder::BGRA) std::memcpy(to, from, pixels * 4);
  else CopySwapped(to, from, pixels);
}
}  // namespace

bool FrameUsable(const HostFrame& frame) {
  // The width is widened before the multiplication, which could overflow an int. A negative pitch
  // fails this test.
  return frame.pixels && frame.width > 0 && frame.height > 0 && frame.pitch >= std::ptrdiff_t(frame.width) * 4;
}

void TakeWindow(const HostFrame& frame, const FrameWindow& window, tagCOLOR32* block) {
  const size_t cols = size_t(window.Width());
  auto* out = reinterpret_cast<uint8_t*>(block);
  // With y0 = 10 and y1 = 13, block rows 0, 1 and 2 come from frame rows 12, 11 and 10.
  for (long long j = 0; j < window.Height(); ++j)
    CopyRow(out + size_t(j) * cols * 4, RowStart(frame, window.y1 - 1 - j, window.x0), cols, frame.order);
}

void PutWindow(HostFrame& frame, const FrameWindow& window, const tagCOLOR32* block) {
  const size_t cols = size_t(window.Width());
  const auto* in = reinterpret_cast<const uint8_t*>(block);
  for (long long j = 0; j < window.Height(); ++j)
    CopyRow(RowStart(frame, window.y1 - 1 - j, window.x0), in + size_t(j) * cols * 4, cols, frame.order);
}

}  // namespace vokhostkit
