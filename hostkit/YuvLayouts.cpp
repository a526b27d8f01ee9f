/*
 * Describes each frame layout as runs of samples (plane, offset, step) and derives from that
 * everything else: the bytes a row needs, the rows a plane has, and where blanking writes. The
 * small builders fill a table once, and LayoutInfo hands out references into it. FrameProblem
 * measures a frame's planes against its table entry, while FillBlank walks the same runs to write
 * them and checks nothing itself, so a frame has to pass FrameProblem first. Both reach memory
 * through PlaneData and PlaneStride, which settle where plane 0 comes from.
 */
#include "hostkit/YuvLayouts.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace vokhostkit {

namespace {
constexpr SampleRun Run(int plane, int offset, int step) { return SampleRun{plane, offset, step}; }

YuvLayoutInfo Planar(int depth, int subX, int subY, int uPlane, int vPlane) {
  const int bytes = depth > 8 ? 2 : 1;
  YuvLayoutInfo info;
  info.depth = depth, info.subX = subX, info.subY = subY;
  info.kind = depth > 8 ? SampleKind::U16 : SampleKind::U8;
  info.y = Run(0, 0, bytes), info.cb = Run(uPlane, 0, bytes), info.cr = Run(vPlane, 0, bytes);
  info.planes = 3;
  return info;
}

// Planar puts both chroma runs on plane 1; they are then replaced by runs two bytes apart that
// interleave. NV21 passes (1, 0), so Cr sample 2 lies at byte 4 and Cb sample 2 at byte 5.
YuvLayoutInfo SemiPlanar(int uOffset, int vOffset) {
  YuvLayoutInfo info = Planar(8, 2, 2, 1, 1);
  info.cb = Run(1, uOffset, 2), info.cr = Run(1, vOffset, 2);
  info.planes = 2;
  return info;
}

// Depth 8, one-byte samples, subY 1 and a single plane come from the defaults of YuvLayoutInfo. A
// run passed as {} keeps plane -1 and counts as absent.
YuvLayoutInfo Packed(int subX, SampleRun y, SampleRun cb, SampleRun cr, SampleRun a = {}) {
  YuvLayoutInfo info;
  info.subX = subX;
  info.y = y, info.cb = cb, info.cr = cr, info.a = a;
  return info;
}

YuvLayoutInfo Make(FrameLayout layout) {
  switch (layout) {
    case FrameLayout::I420: return Planar(8, 2, 2, 1, 2);
    case FrameLayout::YV12: return Planar(8, 2, 2, 2, 1);
    case FrameLayout::NV12: return SemiPlanar(0, 1);
    case FrameLayout::NV21: return SemiPlanar(1, 0);
    case FrameLayout::Y41B: return Planar(8, 4, 1, 1, 2);
    case FrameLayout::Y42B: return Planar(8, 2, 1, 1, 2);
    case FrameLayout::Y444: return Planar(8, 1, 1, 1, 2);
    // Bytes repeat as Cb Y Cr Y: luma i is at 1 + 2i, while a chroma pair serves two pixels and so
    // steps by 4.
    case FrameLayout::UYVY: return Packed(2, Run(0, 1, 2), Run(0, 0, 4), Run(0, 2, 4));
    case FrameLayout::YUY2: return Packed(2, Run(0, 0, 2), Run(0, 1, 4), Run(0, 3, 4));
    case FrameLayout::AYUV: return Packed(1, Run(0, 1, 4), Run(0, 2, 4), Run(0, 3, 4), Run(0, 0, 4));
    case FrameLayout::A420: {
      YuvLayoutInfo info = Planar(8, 2, 2, 1, 2);
      info.a = Run(3, 0, 1);
      info.planes = 4;
      return info;
    }
    case FrameLayout::GRAY8: return Packed(1, Run(0, 0, 1), {}, {});
    case FrameLayout::V210: {
      // The zero offsets and steps place nothing; these runs only say that luma and chroma are
      // present in plane 0.
      YuvLayoutInfo info = Packed(2, Run(0, 0, 0), Run(0, 0, 0), Run(0, 0, 0));
      info.depth = 10, info.kind = SampleKind::V210;
      return info;
    }
    case FrameLayout::I422_10LE: return Planar(10, 2, 1, 1, 2);
    case FrameLayout::I420_10LE: return Planar(10, 2, 2, 1, 2);
    case FrameLayout::Packed32: break;
  }
  return Packed(1, Run(0, 0, 4), {}, {});  // never asked for: Packed32 is not YUV
}

// Rounds up for a >= 0 and b > 0.
long long Ceil(long long a, long long b) { return (a + b - 1) / b; }
}  // namespace

long long ChromaRows(const YuvLayoutInfo& info, long long height, bool interlaced) {
  // Each field carries its own chroma rows, so the count is even: a height of 6 gives 4 rows
  // interlaced, 3 otherwise.
  return interlaced && info.subY == 2 ? 2 * Ceil(height, 4) : Ceil(height, info.subY);
}

namespace {

// The bytes a run needs in a row of n samples.
long long RunBytes(const SampleRun& run, SampleKind kind, long long n) {
  // The last sample needs its own bytes, not a whole step. Requires n >= 1.
  return run.offset + (n - 1) * run.step + (kind == SampleKind::U16 ? 2 : 1);
}

// The rows of plane p: a plane of chroma alone has a row per chroma row.
long long PlaneRows(const YuvLayoutInfo& info, int p, long long height, bool interlaced) {
  const bool lumaOrAlpha = info.y.plane == p || info.a.plane == p;
  return lumaOrAlpha ? height : ChromaRows(info, height, interlaced);
}

// The bytes a row of plane p needs.
long long PlaneRowBytes(const YuvLayoutInfo& info, int p, long long width) {
  // A group of six pixels takes 16 bytes and is stored whole: a width of 7 needs 32.
  if (info.kind == SampleKind::V210) return Ceil(width, 6) * 16;
  long long need = 0;
  const long long chroma = Ceil(width, info.subX);
  auto take = [&](const SampleRun& run, long long n) {
    if (run.plane == p) need = std::max(need, RunBytes(run, info.kind, n));
  };
  // For UYVY at width 5 the luma, Cb and Cr runs end at 10, 9 and 11 bytes; the block rule below
  // raises the need to 12.
  take(info.y, width), take(info.a, width), take(info.cb, chroma), take(info.cr, chroma);
  // Rows hold whole chroma blocks: a UYVY row of width 5 has three.
  if (info.cb.plane == p) need = std::max(need, chroma * info.cb.step);
  return need;
}
}  // namespace

const YuvLayoutInfo& LayoutInfo(FrameLayout layout) {
  // Indexed by the layout's numeric value, so the entries must stand in the order of the enum.
  static const YuvLayoutInfo table[] = {
      Make(FrameLayout::Packed32), Make(FrameLayout::I420),      Make(FrameLayout::YV12),
      Make(FrameLayout::NV12),     Make(FrameLayout::NV21),      Make(FrameLayout::Y41B),
      Make(FrameLayout::Y42B),     Make(FrameLayout::Y444),      Make(FrameLayout::UYVY),
      Make(FrameLayout::YUY2),     Make(FrameLayout::AYUV),      Make(FrameLayout::A420),
      Make(FrameLayout::GRAY8),    Make(FrameLayout::V210),      Make(FrameLayout::I422_10LE),
      Make(FrameLayout::I420_10LE)};
  const int at = int(layout);
  return table[at >= 0 && at < int(std::size(table)) ? at : 0];
}

uint8_t* PlaneData(const HostFrame& frame, int p) {
  // Tests the same condition as PlaneStride, so that a pointer is never paired with the other
  // source's stride.
  return p == 0 && !frame.planes[0] ? frame.pixels : frame.planes[p];
}

std::ptrdiff_t PlaneStride(const HostFrame& frame, int p) {
  return p == 0 && !frame.planes[0] ? frame.pitch : frame.strides[p];
}

std::string FrameProblem(const HostFrame& frame) {
  // Comes first because the row arithmetic below relies on at least one sample.
  if (frame.width <= 0 || frame.height <= 0) return "the frame has no pixels (a side of 0 or less)";
  if (frame.layout == FrameLayout::Packed32) {
    if (!frame.pixels) return "the frame has no pixels";
    if (frame.pitch < std::ptrdiff_t(frame.width) * 4) return "the frame's rows are shorter than its width";
    return {};
  }
  const int at = int(frame.layout);
  // LayoutInfo would answer an unknown value with entry 0, so it is refused here. A layout added
  // after I420_10LE has to move this bound.
  if (at < 0 || at > int(FrameLayout::I420_10LE)) return "the frame's layout is not one the painter knows";
  const YuvLayoutInfo& info = LayoutInfo(frame.layout);
  for (int p = 0; p < info.planes; ++p) {
    const std::string plane = "plane " + std::to_string(p);
    if (!PlaneData(frame, p)) return "the frame has no " + plane;
    // Also refuses zero and negative strides, which keeps the division below valid.
    if (PlaneStride(frame, p) < PlaneRowBytes(info, p, frame.width))
      return "the frame's " + plane + " has rows shorter than its width needs (" +
             std::to_string(PlaneStride(frame, p)) + " bytes, at least " +
             std::to_string(PlaneRowBytes(info, p, frame.width)) + ")";
    // Every offset into the plane is formed in 64 bits: its last row's end
    // must be one too.
    if (PlaneRows(info, p, frame.height, frame.interlaced) > LLONG_MAX / PlaneStride(frame, p))
      return "the frame's " + plane + " is larger than memory can be";
  }
  return {};
}

namespace {
template <SampleKind K>
void FillRows(HostFrame& frame, const YuvLayoutInfo& info) {
  // Limited-range black is 16 at 8 bits and 64 at 10; the chroma middle is 128 and 512.
  const unsigned black = frame.color.fullRange ? 0u : 16u << (info.depth - 8), middle = 1u << (info.depth - 1);
  const long long chromaCols = Ceil(frame.width, info.subX);
  auto fill = [&](const SampleRun& run, int component, long long n, long long rows, unsigned v) {
    if (run.plane < 0) return;
    for (long long y = 0; y < rows; ++y) {
      uint8_t* row = PlaneData(frame, run.plane) + y * PlaneStride(frame, run.plane);
      // Touches samples only: row padding, and in v210 the bits of a word outside the sample, keep
      // their contents.
      for (long long i = 0; i < n; ++i) Samples<K>::Set(row, run, component, i, v);
    }
  };
  fill(info.y, 0, frame.width, frame.height, black);
  fill(info.a, 0, frame.width, frame.height, 0);
  // Where chroma shares its plane with luma, PlaneRows gives the full height. For GRAY8 the count
  // is unused, as fill returns on plane -1.
  fill(info.cb, 1, chromaCols, PlaneRows(info, info.cb.plane, frame.height, frame.interlaced), middle);
  fill(info.cr, 2, chromaCols, PlaneRows(info, info.cr.plane, frame.height, frame.interlaced), middle);
}
}  // namespace

void FillBlank(HostFrame& frame) {
  if (frame.layout == FrameLayout::Packed32) {
    // Clears the pixels but not the padding up to the pitch.
    for (long long y = 0; y < frame.height; ++y) std::memset(frame.pixels + y * frame.pitch, 0, size_t(frame.width) * 4);
    return;
  }
  const YuvLayoutInfo& info = LayoutInfo(frame.layout);
  switch (info.kind) {
    case SampleKind::U8: FillRows<SampleKind::U8>(frame, info); break;
    case SampleKind::U16: FillRows<SampleKind::U16>(frame, info); break;
    case SampleKind::V210: FillRows<SampleKind::V210>(frame, info); break;
  }
}

}  // namespace vokhostkit
