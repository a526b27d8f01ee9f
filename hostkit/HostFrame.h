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

// How a frame's samples are laid out. Packed32 is 32-bit RGB in the
// frame's PixelOrder; the others are the YUV (and grey) layouts broadcast
// pipelines carry, named as GStreamer names them, their planes in
// HostFrame::planes.
enum class FrameLayout {
  Packed32,
  I420, YV12, NV12, NV21, Y41B, Y42B, Y444,  // 8-bit planar and semi-planar
  UYVY, YUY2, AYUV,                          // 8-bit packed
  A420,                                      // I420 with an alpha plane
  GRAY8,                                     // luma only
  V210, I422_10LE, I420_10LE                 // 10-bit
};

// The matrix, range and chroma siting of a YUV frame's samples.
enum class YuvMatrix { BT601, BT709, BT2020 };
enum class ChromaSiting {
  Centre,   // a chroma sample sits in the middle of its block (JPEG, MPEG-1)
  Left,     // horizontally on the block's left column, vertically centred (MPEG-2)
  TopLeft,  // on the block's top left sample (cosited, DV)
};
struct YuvColor {
  YuvMatrix matrix = YuvMatrix::BT709;
  bool fullRange = false;  // false: luma 16-235 and chroma 16-240 (8-bit)
  ChromaSiting siting = ChromaSiting::Centre;
};

// The rows of the frame a paint reads and writes: all of them, or one field
// of an interlaced frame (the frame keeps its whole geometry; only rows of
// that parity change).
enum class FieldRows { All, Even, Odd };

// A host's frame: rows from the top down, `pitch` bytes from one row's start
// to the next (at least width * 4; GStreamer and OBS frames have padding),
// any alignment. Borrowed: the painter writes into it and keeps nothing.
struct HostFrame {
  uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  std::ptrdiff_t pitch = 0;
  PixelOrder order = PixelOrder::BGRA;
  // Frames other than Packed32: each plane's first row and its stride in
  // bytes (packed layouts use plane 0; `pixels` and `pitch` are plane 0's).
  FrameLayout layout = FrameLayout::Packed32;
  uint8_t* planes[4] = {};
  std::ptrdiff_t strides[4] = {};
  YuvColor color{};
  FieldRows rows = FieldRows::All;
  // The frame's two fields are interleaved (an interlaced frame, whichever
  // rows a paint writes): a 4:2:0 frame's chroma row c then belongs to
  // field c % 2, made of luma rows 4 (c / 2) + c % 2 and that plus 2, and
  // its chroma planes hold 2 * ceil(height / 4) rows, as GStreamer lays
  // them out.
  bool interlaced = false;
  // One pixel's displayed width over its height (the caps' pixel aspect
  // ratio); the contain fit keeps the picture's displayed shape.
  double pixelAspect = 1.0;
};

// Where the flag goes, in whole pixels of the frame, from its top left; it
// may stick out of the frame on any side (negative left and top included).
struct PixelBox {
  long long left = 0, top = 0, width = 0, height = 0;
  bool operator==(const PixelBox&) const = default;
};

}  // namespace vokhostkit
