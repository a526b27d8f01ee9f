#include "app/DrawFrame.h"

#include <png.h>

#include <cstdio>

#include "app/Command.h"
#include "app/LibrarySession.h"
#include "app/LocaleOutput.h"
#include "app/StdinPicture.h"
#include "flag/VokFlagObj.h"
#include "hostapi/VokMemBlock.h"
#include "hostkit/ModuleGate.h"
#include "hostkit/MovingFlag.h"
#include "hostkit/PaintFlag.h"
#include "hostlibs/VokDocument/VokDocument.h"
#include "platform/CString.h"

namespace {
int Failed(const std::string& why) { return VokFailure("draw: " + why); }

// The frame as an 8-bit RGBA PNG with straight alpha, rows from the top;
// "-" is standard output. The fast compression setting gives the same
// pixels in a somewhat larger file at a fraction of the default's time,
// which otherwise dominates a draw.
bool WritePng(const std::string& path, const vokhostkit::HostFrame& frame, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(frame.width);
  image.height = png_uint_32(frame.height);
  image.format = PNG_FORMAT_BGRA;
  image.flags = PNG_IMAGE_FLAG_FAST;
  // In components (four a pixel), positive for rows from the top.
  const png_int_32 stride = png_int_32(frame.width) * 4;
  const bool toStdout = path == "-";
  const int written = toStdout ? png_image_write_to_stdio(&image, VokBinaryStdout(), 0, frame.pixels, stride, nullptr)
                               : png_image_write_to_file(&image, path.c_str(), 0, frame.pixels, stride, nullptr);
  if (!written || (toStdout && std::fflush(VokBinaryStdout()) != 0)) {
    error = "cannot write " + (toStdout ? std::string("the PNG to standard output") : path) + ": " +
            (written ? std::string("the output is closed or full") : std::string(image.message));
    return false;
  }
  return true;
}

// The flag to draw: the request's own, or the document's N-th flag object
// (kept in `objects`, which owns it). Null with `error` set when the
// document cannot be read or has no such flag.
CVokFlagObj* ChooseFlag(const DrawRequest& r, CVokFlagObj& own, CVokObList& objects, std::string& error) {
  if (!r.document) {
    if (r.picture) {
      own.SrcMode = FLAG_SRC_PICFILE;
      own.SrcPicFile = CString::FromOsBytes(*r.picture);
    } else if (r.flag) {
      own.SrcMode = FLAG_SRC_LIBRARY;
      own.SrcLibID = CString::FromUtf8(*r.flag);
    } else {
      own.SrcMode = FLAG_SRC_NONE;
    }
    own.MapMode = r.map.value_or(FLAG_MAP_PLANE);
    return &own;
  }
  CString docError;
  if (!VokDocumentLoad(CString::FromOsBytes(*r.document), objects, nullptr, docError)) {
    error = docError.ToOsBytes();
    return nullptr;
  }
  long long seen = 0;
  for (POSITION pos = objects.GetHeadPosition(); pos;) {
    CObject* o = objects.GetNext(pos);
    if (o && o->IsKindOf(RUNTIME_CLASS(CVokFlagObj)) && ++seen == r.documentIndex) {
      auto* flag = static_cast<CVokFlagObj*>(o);
      // A document's flag is drawn as it was stored, unless a map mode is
      // asked for.
      if (r.map) flag->MapMode = *r.map;
      return flag;
    }
  }
  error = *r.document + " has " + std::to_string(seen) + " flag object" + (seen == 1 ? "" : "s") + ", no flag " +
          std::to_string(r.documentIndex);
  return nullptr;
}

// Fills the frame with the request's background and paints the flag into
// it at `seconds` on the wave's clock; false with `error` set.
bool PaintInto(const DrawRequest& r, CVokFlagObj& flag, double seconds, vokhostkit::HostFrame frame,
               vokhostkit::PaintScratch& scratch, std::string& error) {
  const tagCOLOR32 fill = VokColorFromDword(r.background);
  for (int y = 0; y < frame.height; ++y) {
    auto* row = reinterpret_cast<tagCOLOR32*>(frame.pixels + std::ptrdiff_t(y) * frame.pitch);
    for (int x = 0; x < frame.width; ++x) row[x] = fill;
  }
  vokhostkit::PaintJob job;
  job.box = r.box;
  job.clip = r.clip;
  job.mix = MIXMODE(r.mix);
  job.fit = r.fit;
  job.phase = WavePhaseAt(seconds, r.speed);
  vokhostkit::PaintResult result;
  {
    auto held = vokhostkit::ModuleGate::Enter();
    result = vokhostkit::PaintFlagObject(flag, job, frame, scratch, vokhostkit::ModuleGate::LibraryOpen(held));
  }
  if (!result.painted) error = result.detail;
  return result.painted;
}
}  // namespace

struct DrawFrames::State {
  DrawRequest request;
  CVokFlagObj own;
  CVokObList documentObjects;
  CVokFlagObj* flag = nullptr;
  bool libraryOpen = false;
  vokhostkit::PaintScratch scratch;
  // Standard input's picture (--picture -), kept in a temporary file that
  // the reasons call "standard input".
  VokStdinPicture stdinPicture;
};

DrawFrames::DrawFrames() : m_state(std::make_unique<State>()) {}

DrawFrames::~DrawFrames() {
  if (m_state->libraryOpen) VokCloseLibraryForRun();
}

bool DrawFrames::Open(const DrawRequest& r, std::string& error) {
  State& s = *m_state;
  s.request = r;
  if (r.picture && *r.picture == "-") {
    if (!s.stdinPicture.Read(error)) return false;
    s.request.picture = s.stdinPicture.Path();
  }
  s.flag = ChooseFlag(s.request, s.own, s.documentObjects, error);
  if (!s.flag) return false;
  if (r.sourceMode) s.flag->SrcMode = *r.sourceMode;
  const bool needsLibrary = r.flag || r.library || (r.document && s.flag->SrcMode == FLAG_SRC_LIBRARY);
  if (needsLibrary && !VokOpenLibraryForRun(r.library, error)) return false;
  s.libraryOpen = needsLibrary;
  return true;
}

bool DrawFrames::PaintAt(double seconds, uint8_t* pixels, std::string& error) {
  State& s = *m_state;
  const DrawRequest& r = s.request;
  vokhostkit::HostFrame frame{pixels, int(r.frame.cx), int(r.frame.cy), std::ptrdiff_t(r.frame.cx) * 4,
                              vokhostkit::PixelOrder::BGRA};
  frame.pixelAspect = r.pixelAspect;
  if (PaintInto(r, *s.flag, seconds, frame, s.scratch, error)) return true;
  const std::string& stdinFile = s.stdinPicture.Path();
  if (!stdinFile.empty())
    for (size_t at; (at = error.find(stdinFile)) != std::string::npos;) error.replace(at, stdinFile.size(), "standard input");
  return false;
}

int DrawAndWrite(const DrawRequest& r) {
  DrawFrames frames;
  std::string error;
  if (!frames.Open(r, error)) return Failed(error);
  CVokMemBlock block;
  if (!block.Create(r.frame))
    return Failed("cannot allocate a frame of " + std::to_string(r.frame.cx) + "x" + std::to_string(r.frame.cy));
  // The block serves as plain memory: the host kit's frames run top-down.
  auto* pixels = reinterpret_cast<uint8_t*>(block.GetAddress());
  if (!frames.PaintAt(r.seconds, pixels, error)) return Failed(error);
  const vokhostkit::HostFrame frame{pixels, int(r.frame.cx), int(r.frame.cy), std::ptrdiff_t(r.frame.cx) * 4,
                                    vokhostkit::PixelOrder::BGRA};
  return WritePng(r.output, frame, error) ? kExitOk : Failed(error);
}
