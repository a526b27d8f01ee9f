// Where each sample of a YUV frame lies, per FrameLayout: the planes, the
// chroma blocks, the sample sizes, what a usable frame must hold, and the
// blank frame of a source.
//
// Planes are in memory order as GStreamer maps them: I420 Y, U, V; YV12
// Y, V, U; NV12 Y then interleaved U V; NV21 Y then V U; Y41B, Y42B, Y444,
// I422_10LE and I420_10LE Y, U, V; A420 Y, U, V, A; the packed layouts
// (UYVY, YUY2, AYUV, v210) and GRAY8 one plane.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "hostkit/HostFrame.h"

namespace vokhostkit {

enum class SampleKind {
  U8,    // one byte a sample
  U16,   // two bytes, little-endian, the value in the low bits
  V210,  // 10-bit, six pixels in four little-endian 32-bit words
};

// One component's samples along a row: plane, the byte offset of sample 0
// in the row and the bytes from one sample to the next (U8 and U16; v210
// places them by its own table). No plane: -1.
struct SampleRun {
  int plane = -1, offset = 0, step = 0;
};

struct YuvLayoutInfo {
  int depth = 8;        // bits a sample
  int subX = 1, subY = 1;  // a chroma block's columns and rows of luma
  SampleKind kind = SampleKind::U8;
  SampleRun y, cb, cr, a;
  int planes = 1;
  bool HasChroma() const { return cb.plane >= 0; }
  bool HasAlpha() const { return a.plane >= 0; }
};

// The description of a layout other than Packed32.
const YuvLayoutInfo& LayoutInfo(FrameLayout layout);

// The chroma rows of a frame `height` rows high: ceil(height / subY), or
// for an interlaced 4:2:0 frame 2 * ceil(height / 4) (HostFrame::interlaced).
long long ChromaRows(const YuvLayoutInfo& info, long long height, bool interlaced);

// Plane `p` of the frame: planes[p], or for plane 0 `pixels` when planes[0]
// is null (with `pitch`).
uint8_t* PlaneData(const HostFrame& frame, int p);
std::ptrdiff_t PlaneStride(const HostFrame& frame, int p);

// Why the frame cannot be painted (no planes, a size beyond 32 bits, a
// stride shorter than a row of its plane needs), empty when it can; any
// layout, Packed32 included.
std::string FrameProblem(const HostFrame& frame);

// Fills the frame with black at its range's black (Y 16 or 0, chroma at
// the middle; scaled for 10 bits) and, where it has alpha, transparent;
// Packed32 gets transparent black. The frame must be usable.
void FillBlank(HostFrame& frame);

// The v210 word and bit of luma sample i, and of chroma sample c of a
// component (0: Cb, 1: Cr), counted in 32-bit words from the row's start.
struct V210Place {
  long long word;
  int shift;
};
inline V210Place V210Luma(long long i) {
  static constexpr int8_t kWord[6] = {0, 1, 1, 2, 3, 3}, kShift[6] = {10, 0, 20, 10, 0, 20};
  const int k = int(i % 6);
  return {i / 6 * 4 + kWord[k], kShift[k]};
}
inline V210Place V210Chroma(long long c, int component) {
  static constexpr int8_t kWord[2][3] = {{0, 1, 2}, {0, 2, 3}}, kShift[2][3] = {{0, 10, 20}, {20, 0, 10}};
  const int k = int(c % 3);
  return {c / 3 * 4 + kWord[component][k], kShift[component][k]};
}

// Reads and writes one sample of a row, by kind. `component` matters only
// to v210 (0: Y, 1: Cb, 2: Cr).
template <SampleKind K>
struct Samples {
  static unsigned Get(const uint8_t* row, const SampleRun& run, int component, long long i) {
    if constexpr (K == SampleKind::U8) {
      return row[run.offset + i * run.step];
    } else if constexpr (K == SampleKind::U16) {
      const uint8_t* p = row + run.offset + i * run.step;
      return unsigned(p[0]) | unsigned(p[1]) << 8;
    } else {
      const V210Place at = component == 0 ? V210Luma(i) : V210Chroma(i, component - 1);
      uint32_t word;
      std::memcpy(&word, row + at.word * 4, 4);
      return (word >> at.shift) & 0x3FFu;
    }
  }
  static void Set(uint8_t* row, const SampleRun& run, int component, long long i, unsigned v) {
    if constexpr (K == SampleKind::U8) {
      row[run.offset + i * run.step] = uint8_t(v);
    } else if constexpr (K == SampleKind::U16) {
      uint8_t* p = row + run.offset + i * run.step;
      p[0] = uint8_t(v), p[1] = uint8_t(v >> 8);
    } else {
      const V210Place at = component == 0 ? V210Luma(i) : V210Chroma(i, component - 1);
      uint32_t word;
      std::memcpy(&word, row + at.word * 4, 4);
      word = (word & ~(0x3FFu << at.shift)) | (uint32_t(v & 0x3FFu) << at.shift);
      std::memcpy(row + at.word * 4, &word, 4);
    }
  }
};

}  // namespace vokhostkit
