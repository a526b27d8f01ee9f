// A prepared picture mixed straight into a host's BGRA frame, for the
// moving wave: the bytes of turning the window into the module's bottom-up
// block, mixing there and turning it back, without the two turns.
#pragma once

#include <cstdint>

#include "hostapi/VokTypes.h"
#include "hostkit/FrameRows.h"
#include "platform/Geometry.h"

namespace vokhostkit {

// Mixes `picture` (at.Width() x at.Height() pixels, rows bottom-up) into
// the window of a BGRA frame as MixPictureIntoBlock mixes it into the
// window's block (TakeWindow's rows): picture row r onto block row
// at.top + r, which is frame row window.y1 - 1 - at.top - r, column k onto
// frame column window.x0 + at.left + k. `at` lies inside the window. With
// an input (laid out as the frame) every frame row first gets the input's
// row. Rows go in bands over the lent threads; of a single field only its
// own rows are read and written (WriteFrameRows).
void MixIntoWindow(HostFrame& frame, const FrameWindow& window, const CRect& at, const tagCOLOR32* picture,
                   MIXMODE mixMode, const uint8_t* input);

}  // namespace vokhostkit
