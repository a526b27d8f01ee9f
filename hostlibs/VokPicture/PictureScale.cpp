// The scaler: separable, in premultiplied alpha so that colours of
// transparent pixels never bleed into their neighbours. Shrinking averages
// the exact area each output pixel covers; enlarging interpolates linearly.
// Both map pixel centres onto pixel centres, so a picture never shifts.
// Each axis is filtered with weights computed once per output column and
// row; the arithmetic is four floats per pixel (PictureScaleKernels.h).
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "hostapi/VokThreads.h"
#include "hostlibs/VokPicture/PictureImage.h"
#include "hostlibs/VokPicture/PictureScaleKernels.h"

namespace vokpic {

namespace {

using kernels::v4f;

// The source pixels that make up each output pixel along one axis, and
// their weights (summing to 1).
struct Taps {
  std::vector<int> start;
  std::vector<int> count;
  std::vector<size_t> first;  // index of the pixel's first weight
  std::vector<float> weight;
  int uniform = 0;  // the tap count of every pixel, after MakeUniform
};

// Pads every pixel's taps to the largest count with zero weights, moving a
// window that would run off the end back inside, so that all pixels share
// one count. Only worth it for small counts.
void MakeUniform(Taps& t, int sn) {
  const int n = *std::max_element(t.count.begin(), t.count.end());
  if (n > 5) return;
  std::vector<float> w(t.start.size() * size_t(n), 0.0f);
  for (size_t i = 0; i < t.start.size(); ++i) {
    int s = t.start[i];
    const int shift = std::max(0, s + n - sn);
    s -= shift;  // sn >= n, since no pixel has more taps than the source has pixels
    for (int k = 0; k < t.count[i]; ++k) w[i * size_t(n) + size_t(k + shift)] = t.weight[t.first[i] + size_t(k)];
    t.start[i] = s;
    t.first[i] = i * size_t(n);
    t.count[i] = n;
  }
  t.weight.swap(w);
  t.uniform = n;
}

Taps MakeTaps(int sn, int dn) {
  Taps t;
  t.start.resize(size_t(dn));
  t.count.resize(size_t(dn));
  t.first.resize(size_t(dn));
  if (dn < sn) {
    // Output pixel i covers source [i*sn/dn, (i+1)*sn/dn); in units of 1/dn
    // that is [i*sn, (i+1)*sn) and source pixel j is [j*dn, (j+1)*dn), so
    // every overlap is an exact integer.
    t.weight.reserve(size_t(sn) + size_t(dn));
    for (int i = 0; i < dn; ++i) {
      const int64_t lo = int64_t(i) * sn, hi = int64_t(i + 1) * sn;
      const int64_t j0 = lo / dn, j1 = (hi - 1) / dn;
      t.start[size_t(i)] = int(j0);
      t.count[size_t(i)] = int(j1 - j0 + 1);
      t.first[size_t(i)] = t.weight.size();
      for (int64_t j = j0; j <= j1; ++j) {
        const int64_t overlap = std::min(hi, (j + 1) * dn) - std::max(lo, j * dn);
        t.weight.push_back(float(double(overlap) / double(sn)));
      }
    }
    return t;
  }
  t.weight.reserve(size_t(dn) * 2);
  for (int i = 0; i < dn; ++i) {
    t.first[size_t(i)] = t.weight.size();
    if (dn == sn) {
      t.start[size_t(i)] = i;
      t.count[size_t(i)] = 1;
      t.weight.push_back(1.0f);
      continue;
    }
    // The centre of output pixel i lies at source x = (i + 0.5) * sn/dn - 0.5,
    // which is num/den with the integers below.
    const int64_t num = (2 * int64_t(i) + 1) * sn - dn, den = 2 * int64_t(dn);
    const int64_t j = num >= 0 ? num / den : -((-num + den - 1) / den);
    const double frac = double(num - j * den) / double(den);
    if (j < 0 || j >= sn - 1 || frac == 0.0) {
      t.start[size_t(i)] = int(std::clamp<int64_t>(j, 0, sn - 1));
      t.count[size_t(i)] = 1;
      t.weight.push_back(1.0f);
    } else {
      t.start[size_t(i)] = int(j);
      t.count[size_t(i)] = 2;
      t.weight.push_back(float(1.0 - frac));
      t.weight.push_back(float(frac));
    }
  }
  return t;
}

std::atomic<bool> g_allowWide{true};

const kernels::ScaleKernels& Kernels() {
#if defined(__x86_64__)
  if (g_allowWide.load(std::memory_order_relaxed) && __builtin_cpu_supports("avx2")) return kernels::kAvx2;
#endif
  return kernels::kBaseline;
}

kernels::AxisTaps View(const Taps& t) {
  return kernels::AxisTaps{t.start.data(), t.count.data(), t.first.data(), t.weight.data(), t.uniform};
}

}  // namespace

void AllowWideScalerForTesting(bool allow) { g_allowWide.store(allow, std::memory_order_relaxed); }

void ScalePixels(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh, bool opaque) {
  ScalePixelsPart(src, sw, sh, dst, dw, dh, opaque, 0, 0, dw, dh);
}

// Every output pixel is computed from its own taps, whatever else is asked
// for, so a part is the same bytes as that part of the whole: the taps are
// made for the whole size and only the part's columns and rows are walked.
void ScalePixelsPart(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh, bool opaque, int x0,
                     int y0, int x1, int y1) {
  if (x0 >= x1 || y0 >= y1) return;
  const size_t pw = size_t(x1 - x0);
  if (sw == dw && sh == dh) {
    for (int y = y0; y < y1; ++y)
      std::memcpy(dst + size_t(y - y0) * pw, src + size_t(y) * size_t(sw) + size_t(x0), pw * 4);
    return;
  }
  const kernels::ScaleKernels& k = Kernels();
  Taps tx = MakeTaps(sw, dw);
  const Taps ty = MakeTaps(sh, dh);
  MakeUniform(tx, sw);
  // The part's columns: their taps, and the source columns they read.
  kernels::AxisTaps ax = View(tx);
  ax.start += x0;
  ax.count += x0;
  ax.first += x0;
  if (ax.uniform) ax.weight += tx.first[size_t(x0)];
  int lo = sw, hi = 0;
  for (int i = x0; i < x1; ++i) {
    lo = std::min(lo, tx.start[size_t(i)]);
    hi = std::max(hi, tx.start[size_t(i)] + tx.count[size_t(i)]);
  }
  const bool horizontal = sw != dw;
  const int pn = x1 - x0;
  // Output rows [b0, b1) of the part, with scratch of their own.
  auto scaleRows = [&](int b0, int b1) {
    // Premultiplied source row, and two horizontally filtered rows: the
    // taps of consecutive output rows share at most their last source row,
    // so two slots mean every source row is filtered once.
    std::vector<v4f> line(horizontal ? size_t(sw) : 0);
    std::vector<v4f> slots(pw * 2);
    int slotRow[2] = {-1, -1};
    std::vector<v4f> acc(pw);
    auto row = [&](int y) -> const v4f* {
      const int s = y & 1;
      v4f* out = slots.data() + size_t(s) * pw;
      if (slotRow[s] != y) {
        const uint32_t* in = src + size_t(y) * size_t(sw);
        if (horizontal) {
          k.premultiply(in + lo, hi - lo, line.data() + lo, opaque);
          k.filterRow(line.data(), out, ax, pn);
        } else {
          k.premultiply(in + x0, pn, out, opaque);
        }
        slotRow[s] = y;
      }
      return out;
    };
    for (int y = b0; y < b1; ++y) {
      const int n = ty.count[size_t(y)];
      const int ys = ty.start[size_t(y)];
      const float* w = ty.weight.data() + ty.first[size_t(y)];
      uint32_t* out = dst + size_t(y - y0) * pw;
      const v4f* r = row(ys);
      if (n == 1) {
        k.finish(r, out, pn, opaque);
      } else if (n == 2) {
        const v4f* r1 = row(ys + 1);
        k.blendTwo(r, r1, w[0], w[1], out, pn, opaque);
      } else {
        k.accumulate(acc.data(), r, w[0], pn, true);
        for (int t = 1; t < n; ++t) k.accumulate(acc.data(), row(ys + t), w[t], pn, false);
        k.finish(acc.data(), out, pn, opaque);
      }
    }
  };
  // Each output row is its taps' alone (a filtered source row is the same
  // floats whichever band filters it), so bands of rows go to the threads
  // the host lends when the part is large enough to gain from them.
  const int threads = VokPublicBandThreads();
  const long long pixels = (long long)pn * (y1 - y0);
  if (threads <= 1 || pixels < 64 * 1024 || y1 - y0 < 2) {
    scaleRows(y0, y1);
    return;
  }
  struct Bands {
    decltype(scaleRows)* scale;
    int y0, y1, per;
  } bands{&scaleRows, y0, y1, 0};
  const int count = std::min(y1 - y0, threads * 4);
  bands.per = (y1 - y0 + count - 1) / count;
  VokPublicRunBands(
      (y1 - y0 + bands.per - 1) / bands.per,
      [](void* c, int band) {
        auto& b = *static_cast<Bands*>(c);
        const int from = b.y0 + band * b.per;
        (*b.scale)(from, std::min(b.y1, from + b.per));
      },
      &bands);
}

}  // namespace vokpic
