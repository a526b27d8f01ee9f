// What kind of clip vokflag video writes: the container and the codec that
// the output's name and --codec choose, and what the installed libraries
// can make of them.
#pragma once

#include <optional>
#include <string>

// What the output is: the container (a libavformat muxer's name) and the
// encoder, from the output's name and --codec.
struct ClipFormat {
  std::string muxer;       // "mov", "webm", "matroska", "nut"; empty for a PNG sequence
  std::string encoder;     // libavcodec's encoder name: "qtrle", "prores_ks", ...
  std::string codecName;   // as the user says it: "qtrle", "prores", "vp9", ...
  int pixelFormat = -1;    // the AVPixelFormat the encoder is fed
  bool lossless = false;   // decodes to the painted pixels exactly
  bool sequence = false;   // one PNG file a frame, the name holding %d
};

// The format for an output name ("-" is NUT on standard output) and an
// optional --codec; false with `error` set for a name whose extension says
// no known clip, an unknown codec, or a codec the container cannot hold.
bool ChooseClipFormat(const std::string& output, const std::optional<std::string>& codec, ClipFormat& format,
                      std::string& error);
