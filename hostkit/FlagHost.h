// What a host of the flag needs, in one place: the settings of one flag, a
// host's frame as it lays it out, and a painter that paints the one into the
// other at an instant. Every host (vokflag, the frei0r plug-ins, the OBS
// source, the GStreamer elements) paints through FlagPainter, so they paint
// the same bytes, report the same reasons and share one module gate, the
// process's library (another library an instance names is read apart:
// LibraryUse.h) and one pool of lent threads per process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostapi/VokTypes.h"
#include "hostkit/FitPicture.h"
#include "hostkit/HostFrame.h"
#include "platform/CString.h"

namespace vokhostkit {

// One flag as a host's user sets it.
struct FlagSettings {
  std::string library;  // folder of a flag library; empty: the configured one, else the sample library
  std::string flag = "CHN";  // identifier of a library flag (used when picture is empty)
  std::string picture;       // a picture file painted instead of a library flag
  bool wave = false;
  double speed = 0;  // wave cycles per second, any sign; 0 keeps the cloth still
  PictureFit fit = PictureFit::Contain;
  MIXMODE mix = MIXMODE_OVER;
  bool operator==(const FlagSettings&) const = default;
};

// What a Paint did: painted, or nothing with one line saying why (no library
// is open, the flag is not in the library, the picture cannot be read and
// the picture service's reason, a side too large, out of memory).
struct PaintResult {
  bool painted = false;
  std::string reason;  // empty when painted
  // The same reason for a host that names the flag itself (vokflag draw):
  // "FILE: truncated picture (...)", "no flag library is open".
  std::string detail;
  // The flag's picture path as the module resolved it for the frame (empty
  // when there is none): what a host watches before trying again.
  CString pictureFile;
};

// One per host instance (an OBS source, a GStreamer element, a frei0r
// instance), used by one thread at a time; instances on other threads share
// the module through its gate. Keeps what a moving wave and a still flag
// reuse from one frame to the next.
class FlagPainter {
public:
  FlagPainter();
  ~FlagPainter();
  FlagPainter(const FlagPainter&) = delete;
  FlagPainter& operator=(const FlagPainter&) = delete;

  // Paints the flag of `settings` into `box` of `frame`, with a moving wave
  // at `seconds` on the host's clock (the phase is WavePhaseAt(seconds,
  // speed)); `contain` fits the picture inside the box keeping its shape.
  // Only pixels inside both the box and the frame change, and only the
  // frame's rows the box covers are read or written. On failure the frame is
  // untouched and the result says why. Never throws.
  PaintResult Paint(const FlagSettings& settings, PixelBox box, double seconds, HostFrame& frame);
  // The same for a host that hands over its input apart from its output:
  // the frame first gets the pixels of `input` (laid out as the frame: its
  // size, pitch and order), copied in bands over the lent threads, and is
  // then painted as above. On failure the frame holds the input. A null
  // input, or the frame's own pixels, copies nothing.
  PaintResult Paint(const FlagSettings& settings, PixelBox box, double seconds, const uint8_t* input,
                    HostFrame& frame);

  // True when Paint with these settings and box would paint exactly what the
  // last successful Paint painted: the flag does not move (no wave, or speed
  // 0), the settings and box are those of that Paint and its picture file is
  // the same file, unchanged (one identity check). Lets a host skip painting
  // and uploading a still flag into a frame of the same size. False before
  // any Paint and after a failed one.
  bool Unchanged(const FlagSettings& settings, PixelBox box);

private:
  struct State;
  std::unique_ptr<State> m_state;
};

// Says each distinct reason once until Reset: hosts log a flag that cannot
// be painted when it starts failing, not on every frame.
class ReasonOnce {
public:
  // True the first time `reason` is seen since Reset.
  bool IsNew(const std::string& reason);
  // Forgets what was said (a setting changed).
  void Reset() { m_said.clear(); }

private:
  std::vector<std::string> m_said;
};

// A flag of a library as a host lists it for a chooser.
struct LibraryFlag {
  std::string id;            // the identifier FlagSettings::flag takes
  std::string englishName;   // UTF-8
  std::string chineseName;   // UTF-8, may be empty
  std::string category;      // the category folder's name
};

// The flags of the library at `folder` (empty: the one Paint would open for
// an empty library setting), in index order, read without opening it as the
// process's library and without writing anything. Empty with `error` set
// when there is no index or it cannot be read.
std::vector<LibraryFlag> ListLibraryFlags(const std::string& folder, std::string& error);

// The picture formats the picture service reads, for a host's file chooser:
// "*.bmp *.png *.jpg *.jpeg *.gif", from the picture service's table of
// formats (hostlibs/VokPicture/PictureFormats.h).
std::string PictureFilePatterns();

}  // namespace vokhostkit
