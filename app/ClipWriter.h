// vokflag video's output: painted frames (BGRA, straight alpha, rows from
// the top) encoded through libavcodec into a clip that libavformat writes,
// or into a numbered PNG sequence. A clip is written under a temporary name
// beside the output and takes its name only when it is whole, so a failed
// or interrupted run leaves nothing behind; a sequence's frames written so
// far are removed on failure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/ClipFormat.h"

class ClipWriter {
public:
  ClipWriter();
  ~ClipWriter();  // what is not finished is removed
  ClipWriter(const ClipWriter&) = delete;
  ClipWriter& operator=(const ClipWriter&) = delete;

  // The clip's pixels are `pixelAspect` times as wide as high (a pixel's
  // width over its height, written as the stream's sample aspect ratio);
  // square unless said. Call before Open.
  void SetPixelAspect(double pixelAspect);
  // Opens the encoder and the temporary file beside `output` for frames of
  // width x height at rateNum/rateDen frames a second. False with `error`
  // set when the installed libraries lack the encoder or the muxer, or the
  // file cannot be made.
  bool Open(const std::string& output, const ClipFormat& format, int width, int height, int rateNum, int rateDen,
            std::string& error);
  // Encodes the next frame (width * height BGRA pixels, rows from the top)
  // and writes what the encoder gives; false with `error` set.
  bool Write(const uint8_t* bgra, std::string& error);
  // Drains the encoder, ends the file and gives it its name; false with
  // `error` set, and then nothing is left.
  bool Finish(std::string& error);
  // Removes what was written (the temporary file, a sequence's frames).
  void Abort();

private:
  struct State;
  std::unique_ptr<State> m_state;
};
