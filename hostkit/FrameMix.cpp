#include "hostkit/FrameMix.h"

#include "wave/PictureMix.h"

namespace vokhostkit {

void MixIntoWindow(HostFrame& frame, const FrameWindow& window, const CRect& at, const tagCOLOR32* picture,
                   MIXMODE mixMode, const uint8_t* input) {
  const long long cols = at.Width();
  // Frame rows [top, bottom) hold the picture: block row j is frame row
  // window.y1 - 1 - j.
  const long long top = window.y1 - at.bottom, bottom = window.y1 - at.top;
  const long long x = window.x0 + at.left;
  WriteFrameRows(frame, input, top, bottom, [&](long long y, uint8_t* row) {
    const long long r = window.y1 - 1 - y - at.top;
    MixPictureRow(reinterpret_cast<tagCOLOR32*>(row) + x, picture + r * cols, size_t(cols), mixMode);
  });
}

}  // namespace vokhostkit
