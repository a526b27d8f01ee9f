/*
 * Turns an output name and an optional codec into a complete ClipFormat. The name gives the
 * container and a default codec, a given codec replaces that default, and the table supplies the
 * encoder and pixel format. The pairing is then checked against the installed libavformat, and the
 * result is handed over only when every step has passed.
 */
#include "app/ClipFormat.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cctype>
#include <cstring>

namespace {
struct CodecChoice {
  const char* name;     // as --codec says it
  const char* encoder;  // libavcodec's encoder
  AVPixelFormat pixels; // what it is fed
  // ClipWriter also reads this to decide whether frames go through the YUV conversion.
  bool lossless;
};
// Every codec keeps alpha. The lossless ones take the painted bytes in an
// RGB order; the others take YUV with alpha through libswscale.
const CodecChoice kCodecs[] = {
    {"qtrle", "qtrle", AV_PIX_FMT_ARGB, true},
    {"ffv1", "ffv1", AV_PIX_FMT_BGRA, true},
    {"rawvideo", "rawvideo", AV_PIX_FMT_BGRA, true},
    {"png", "png", AV_PIX_FMT_RGBA, true},
    {"prores", "prores_ks", AV_PIX_FMT_YUVA444P10LE, false},
    {"vp9", "libvpx-vp9", AV_PIX_FMT_YUVA420P, false},
};

const CodecChoice* FindCodec(const std::string& name) {
  for (const CodecChoice& c : kCodecs)
    if (name == c.name) return &c;
  return nullptr;
}

// Only `s` is lowered, so `tail` must be given in lower case: "CLIP.MOV" ends with ".mov". The
// cast is needed because tolower is undefined for negative char values.
bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
  return true;
}
}  // namespace

bool ChooseClipFormat(const std::string& output, const std::optional<std::string>& codec, ClipFormat& format,
                      std::string& error) {
  // The work is done on a local copy, so the caller's `format` is untouched on failure.
  ClipFormat f;
  std::string codecName;
  // The numbering test comes before the extensions, so "frame%d.mov" is refused as a sequence that
  // does not end in .png rather than taken as a QuickTime clip.
  if (output == "-") {
    f.muxer = "nut", codecName = "rawvideo";
  } else if (output.find("%d") != std::string::npos || output.find("%0") != std::string::npos) {
    f.sequence = true, codecName = "png";
    if (!EndsWith(output, ".png")) {
      error = "a frame sequence is written as PNG files: " + output + " does not end in .png";
      return false;
    }
  } else if (EndsWith(output, ".mov")) {
    f.muxer = "mov", codecName = "qtrle";
  } else if (EndsWith(output, ".webm")) {
    f.muxer = "webm", codecName = "vp9";
  } else if (EndsWith(output, ".mkv")) {
    f.muxer = "matroska", codecName = "ffv1";
  } else if (EndsWith(output, ".nut")) {
    f.muxer = "nut", codecName = "rawvideo";
  } else {
    error = "cannot tell the clip's kind from " + output +
            ": name it .mov, .webm, .mkv or .nut, a PNG sequence with %d (frame%d.png), or - for standard output";
    return false;
  }
  // The replacement is by name alone: "clip.mov" starts with qtrle and becomes prores when that is
  // asked for, with the muxer unchanged.
  if (codec) codecName = *codec;
  const CodecChoice* choice = FindCodec(codecName);
  if (!choice) {
    error = "unknown codec " + codecName + ": use";
    for (const CodecChoice& c : kCodecs) error += std::string(" ") + c.name;
    return false;
  }
  if (f.sequence && codecName != "png") {
    error = "a frame sequence is written as PNG files, not " + codecName;
    return false;
  }
  if (!f.sequence) {
    const AVOutputFormat* muxer = av_guess_format(f.muxer.c_str(), nullptr, nullptr);
    const AVCodec* encoder = avcodec_find_encoder_by_name(choice->encoder);
    // A muxer or encoder that is not installed passes here, and ClipWriter::Open reports it by
    // name. An answer other than 1, including that the muxer cannot tell, refuses the pair.
    if (muxer && encoder && avformat_query_codec(muxer, encoder->id, FF_COMPLIANCE_NORMAL) != 1) {
      error = "a " + std::string(muxer->long_name ? muxer->long_name : f.muxer.c_str()) + " file cannot hold " +
              codecName;
      return false;
    }
  }
  f.encoder = choice->encoder;
  f.codecName = codecName;
  f.pixelFormat = choice->pixels;
  f.lossless = choice->lossless;
  format = f;
  return true;
}
