#include "hostkit/FrameMix.h"

#include <cstring>

#include "wave/PictureMix.h"
#include "wave/RowBands.h"

namespace vokhostkit {

void MixIntoWindow(HostFrame& frame, const FrameWindow& window, const CRect& at, const tagCOLOR32* picture,
                   MIXMODE mixMode, const uint8_t* input) {
  const long long cols = at.Width();
  // Frame rows [top, bottom) hold the picture: block row j is frame row
  // window.y1 - 1 - j.
  const long long top = window.y1 - at.bottom, bottom = window.y1 - at.top;
  const long long x = window.x0 + at.left;
  // With an input every row is copied, and the picture's rows are mixed
  // while the copied row is still in the cache.
  const long long y0 = input ? 0 : top, y1 = input ? frame.height : bottom;
  wave::ForEachRowBand(y1 - y0, input ? frame.width : cols, [&](long long b0, long long b1) {
    for (long long y = y0 + b0; y < y0 + b1; ++y) {
      uint8_t* row = frame.pixels + std::ptrdiff_t(y) * frame.pitch;
      if (input) std::memcpy(row, input + std::ptrdiff_t(y) * frame.pitch, size_t(frame.width) * 4);
      if (y < top || y >= bottom) continue;
      const long long r = window.y1 - 1 - y - at.top;
      MixPictureRow(reinterpret_cast<tagCOLOR32*>(row) + x, picture + r * cols, size_t(cols), mixMode);
    }
  });
}

}  // namespace vokhostkit
