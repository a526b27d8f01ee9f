/*
 * Turns status codes into text and keeps one optional status per thread. A caller resets it, lets
 * the service run and then asks for the status since the reset. An empty slot means nothing was
 * recorded in between, and the path is probed instead.
 */
#include "hostlibs/VokPicture/PictureStatus.h"

namespace vokpic {

namespace {
// Per thread, so that hosts drawing on several threads each read the reason
// of their own call.
thread_local std::optional<PictureStatus> t_last;
}  // namespace

const char* PictureErrorText(PictureError code) {
  switch (code) {
    case PictureError::Ok: return "no error";
    case PictureError::NotFound: return "picture file not found";
    case PictureError::Unreadable: return "picture file cannot be read";
    case PictureError::NotAPicture: return "not a picture";
    case PictureError::Unsupported: return "unsupported kind of picture";
    case PictureError::TooLarge: return "picture too large";
    case PictureError::Truncated: return "truncated picture";
    case PictureError::Damaged: return "damaged picture";
    case PictureError::OutOfMemory: return "out of memory";
  }
  // Reached only by a value outside the enumeration: the switch names every enumerator and has no
  // default.
  return "unknown picture error";
}

std::string PictureStatus::Describe() const {
  std::string text = PictureErrorText(code);
  if (!detail.empty()) text += " (" + detail + ")";
  return text;
}

std::optional<PictureStatus> LastPictureStatus() { return t_last; }
void ResetLastPictureStatus() { t_last.reset(); }
void SetLastPictureStatus(const PictureStatus& status) { t_last = status; }

PictureStatus PictureStatusSinceReset(const CString& path) {
  // A recorded Ok counts too and is returned without a probe.
  if (t_last) return *t_last;
  return ProbePictureFile(path);
}

}  // namespace vokpic
