// Why a picture did or did not load: a code that callers can act on and a
// detail for people (the field, the size, or the codec's own words), kept
// apart so that a message can say "truncated picture" without parsing text.
#pragma once

#include <optional>
#include <string>

#include "platform/CString.h"

namespace vokpic {

enum class PictureError {
  Ok,
  NotFound,     // no file of that name
  Unreadable,   // there is a file, but it cannot be opened or read
  NotAPicture,  // the bytes are of no kind of picture the service reads
  Unsupported,  // a kind the service reads, in a variant it does not
  TooLarge,     // over the service's bounds on file or picture size
  Truncated,    // the file ends before the picture does
  Damaged,      // the bytes contradict themselves (bad check sums, indices, sizes)
  OutOfMemory,  // the pixels could not be allocated
};

struct PictureStatus {
  PictureError code = PictureError::Ok;
  std::string detail;  // empty, or a few words in English; never needed to tell codes apart

  bool Ok() const { return code == PictureError::Ok; }
  // The code's text, then the detail in brackets when there is one:
  // "truncated picture (file ends inside the pixels)".
  std::string Describe() const;
};

inline PictureStatus Fail(PictureError code, std::string detail = std::string()) {
  return PictureStatus{code, static_cast<std::string&&>(detail)};
}

// The English text of a code: "truncated picture", "picture file not found".
const char* PictureErrorText(PictureError code);

// What the last VokPictureLoadPicFile or VokPictureZoomPicFile on the
// calling thread found, for hosts to say why a draw failed; the module's own
// calls keep their plain results. Nothing (nullopt) when the service was not
// asked since the last ResetLastPictureStatus, as when the module gave up
// before loading.
std::optional<PictureStatus> LastPictureStatus();
void ResetLastPictureStatus();
// Recorded by the service's own calls.
void SetLastPictureStatus(const PictureStatus& status);

// Whether the file can be opened and read as a candidate picture, without
// reading it: NotFound, Unreadable (a folder, a device, no permission),
// TooLarge (over the bound on file size) or Ok.
PictureStatus ProbePictureFile(const CString& path);

// For a host whose draw of the picture at `path` failed: the last status
// when the service was asked since ResetLastPictureStatus, else the file's
// probe (the module does not ask for a file that is not there). Ok when
// neither finds fault with the picture, so the failure lay elsewhere.
PictureStatus PictureStatusSinceReset(const CString& path);

}  // namespace vokpic
