#include "hostkit/YuvBlend.h"

#include <algorithm>

#include "hostkit/YuvColour.h"
#include "hostkit/YuvLayouts.h"
#include "wave/RowBands.h"

namespace vokhostkit {

namespace {
long long Down(long long v, long long m) { return v / m * m; }
long long Up(long long v, long long m) { return (v + m - 1) / m * m; }

int SubY(const YuvLayoutInfo& info) { return info.HasChroma() ? info.subY : 1; }
int SubX(const YuvLayoutInfo& info) { return info.HasChroma() ? info.subX : 1; }
}  // namespace

FrameWindow BlockWindow(const HostFrame& frame, const FrameWindow& seen) {
  const YuvLayoutInfo& info = LayoutInfo(frame.layout);
  const long long bx = SubX(info), by = SubY(info) == 2 ? 4 : 1;
  return FrameWindow{Down(seen.x0, bx), Down(seen.y0, by), std::min<long long>(Up(seen.x1, bx), frame.width),
                     std::min<long long>(Up(seen.y1, by), frame.height)};
}

BlockRows RowsOf(long long c, int subY, bool fielded) {
  if (subY == 1) return {c, 1, 1};
  if (fielded) return {4 * (c / 2) + c % 2, 2, 2};
  return {2 * c, 1, 2};
}

void ConvertLayer(const FlagPixels& flag, const FrameWindow& window, const FrameWindow& cover, MIXMODE mix,
                  const HostFrame& frame, YuvLayer& layer) {
  const YuvLayoutInfo& info = LayoutInfo(frame.layout);
  const YuvConverter conv(frame.color, info.depth);
  const long long subX = SubX(info), subY = SubY(info), cols = window.Width();
  layer.window = window;
  layer.fielded = frame.interlaced || frame.rows != FieldRows::All;
  layer.cx0 = window.x0 / subX, layer.cy0 = window.y0 / subY;
  layer.ccols = (window.x1 + subX - 1) / subX - layer.cx0;
  // A field's chroma row 2 (k) + 1 holds luma row 4 k + 1: on a frame whose
  // height is not a multiple of four its last rows may fall to a chroma row
  // past the plane's, which then paints their luma alone (BlendLayer).
  const long long cEnd = layer.fielded && subY == 2 ? 2 * ((window.y1 + 3) / 4) : (window.y1 + subY - 1) / subY;
  layer.crows = cEnd - layer.cy0;
  const size_t n = size_t(cols * window.Height()), blocks = size_t(layer.ccols * layer.crows);
  layer.y.resize(n), layer.w.resize(n), layer.a.resize(n);
  layer.cb.resize(blocks), layer.cr.resize(blocks), layer.cw.resize(blocks), layer.cn.resize(blocks);
  const bool replace = mix == MIXMODE_REPLACE, chroma = info.HasChroma();
  const int shiftX = subX == 4 ? 2 : subX == 2 ? 1 : 0;  // blocks are 1, 2 or 4 columns wide
  // The flag's columns in the window; outside them (and outside its rows)
  // it is transparent.
  const long long fx0 = std::clamp(flag.x0, window.x0, window.x1), fx1 = std::clamp(flag.x1, fx0, window.x1);
  // A field's paint converts only that field's rows: the other field is
  // another paint's, at its own time.
  const long long parity = frame.rows == FieldRows::Odd ? 1 : 0;
  wave::ForEachRowBand(layer.crows, cols * subY, [&](long long c0, long long c1) {
    // A chroma row's sums per block, gathered while its luma rows are
    // converted: weight, and weight times red, green and blue.
    // A block's sums stay under 4 * 255 * 255: 32 bits.
    std::vector<int32_t> sums(size_t(layer.ccols) * 4);
    std::vector<uint8_t> counts(size_t(layer.ccols));
    for (long long ci = c0; ci < c1; ++ci) {
      const long long c = layer.cy0 + ci;
      if (frame.rows != FieldRows::All && c % 2 != parity) continue;
      const BlockRows rows = RowsOf(c, int(subY), layer.fielded);
      std::fill(sums.begin(), sums.end(), 0);
      std::fill(counts.begin(), counts.end(), 0);
      for (int k = 0; k < rows.n; ++k) {
        const long long y = rows.first + k * rows.step;
        if (y >= window.y1) continue;
        const size_t at = size_t((y - window.y0) * cols);
        uint8_t* w = layer.w.data() + at - window.x0;
        uint8_t* a = layer.a.data() + at - window.x0;
        uint16_t* luma = layer.y.data() + at - window.x0;
        const bool rowSeen = y >= flag.y0 && y < flag.y1 && fx0 < fx1;
        const bool rowCovered = replace && y >= cover.y0 && y < cover.y1;
        // Columns outside the flag weigh nothing.
        const long long x0 = rowSeen ? fx0 : window.x1, x1 = rowSeen ? fx1 : window.x1;
        for (long long x = window.x0; x < x0; ++x) w[x] = 0, a[x] = 0, luma[x] = 0;
        for (long long x = x1; x < window.x1; ++x) w[x] = 0, a[x] = 0, luma[x] = 0;
        if (rowSeen) {
          const tagCOLOR32* src = flag.pixels + (flag.y1 - 1 - y) * (flag.x1 - flag.x0) - flag.x0;
          for (long long x = x0; x < x1; ++x) {
            const tagCOLOR32 p = src[x];
            const int32_t wx = replace ? (rowCovered && x >= cover.x0 && x < cover.x1 ? 255 : 0) : p.a;
            w[x] = uint8_t(wx), a[x] = p.a;
            luma[x] = uint16_t(wx ? conv.Luma(p.r, p.g, p.b) : 0);
            if (chroma && wx) {
              int32_t* sum = sums.data() + size_t((x >> shiftX) - layer.cx0) * 4;
              sum[0] += wx, sum[1] += wx * p.r, sum[2] += wx * p.g, sum[3] += wx * p.b;
            }
          }
        }
        if (chroma)
          for (long long bi = 0; bi < layer.ccols; ++bi) {
            const long long bx = (layer.cx0 + bi) * subX;
            counts[size_t(bi)] = uint8_t(counts[size_t(bi)] + (std::min(bx + subX, window.x1) - bx));
          }
      }
      if (!chroma) continue;
      for (long long bi = 0; bi < layer.ccols; ++bi) {
        const int32_t* sum = sums.data() + size_t(bi) * 4;
        const size_t j = size_t(ci * layer.ccols + bi);
        layer.cw[j] = uint16_t(sum[0]), layer.cn[j] = counts[size_t(bi)];
        layer.cb[j] = uint16_t(sum[0] ? conv.ChromaB(sum[1], sum[2], sum[3], sum[0]) : 0);
        layer.cr[j] = uint16_t(sum[0] ? conv.ChromaR(sum[1], sum[2], sum[3], sum[0]) : 0);
      }
    }
  });
}

namespace {
// x / (255 n) for a block of n = 1 to 4 pixels, each a division by a
// constant (a multiplication), not by a number known only at run time.
inline unsigned DivBlock(unsigned x, unsigned n) {
  switch (n) {
    case 1: return x / 255;
    case 2: return x / 510;
    case 3: return x / 765;
    default: return x / 1020;
  }
}

// v = (s w + f (255 - w) + 127) / 255: the flag's sample over an opaque one.
inline unsigned MixOpaque(unsigned s, unsigned w, unsigned f) { return (s * w + f * (255 - w) + 127) / 255; }

// `top` of alpha ta over `bottom` of alpha ba with straight alpha, as
// VokPublicMixColor mixes a channel and the alpha (ta is neither 0 nor
// 255 here).
inline void MixStraight(unsigned top, unsigned ta, unsigned bottom, unsigned ba, unsigned& v, unsigned& alpha) {
  const unsigned wa = ta * 255, wb = ba * (255 - ta), o = wa + wb;
  v = (top * wa + bottom * wb + o / 2) / o;
  alpha = (o + 127) / 255;
}

// One sample s of weight w (and flag alpha a) into frame sample f of frame
// alpha fa; gives false when the sample stays as it is.
inline bool MixSample(MIXMODE mix, bool hasAlpha, unsigned s, unsigned w, unsigned a, unsigned& f, unsigned& fa) {
  if (!hasAlpha) {
    f = MixOpaque(s, w, f);  // OVER and REPLACE; UNDER never gets here
    return true;
  }
  switch (mix) {
    case MIXMODE_OVER:
      if (w == 255) f = s, fa = 255;
      else MixStraight(s, w, f, fa, f, fa);
      return true;
    case MIXMODE_UNDER:
      if (fa == 255) return false;
      if (fa == 0) f = s, fa = w;
      else MixStraight(f, fa, s, w, f, fa);
      return true;
    default:
      f = MixOpaque(s, w, f);
      if (w == 255) fa = a;
      return true;
  }
}

template <SampleKind K>
struct Blender {
  using S = Samples<K>;
  const YuvLayer& L;
  MIXMODE mix;
  HostFrame& f;
  const YuvLayoutInfo& info;
  bool hasAlpha = info.HasAlpha();

  uint8_t* Row(int plane, long long y) const { return PlaneData(f, plane) + y * PlaneStride(f, plane); }

  // The mean of the frame's alpha over the block's pixels, before the luma
  // pass changes it.
  unsigned BlockAlpha(const BlockRows& rows, long long x0, long long x1) const {
    unsigned sum = 0, count = 0;
    for (int k = 0; k < rows.n; ++k) {
      const long long y = rows.first + k * rows.step;
      if (y >= f.height) continue;
      const uint8_t* row = Row(info.a.plane, y);
      for (long long x = x0; x < x1; ++x) sum += S::Get(row, info.a, 0, x), ++count;
    }
    return (sum + count / 2) / count;
  }

  void ChromaRow(long long c, const BlockRows& rows) const {
    uint8_t* urow = Row(info.cb.plane, c);
    uint8_t* vrow = Row(info.cr.plane, c);
    const long long ci = c - L.cy0;
    for (long long bi = 0; bi < L.ccols; ++bi) {
      const size_t j = size_t(ci * L.ccols + bi);
      const unsigned sw = L.cw[j], count = L.cn[j];
      if (!sw) continue;
      const long long cx = L.cx0 + bi;
      const unsigned fa =
          hasAlpha ? BlockAlpha(rows, cx * info.subX, std::min<long long>((cx + 1) * info.subX, f.width)) : 255u;
      unsigned u = S::Get(urow, info.cb, 1, cx), v = S::Get(vrow, info.cr, 2, cx);
      if (mix == MIXMODE_REPLACE || fa == 255) {
        // Over an opaque block with the block's exact share (UNDER leaves
        // it: BlendLayer and MixSample see to that).
        if (mix == MIXMODE_UNDER) continue;
        const unsigned n = 255 * count;
        u = DivBlock(L.cb[j] * sw + u * (n - sw) + n / 2, count), v = DivBlock(L.cr[j] * sw + v * (n - sw) + n / 2, count);
      } else {
        // Frame alpha of its own: the straight rule with the share rounded.
        const unsigned w = (sw + count / 2) / count;
        unsigned alpha = fa;
        if (!w || !MixSample(mix, true, L.cb[j], w, w, u, alpha)) continue;
        alpha = fa;
        MixSample(mix, true, L.cr[j], w, w, v, alpha);
      }
      S::Set(urow, info.cb, 1, cx, u), S::Set(vrow, info.cr, 2, cx, v);
    }
  }

  void LumaRow(long long y) const {
    uint8_t* yrow = Row(info.y.plane, y);
    uint8_t* arow = hasAlpha ? Row(info.a.plane, y) : nullptr;
    const size_t at = size_t((y - L.window.y0) * L.window.Width());
    for (long long x = L.window.x0; x < L.window.x1; ++x) {
      const size_t i = at + size_t(x - L.window.x0);
      const unsigned w = L.w[i];
      if (!w) continue;
      unsigned v = S::Get(yrow, info.y, 0, x);
      unsigned fa = hasAlpha ? S::Get(arow, info.a, 0, x) : 255u;
      if (!MixSample(mix, hasAlpha, L.y[i], w, L.a[i], v, fa)) continue;
      S::Set(yrow, info.y, 0, x, v);
      if (hasAlpha) S::Set(arow, info.a, 0, x, fa);
    }
  }

  void Run() const {
    const int subY = SubY(info);
    const long long parity = f.rows == FieldRows::Odd ? 1 : 0;
    const long long chromaRows = ChromaRows(info, f.height, f.interlaced);
    wave::ForEachRowBand(L.crows, L.window.Width() * subY, [&](long long c0, long long c1) {
      for (long long ci = c0; ci < c1; ++ci) {
        const long long c = L.cy0 + ci;
        // A field's rows, and with two-row blocks its own chroma rows.
        if (f.rows != FieldRows::All && c % 2 != parity) continue;
        const BlockRows rows = RowsOf(c, subY, L.fielded);
        // Chroma first: a block's frame alpha is read before its luma
        // rows write it.
        if (info.HasChroma() && c < chromaRows) ChromaRow(c, rows);
        for (int k = 0; k < rows.n; ++k) {
          const long long y = rows.first + k * rows.step;
          if (y < L.window.y1) LumaRow(y);
        }
      }
    });
  }
};
}  // namespace

void BlendLayer(const YuvLayer& layer, MIXMODE mix, HostFrame& frame) {
  const YuvLayoutInfo& info = LayoutInfo(frame.layout);
  // Video without alpha is opaque over the flag.
  if (mix == MIXMODE_UNDER && !info.HasAlpha()) return;
  switch (info.kind) {
    case SampleKind::U8: Blender<SampleKind::U8>{layer, mix, frame, info}.Run(); break;
    case SampleKind::U16: Blender<SampleKind::U16>{layer, mix, frame, info}.Run(); break;
    case SampleKind::V210: Blender<SampleKind::V210>{layer, mix, frame, info}.Run(); break;
  }
}

}  // namespace vokhostkit
