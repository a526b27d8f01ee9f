#include "hostkit/DrawReason.h"

#include <algorithm>
#include <cstdint>

#include "flag/VokFlagObj.h"
#include "hostlibs/VokPicture/PictureStatus.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"

namespace vokhostkit {

namespace {
// The flag as a line names it; a name's bytes that are not UTF-8 stay
// bytes, for the printer to show as \xHH.
std::string Subject(const CVokFlagObj& flag) {
  if (flag.SrcMode == FLAG_SRC_LIBRARY) return "the flag \"" + flag.SrcLibID.ToOsBytes() + "\"";
  if (flag.SrcMode == FLAG_SRC_PICFILE) return "the picture \"" + flag.SrcPicFile.ToOsBytes() + "\"";
  return "the flag";
}

PaintResult NotPainted(const CVokFlagObj& flag, const std::string& why, const std::string& detail) {
  return PaintResult{false, Subject(flag) + " is not painted: " + why, detail, CString()};
}
}  // namespace

PaintResult Failure(const std::string& why) { return PaintResult{false, why, why, CString()}; }

PaintResult ApartFailure(const PaintResult& painted, const CString& picture, const std::string& flagId,
                         const std::string& folder, const std::string& why) {
  const std::string subject = "the flag \"" + flagId + "\" of the library \"" + folder + "\"";
  if (!why.empty()) return PaintResult{false, subject + " is not painted: " + why, subject + ": " + why, CString()};
  PaintResult result = painted;
  // DrawFailure named the picture file as its subject; a library flag's
  // reasons name the flag, and its picture after.
  CVokFlagObj asFile;
  asFile.SrcMode = FLAG_SRC_PICFILE;
  asFile.SrcPicFile = picture;
  const std::string fileSubject = Subject(asFile);
  const std::string couldNot = fileSubject + " could not be painted: ";
  if (result.reason.rfind(couldNot, 0) == 0)
    result.reason = subject + " could not be painted: its picture " + result.detail;
  else if (result.reason.rfind(fileSubject, 0) == 0)
    result.reason = subject + result.reason.substr(fileSubject.size());
  return result;
}

PaintResult DrawFailure(CVokFlagObj& flag, bool libraryOpen, long long w, long long h) {
  if (w <= 0 || h <= 0) return NotPainted(flag, "the target rectangle is empty", "the target rectangle is empty");
  if (w > INT32_MAX || h > INT32_MAX) {
    const std::string why = "a side of the target rectangle is larger than 2147483647 pixels";
    return NotPainted(flag, why, why);
  }
  if (flag.SrcMode == FLAG_SRC_LIBRARY && !libraryOpen)
    return NotPainted(flag, "no flag library is open", "no flag library is open");
  SetLastError(ERROR_SUCCESS);
  const CString picFile = flag.GetPicFile();
  // The library never follows a picture name that leads out of its folder.
  if (picFile.IsEmpty() && flag.SrcMode == FLAG_SRC_LIBRARY && GetLastError() == ERROR_BAD_PATHNAME) {
    const std::string why = "its picture name leads outside the library folder; it is not drawn";
    return NotPainted(flag, why, "the picture name of flag " + flag.SrcLibID.ToOsBytes() +
                                     " leads outside the library folder; it is not drawn");
  }
  if (picFile.IsEmpty()) {
    if (flag.SrcMode == FLAG_SRC_LIBRARY)
      return NotPainted(flag, "it is not in the library", Subject(flag) + " is not in the library");
    const std::string why = "the flag has no picture (source mode " + std::to_string(flag.SrcMode) + ")";
    return NotPainted(flag, why, why);
  }
  const std::string path = AfxOsPath(picFile);
  const vokpic::PictureStatus status = vokpic::PictureStatusSinceReset(picFile);
  // The picture reads, so the module ran out of room preparing or waving
  // it: the only other way Draw fails.
  const std::string why =
      status.Ok() ? "out of memory for a " + std::to_string(w) + " x " + std::to_string(h) + " flag" : status.Describe();
  const std::string lead = Subject(flag) + " could not be painted: ";
  PaintResult result{false, std::string(), path + ": " + why, CString()};
  result.reason = flag.SrcMode == FLAG_SRC_LIBRARY ? lead + "its picture " + path + ": " + why : lead + why;
  return result;
}

}  // namespace vokhostkit
