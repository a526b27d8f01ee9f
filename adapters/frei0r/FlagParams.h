// The parameters of the flag plug-ins: their table (names, kinds, order) and
// the values one plug-in instance holds. Nothing here touches the module.
#pragma once

#include <optional>
#include <string>

namespace vokfrei0r {

enum class ParamKind { Bool, Double, String };

struct ParamInfo {
  const char* name;
  ParamKind kind;
  const char* explanation;
};

// Hosts such as ffmpeg pass parameters by position and cannot skip one, so
// the order is part of the interface: the ones most often left at their
// defaults come last, and new ones are added after the others, so that
// strings written for fewer parameters keep their meaning.
enum ParamIndex {
  kParamFlag = 0,
  kParamWave,
  kParamLeft,
  kParamTop,
  kParamWidth,
  kParamHeight,
  kParamMix,
  kParamPicture,
  kParamLibrary,
  kParamSpeed,
  kParamFit,
  kParamCount
};

// The entry for one index; null when the index is out of range.
const ParamInfo* GetParamInfo(int index);

// A rectangle of whole pixels in top-down frame coordinates (row 0 is the
// top row), right and bottom exclusive.
struct PixelRect {
  long long left, top, right, bottom;
};

// The largest flag side the plug-ins paint: far above any frame size in use,
// and small enough that every offset the module computes from it stays
// inside 32 bits.
constexpr long long kMaxFlagSide = 16384;

struct FlagParams {
  std::string flag = "CHN";
  bool wave = false;
  double left = 0.05, top = 0.05, width = 0.3, height = 0.3;
  std::string mix = "over";
  std::string picture;
  std::string library;
  double speed = 0;  // wave cycles per second; 0 waves still
  std::string fit = "contain";

  bool operator==(const FlagParams&) const = default;

  // The module's mix mode for `mix`: over 0, under 1, replace 2.
  int MixMode() const;
  // The target rectangle for a frame of that size: each of left, top, width
  // and height scaled and rounded to whole pixels on its own, so that a
  // moving flag keeps its size. Nothing when the rectangle is empty, not a
  // number, or has a side beyond kMaxFlagSide (see TooLarge).
  std::optional<PixelRect> TargetRect(int frameWidth, int frameHeight) const;
  // True when a side would exceed kMaxFlagSide in a frame of that size.
  bool TooLarge(int frameWidth, int frameHeight) const;
};

// The mix mode for a name ("over", "under", "replace", in any case); -1 for
// any other text.
int MixModeFromName(const std::string& name);


}  // namespace vokfrei0r
