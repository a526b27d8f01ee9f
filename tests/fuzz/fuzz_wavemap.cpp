// The wave map's fast walk against the plain one on pictures of any small
// size and content at phases on both sides of zero (bit for bit), a part of
// the wave made from a view of only the rows it names against that part of
// the plain one, and the area filter on arbitrary boxes (never a crash or an
// out-of-bounds read; the written formula's result on boxes of a sane size).
// corpus/wavemap/huge-box once made the area filter walk a box of 2^30 x 2^30
// cells; corpus/wavemap/column-rounds-past-the-edge made it read one pixel
// past a row, where x + j rounds up to the picture's width.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/support/WaveMapReference.h"
#include "wave/WaveMap.h"
#include "platform/GlobalMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 + 32) return 0;
  const int W = 1 + data[0] % 48, H = 1 + data[1] % 48;
  // The rest of the two size bytes picks a phase in eighths from -1 to 3.375.
  const double phase = double(data[0] / 48 + 6 * (data[1] / 48)) / 8.0 - 1.0;
  double box[4];
  std::memcpy(box, data + 2, sizeof box);
  data += 34;
  size -= 34;
  std::vector<tagCOLOR32> src(size_t(W) * H);
  for (size_t i = 0; i < src.size() * 4; ++i)
    reinterpret_cast<uint8_t*>(src.data())[i] = size ? data[i % size] : uint8_t(i * 37);

  tagCOLOR32* ref = ReferenceWaveMap(W, H, src.data(), phase);
  for (bool vector : {false, true}) {
    tagCOLOR32* fast = wave::WaveMapWith(W, H, src.data(), phase, vector);
    if (!ref || !fast || std::memcmp(ref, fast, src.size() * 4) != 0) std::abort();
    GlobalFree(fast);
  }

  // The part's corners come from the box's bytes.
  uint8_t corner[4];
  std::memcpy(corner, data - 32, sizeof corner);
  const int c0 = corner[0] % W, c1 = c0 + 1 + corner[1] % (W - c0);
  const int n0 = corner[2] % H, n1 = n0 + 1 + corner[3] % (H - n0);
  int first = 0, last = 0;
  if (!wave::SourceRowsFor(VisiblePart{W, H, c0, c1, n0, n1}, &first, &last, phase)) std::abort();
  const int pw = c1 - c0;
  std::vector<tagCOLOR32> view(size_t(pw) * size_t(last - first));
  for (int m = first; m < last; ++m) std::memcpy(&view[size_t(m - first) * pw], &src[size_t(m) * W + c0], size_t(pw) * 4);
  std::vector<tagCOLOR32> part(size_t(pw) * size_t(n1 - n0));
  for (bool vector : {false, true}) {
    if (!wave::WavePart(VisiblePart{W, H, c0, c1, n0, n1}, view.data(), first, last, part.data(), phase, vector)) std::abort();
    for (int m = n0; m < n1; ++m)
      if (std::memcmp(&part[size_t(m - n0) * pw], ref + size_t(m) * W + c0, size_t(pw) * 4) != 0) std::abort();
  }
  GlobalFree(ref);

  const tagCOLOR32 sample = SampleArea(src.data(), W, H, box[0], box[1], box[2], box[3]);
  // Within the reference's domain (small boxes at positions that fit an int)
  // the area filter gives exactly the written formula's result.
  auto small = [](double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; };
  if (small(box[0], -1e6, 1e6) && small(box[1], -1e6, 1e6) && small(box[2], 0, 64) && small(box[3], 0, 64)) {
    const tagCOLOR32 ref = wave_reference::SampleArea(src.data(), W, H, box[0], box[1], box[2], box[3]);
    if (VokColorToDword(sample) != VokColorToDword(ref)) std::abort();
  }
  return 0;
}
