/*
 * Holds the positional parameter table and turns one instance's values into what painting needs: a
 * mix number and a rectangle in whole pixels. Fractions of the frame are scaled and rounded first,
 * then checked, and only then converted to integers. TargetRect and TooLarge round the sides
 * alike, so a caller that gets no rectangle can ask TooLarge whether size was the cause.
 */
#include "adapters/frei0r/FlagParams.h"

#include <cmath>

namespace vokfrei0r {

namespace {
// Rows are found by position, so they must stand in the order of ParamIndex; a missing last row
// would still compile, with null texts.
const ParamInfo kParams[kParamCount] = {
    {"flag", ParamKind::String, "Identifier of the library flag to paint (such as CHN)"},
    {"wave", ParamKind::Bool, "Paint the flag as a waving cloth instead of flat"},
    {"left", ParamKind::Double, "Left edge of the flag, as a fraction of the frame width"},
    {"top", ParamKind::Double, "Top edge of the flag, as a fraction of the frame height"},
    {"width", ParamKind::Double, "Width of the flag, as a fraction of the frame width"},
    {"height", ParamKind::Double, "Height of the flag, as a fraction of the frame height"},
    {"mix", ParamKind::String, "How the flag meets the frame: over, under or replace"},
    {"picture", ParamKind::String, "A picture file to paint instead of the library flag"},
    {"library", ParamKind::String, "A flag library folder to use in this process"},
    {"speed", ParamKind::Double, "Wave cycles per second of a waving flag; 0 keeps the cloth still"},
    {"fit", ParamKind::String, "contain: the picture keeps its shape, centred in the box; stretch: it fills the box"},
};

// Only `a` is lowered, so `b` must be given in lower case.
bool EqualsAsciiNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (x != y) return false;
  }
  // Both must end together: "ov" and "overt" both differ from "over".
  return i == a.size() && !b[i];
}

// Half-way values go up, on both sides of zero, so that a rectangle moved by
// whole pixels keeps its shape.
double RoundPixel(double v) { return std::floor(v + 0.5); }
}  // namespace

const ParamInfo* GetParamInfo(int index) {
  if (index < 0 || index >= kParamCount) return nullptr;
  return &kParams[index];
}

int MixModeFromName(const std::string& name) {
  if (EqualsAsciiNoCase(name, "over")) return 0;
  if (EqualsAsciiNoCase(name, "under")) return 1;
  if (EqualsAsciiNoCase(name, "replace")) return 2;
  return -1;
}

int FlagParams::MixMode() const {
  int m = MixModeFromName(mix);
  return m < 0 ? 0 : m;
}

bool FlagParams::TooLarge(int frameWidth, int frameHeight) const {
  // A NaN side compares false here and so does not count as too large.
  double w = RoundPixel(width * frameWidth), h = RoundPixel(height * frameHeight);
  return w > double(kMaxFlagSide) || h > double(kMaxFlagSide);
}

std::optional<PixelRect> FlagParams::TargetRect(int frameWidth, int frameHeight) const {
  double l = RoundPixel(left * frameWidth), t = RoundPixel(top * frameHeight);
  double w = RoundPixel(width * frameWidth), h = RoundPixel(height * frameHeight);
  // Comparisons written so that a NaN anywhere fails them.
  if (!(w > 0 && h > 0 && w <= double(kMaxFlagSide) && h <= double(kMaxFlagSide))) return std::nullopt;
  // Bounds the values before the casts, since converting a double outside the range of long long
  // is undefined.
  if (!(std::fabs(l) < 1e15 && std::fabs(t) < 1e15)) return std::nullopt;
  PixelRect r;
  r.left = (long long)l;
  r.top = (long long)t;
  // Adds the rounded width instead of rounding the right edge: with left and width 0.25 in a frame
  // 10 wide, 3 + 3 gives 6, where the edge alone would round to 5.
  r.right = r.left + (long long)w;
  r.bottom = r.top + (long long)h;
  return r;
}

}  // namespace vokfrei0r
