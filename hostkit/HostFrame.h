// A host's frame as the host lays it out, and a box in it: the types every
// host hands to the painter (FlagHost.h), apart so that lower pieces of the
// host kit can take them without the painter.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vokhostkit {

// The byte order of a host's 32-bit pixels. Alpha is straight (not
// premultiplied); a host whose frames have no alpha (BGRx, RGBx) passes the
// matching order and the fourth byte is written as the module mixes it.
enum class PixelOrder { BGRA, RGBA };

// A host's frame: rows from the top down, `pitch` bytes from one row's start
// to the next (at least width * 4; GStreamer and OBS frames have padding),
// any alignment. Borrowed: the painter writes into it and keeps nothing.
struct HostFrame {
  uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  std::ptrdiff_t pitch = 0;
  PixelOrder order = PixelOrder::BGRA;
};

// Where the flag goes, in whole pixels of the frame, from its top left; it
// may stick out of the frame on any side (negative left and top included).
struct PixelBox {
  long long left = 0, top = 0, width = 0, height = 0;
  bool operator==(const PixelBox&) const = default;
};

}  // namespace vokhostkit
