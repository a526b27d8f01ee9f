// vokflag draw's painting: a frame filled with one colour, the flag painted
// into it by the host kit's painter, the frame written as a PNG file. The
// options are read into a DrawRequest by the command (CmdDraw.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "hostapi/VokTypes.h"
#include "hostkit/FitPicture.h"
#include "hostkit/HostFrame.h"
#include "platform/Geometry.h"

struct DrawRequest {
  std::string output;                 // the PNG to write, "-" for standard output
  // The flag: exactly one of these four sources.
  std::optional<std::string> picture, flag, document;
  bool none = false;
  long long documentIndex = 1;        // which flag object of the document, from 1
  std::optional<int> map;             // the map mode asked for
  std::optional<int> sourceMode;      // set after the source, to try other values
  std::optional<std::string> library; // a library folder for this run
  CSize frame = CSize(1920, 1080);
  DWORD background = 0;               // 0xAARRGGBB
  vokhostkit::PixelBox box;           // x right and y down from the top left
  std::optional<vokhostkit::PixelBox> clip;
  int mix = 0;
  double seconds = 0, speed = 0;
  PictureFit fit = PictureFit::Stretch;
  double pixelAspect = 1;             // a pixel's displayed width over its height (--par)
};

// Paints the request's flag and writes the PNG; the exit status, with one
// line on stderr ("vokflag: draw: ...") when it fails.
int DrawAndWrite(const DrawRequest& request);

// A request's flag, chosen once with its library open, painted at one
// instant after another into frames of the request's size: the frames of a
// clip (vokflag video), each the one vokflag draw --time paints. One thread
// at a time.
class DrawFrames {
public:
  DrawFrames();
  ~DrawFrames();  // closes the library it opened
  DrawFrames(const DrawFrames&) = delete;
  DrawFrames& operator=(const DrawFrames&) = delete;

  // Chooses the request's flag and opens its library; false with `error`
  // set when the document cannot be read or the library cannot be opened.
  bool Open(const DrawRequest& request, std::string& error);
  // Fills `pixels` (BGRA, straight alpha, rows from the top, frame.cx * 4
  // bytes a row) with the background and paints the flag at `seconds` on
  // the wave's clock; false with `error` set when it cannot be painted.
  bool PaintAt(double seconds, uint8_t* pixels, std::string& error);

private:
  struct State;
  std::unique_ptr<State> m_state;
};
