#include <algorithm>

#include "flag/VokFlagObj.h"
#include "hostkit/DrawReason.h"
#include "hostkit/FlagHost.h"
#include "hostkit/FrameRows.h"
#include "hostkit/LibraryApart.h"
#include "hostkit/ModuleGate.h"
#include "hostkit/MovingFlag.h"
#include "hostkit/PaintFlag.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"

namespace vokhostkit {

struct FlagPainter::State {
  PaintScratch scratch;
  // What the last successful Paint painted, for Unchanged.
  bool painted = false;
  FlagSettings settings;
  PixelBox box;
  CString picFile;
  bool identified = false;
  AFX_FILE_IDENTITY identity;
  // Whether the last successful Paint read its flag's library apart.
  bool apart = false;
  // The library of a flag whose folder is not the process's library.
  ApartLibrary other;
  // Which library the library setting `useFor` names: once the process's
  // library was chosen that answer stays, so it is worked out once per
  // setting, not on every frame.
  bool useKnown = false;
  std::string useFor;
  LibraryUse use;
};

FlagPainter::FlagPainter() : m_state(std::make_unique<State>()) {}
FlagPainter::~FlagPainter() = default;

namespace {
bool Moves(const FlagSettings& s) { return s.wave && s.speed != 0; }

// `apartPicture`: the picture of a library flag read apart, painted as its
// file, which the module's Draw paints exactly as a library flag of the same
// picture (both only ask GetPicFile for a path).
void SetUp(CVokFlagObj& flag, const FlagSettings& s, const CString& apartPicture) {
  if (!apartPicture.IsEmpty()) {
    flag.SrcMode = FLAG_SRC_PICFILE;
    flag.SrcPicFile = apartPicture;
  } else if (s.picture.empty()) {
    flag.SrcMode = FLAG_SRC_LIBRARY;
    flag.SrcLibID = CString::FromUtf8(s.flag);
  } else {
    flag.SrcMode = FLAG_SRC_PICFILE;
    flag.SrcPicFile = CString::FromOsBytes(s.picture);
  }
  flag.MapMode = s.wave ? FLAG_MAP_WAVE : FLAG_MAP_PLANE;
}
}  // namespace

PaintResult FlagPainter::Paint(const FlagSettings& settings, PixelBox box, double seconds, HostFrame& frame) {
  return Paint(settings, box, seconds, nullptr, frame);
}

PaintResult FlagPainter::Paint(const FlagSettings& settings, PixelBox box, double seconds, const uint8_t* input,
                               HostFrame& frame) {
  State& s = *m_state;
  s.painted = false;
  const bool copyIn = input && input != frame.pixels && FrameUsable(frame);
  // Nothing may be thrown back into a host, which may well be C.
  try {
    // The bands first, then the gate: a moving flag's wave and mix run
    // outside the gate (PaintFlagObject), with the threads still lent.
    auto bands = ModuleGate::Bands();
    auto lock = ModuleGate::Enter();
    if (!ModuleGate::ModuleUsable()) {
      if (copyIn) CopyFrame(frame, input);
      return Failure("the flag module did not start (process attach failed)");
    }
    // A picture-file flag does not need the library, so it never opens one;
    // a library flag of another folder than the process's library is read
    // apart, and opens nothing either.
    const bool libraryFlag = settings.picture.empty();
    if (libraryFlag && (!s.useKnown || s.useFor != settings.library)) {
      s.use = ModuleGate::LibraryFor(lock, settings.library);
      s.useFor = settings.library;
      s.useKnown = true;
    }
    const LibraryUse use = libraryFlag ? s.use : LibraryUse{};
    const bool apart = libraryFlag && !use.processLibrary;
    const bool libraryOpen = libraryFlag && !apart && ModuleGate::EnsureLibrary(lock, settings.library);
    // From here on nothing writes files: one status call of the picture file
    // serves the whole frame.
    CFileIdentityScope oneCheck;
    CString apartPicture;
    std::string notFound;
    if (apart) {
      if (!use.folder.empty()) apartPicture = s.other.FindPicture(use.folder, settings.flag, notFound);
      if (apartPicture.IsEmpty()) {
        if (copyIn) CopyFrame(frame, input);
        return ApartFailure(PaintResult{}, CString(), settings.flag, use.folder,
                            use.folder.empty() ? use.error : notFound);
      }
    }
    CVokFlagObj flag;
    SetUp(flag, settings, apartPicture);
    PaintJob job;
    job.box = box;
    job.mix = settings.mix;
    job.fit = settings.fit;
    job.phase = WavePhaseAt(seconds, settings.speed);
    job.input = copyIn ? input : nullptr;
    PaintResult result = PaintFlagObject(flag, job, frame, s.scratch, libraryOpen, &lock);
    if (apart && !result.painted) result = ApartFailure(result, apartPicture, settings.flag, use.folder, std::string());
    if (result.painted) {
      s.apart = apart;
      s.painted = true;
      s.settings = settings;
      s.box = box;
      // Unchanged never holds for a moving flag, which is painted on every
      // frame: only a still one has its picture looked up again and checked.
      s.identified = false;
      if (!Moves(settings)) {
        s.picFile = result.pictureFile;
        s.identified = AfxGetFileIdentity(s.picFile, s.identity) != FALSE;
      }
    }
    return result;
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  // Outside the gate the lent threads are not ours to use.
  if (copyIn) CopyFrameHere(frame, input);
  return Failure("the flag could not be painted (out of memory)");
}

bool FlagPainter::Unchanged(const FlagSettings& settings, PixelBox box) {
  const State& s = *m_state;
  if (!s.painted || Moves(settings) || !(settings == s.settings) || !(box == s.box) || !s.identified) return false;
  // A library read apart may name another picture for the flag at any time.
  if (s.apart && !s.other.IndexUnchanged()) return false;
  AFX_FILE_IDENTITY now;
  return AfxGetFileIdentity(s.picFile, now) && now == s.identity;
}

bool ReasonOnce::IsNew(const std::string& reason) {
  if (std::find(m_said.begin(), m_said.end(), reason) != m_said.end()) return false;
  m_said.push_back(reason);
  return true;
}

}  // namespace vokhostkit
