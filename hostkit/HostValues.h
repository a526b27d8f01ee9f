// The host parameters' values as every host reads them (HostParams.h):
// the box given as fractions of the frame, and the mix by name.
#pragma once

#include <optional>

#include "hostapi/VokTypes.h"
#include "hostkit/HostFrame.h"

namespace vokhostkit {

// The largest flag side a box from fractions may have: far above any frame
// size in use, and small enough that every offset the module computes from
// it stays inside 32 bits.
constexpr long long kMaxFlagSide = 16384;

// The box for left, top, width and height given as fractions of a frame of
// that size: each scaled and rounded to whole pixels on its own (half-way
// values up, on both sides of zero), so that a moving flag keeps its size.
// Nothing when the box is empty, not a number, lies beyond 10^15 pixels or
// has a side beyond kMaxFlagSide (see BoxTooLarge).
std::optional<PixelBox> BoxFromFractions(double left, double top, double width, double height, int frameWidth,
                                         int frameHeight);
// True when a side would exceed kMaxFlagSide in a frame of that size.
bool BoxTooLarge(double width, double height, int frameWidth, int frameHeight);

// The mix mode for "over" (0), "under" (1) or "replace" (2), in any letter
// case; nothing for any other text or null.
std::optional<MIXMODE> MixModeFromName(const char* name);

}  // namespace vokhostkit
