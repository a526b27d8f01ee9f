#include "hostkit/HostValues.h"

#include <cmath>

#include "hostkit/HostParams.h"

namespace vokhostkit {

namespace {
// Half-way values go up, on both sides of zero, so that a box moved by
// whole pixels keeps its shape.
double RoundPixel(double v) { return std::floor(v + 0.5); }
}  // namespace

bool BoxTooLarge(double width, double height, int frameWidth, int frameHeight) {
  const double w = RoundPixel(width * frameWidth), h = RoundPixel(height * frameHeight);
  return w > double(kMaxFlagSide) || h > double(kMaxFlagSide);
}

std::optional<PixelBox> BoxFromFractions(double left, double top, double width, double height, int frameWidth,
                                         int frameHeight) {
  const double l = RoundPixel(left * frameWidth), t = RoundPixel(top * frameHeight);
  const double w = RoundPixel(width * frameWidth), h = RoundPixel(height * frameHeight);
  // Comparisons written so that a NaN anywhere fails them.
  if (!(w > 0 && h > 0 && w <= double(kMaxFlagSide) && h <= double(kMaxFlagSide))) return std::nullopt;
  if (!(std::fabs(l) < 1e15 && std::fabs(t) < 1e15)) return std::nullopt;
  return PixelBox{(long long)l, (long long)t, (long long)w, (long long)h};
}

std::optional<MIXMODE> MixModeFromName(const char* name) {
  if (!name) return std::nullopt;
  if (SameHostName(name, "over")) return MIXMODE(MIXMODE_OVER);
  if (SameHostName(name, "under")) return MIXMODE(MIXMODE_UNDER);
  if (SameHostName(name, "replace")) return MIXMODE(MIXMODE_REPLACE);
  return std::nullopt;
}

}  // namespace vokhostkit
