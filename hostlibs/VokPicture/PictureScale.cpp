// The scaler: separable, in premultiplied alpha so that colours of
// transparent pixels never bleed into their neighbours. Shrinking averages
// the exact area each output pixel covers; enlarging interpolates linearly.
// Both map pixel centres onto pixel centres, so a picture never shifts.
// Each axis is filtered with weights computed once per output column and
// row; the arithmetic is four floats per pixel, which the compiler keeps in
// one vector register.
#include <algorithm>
#include <cstring>
#include <vector>

#include "hostlibs/VokPicture/PictureImage.h"

namespace vokpic {

namespace {

typedef float v4f __attribute__((vector_size(16)));
typedef int v4i __attribute__((vector_size(16)));

// The source pixels that make up each output pixel along one axis, and
// their weights (summing to 1).
struct Taps {
  std::vector<int> start;
  std::vector<int> count;
  std::vector<size_t> first;  // index of the pixel's first weight
  std::vector<float> weight;
};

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

inline v4f Load(uint32_t p) {
  const v4f v = {float(p & 0xFF), float((p >> 8) & 0xFF), float((p >> 16) & 0xFF), float(p >> 24)};
  return v;
}

void Premultiply(const uint32_t* src, int n, v4f* out, bool opaque) {
  if (opaque) {
    for (int x = 0; x < n; ++x) out[x] = Load(src[x]);
    return;
  }
  for (int x = 0; x < n; ++x) {
    const v4f v = Load(src[x]);
    const float a = v[3] * (1.0f / 255.0f);
    const v4f m = {a, a, a, 1.0f};
    out[x] = v * m;
  }
}

void FilterRow(const v4f* in, v4f* out, const Taps& t, int dn) {
  const float* w = t.weight.data();
  for (int i = 0; i < dn; ++i) {
    const v4f* p = in + t.start[size_t(i)];
    const float* wi = w + t.first[size_t(i)];
    const int n = t.count[size_t(i)];
    v4f acc = p[0] * wi[0];
    for (int k = 1; k < n; ++k) acc += p[k] * wi[k];
    out[i] = acc;
  }
}

void Finish(const v4f* acc, uint32_t* dst, int n, bool opaque) {
  const v4f half = {0.5f, 0.5f, 0.5f, 0.5f};
  const v4i top = {255, 255, 255, 255};
  for (int x = 0; x < n; ++x) {
    v4f v = acc[x];
    if (!opaque) {
      const float a = v[3];
      if (a < 0.5f) {
        dst[x] = 0;  // fully transparent: no colour to speak of
        continue;
      }
      const float k = 255.0f / a;
      const v4f m = {k, k, k, 1.0f};
      v *= m;
    }
    v4i c = __builtin_convertvector(v + half, v4i);
    c = c > top ? top : c;
    const uint32_t a = opaque ? 0xFFu : uint32_t(c[3]);
    dst[x] = uint32_t(c[0]) | (uint32_t(c[1]) << 8) | (uint32_t(c[2]) << 16) | (a << 24);
  }
}

}  // namespace

void ScalePixels(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh, bool opaque) {
  if (sw == dw && sh == dh) {
    std::memcpy(dst, src, size_t(sw) * size_t(sh) * 4);
    return;
  }
  const Taps tx = MakeTaps(sw, dw), ty = MakeTaps(sh, dh);
  const bool horizontal = sw != dw;
  // Premultiplied source row, and two horizontally filtered rows: the taps of
  // consecutive output rows share at most their last source row, so two
  // slots mean every source row is filtered once.
  std::vector<v4f> line(horizontal ? size_t(sw) : 0);
  std::vector<v4f> slots(size_t(dw) * 2);
  int slotRow[2] = {-1, -1};
  std::vector<v4f> acc(static_cast<size_t>(dw));
  auto row = [&](int y) -> const v4f* {
    const int s = y & 1;
    v4f* out = slots.data() + size_t(s) * size_t(dw);
    if (slotRow[s] != y) {
      const uint32_t* in = src + size_t(y) * size_t(sw);
      if (horizontal) {
        Premultiply(in, sw, line.data(), opaque);
        FilterRow(line.data(), out, tx, dw);
      } else {
        Premultiply(in, sw, out, opaque);
      }
      slotRow[s] = y;
    }
    return out;
  };
  for (int y = 0; y < dh; ++y) {
    const int n = ty.count[size_t(y)];
    const int y0 = ty.start[size_t(y)];
    const float* w = ty.weight.data() + ty.first[size_t(y)];
    const v4f* r = row(y0);
    if (n == 1) {
      Finish(r, dst + size_t(y) * size_t(dw), dw, opaque);
      continue;
    }
    for (int x = 0; x < dw; ++x) acc[size_t(x)] = r[x] * w[0];
    for (int k = 1; k < n; ++k) {
      r = row(y0 + k);
      const float wk = w[k];
      for (int x = 0; x < dw; ++x) acc[size_t(x)] += r[x] * wk;
    }
    Finish(acc.data(), dst + size_t(y) * size_t(dw), dw, opaque);
  }
}

}  // namespace vokpic
