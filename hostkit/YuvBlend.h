// The flag's layer in a YUV frame: its BGRA pixels (straight alpha) turned
// into the frame's samples once, and blended per plane into the frame's
// box, touching only the samples of the box and of the chroma blocks at its
// edges.
#pragma once

#include <cstdint>
#include <vector>

#include "hostapi/VokTypes.h"
#include "hostkit/FrameRows.h"
#include "hostkit/HostFrame.h"

namespace vokhostkit {

// A window widened to whole chroma blocks of the frame (columns to the
// block's width; for two-row blocks, rows to multiples of four, so that a
// window holds the blocks of both an interlaced frame's fields too), inside
// the frame.
FrameWindow BlockWindow(const HostFrame& frame, const FrameWindow& seen);

// The layer over a BlockWindow: per luma sample its value, its weight in the
// blend and the flag's alpha; per chroma block its values, the sum of its
// pixels' weights and how many of its pixels lie in the frame (its share of
// the weight is the one over 255 times the other).
// A block's chroma is that of the weight-averaged colour of its pixels:
// chroma is averaged over the block whatever the frame's siting says.
struct YuvLayer {
  FrameWindow window;
  bool fielded = false;  // one field's rows and chroma blocks
  long long cx0 = 0, cy0 = 0, ccols = 0, crows = 0;  // the chroma blocks the window covers
  std::vector<uint16_t> y, cb, cr, cw;
  std::vector<uint8_t> w, a, cn;
};

// Which luma rows make chroma row c: `n` rows from `first`, `step` apart
// (before they are cut at the frame's bottom). A frame's fields have chroma
// rows of their own: with two-row blocks chroma row c then holds luma rows
// 4 (c / 2) + c % 2 and that plus 2.
struct BlockRows {
  long long first;
  int step, n;
};
BlockRows RowsOf(long long c, int subY, bool fielded);

// The flag's pixels over the frame's columns [x0, x1) and rows [y0, y1),
// rows bottom-up as the module paints them: frame pixel (x, y) is
// pixels[(y1 - 1 - y) * (x1 - x0) + x - x0]. Outside them the flag is
// transparent.
struct FlagPixels {
  const tagCOLOR32* pixels = nullptr;
  long long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Converts the flag's pixels into the layer over `window` (a BlockWindow);
// `cover` is the part of the window inside the box. The weights are the pixels' alpha, or with
// MIXMODE_REPLACE 255 inside `cover` and 0 outside. The frame gives the
// layout, the colour and its rows: of a field only that field's rows are
// converted, and the layer serves a blend of that field alone. Rows go in
// bands over the lent threads.
void ConvertLayer(const FlagPixels& flag, const FrameWindow& window, const FrameWindow& cover, MIXMODE mix,
                  const HostFrame& frame, YuvLayer& layer);

// Blends the layer into the frame (of the layout, size and colour it was
// converted for; the frame's rows say which field, if one), as the module's
// mix would: OVER gives v = (s w + f (255 - w) + 127) / 255 per sample
// (chroma with the block's share: its weights' sum W over its n pixels,
// v = (s W + f (255 n - W) + 255 n / 2) / (255 n)), and on frames with alpha the straight
// alpha rule of VokPublicMixColor with the frame's alpha (a chroma block
// takes the mean of its pixels' alpha); UNDER leaves a frame without alpha
// as it is (video is opaque over the flag) and on frames with alpha puts
// the frame over the flag by the same rule; REPLACE writes the flag's
// samples over the box and, where the layout has alpha, its alpha. Samples
// of weight 0 are neither read nor written.
void BlendLayer(const YuvLayer& layer, MIXMODE mix, HostFrame& frame);

}  // namespace vokhostkit
