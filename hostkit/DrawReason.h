// Why a flag painted nothing, in one line, the same for every host.
#pragma once

#include "hostkit/FlagHost.h"

class CVokFlagObj;

namespace vokhostkit {

// The result of a failed paint of `flag` into a target of w x h pixels
// (64-bit, as the box gives them): an empty target, a side beyond 32 bits,
// no library open for a library flag, a flag that is not in the library, a
// flag without a picture, the picture service's reason for its file since
// vokpic::ResetLastPictureStatus, and otherwise that memory ran out (the
// picture itself reads). Call with the module gate held; it asks the flag
// for its picture file.
PaintResult DrawFailure(CVokFlagObj& flag, bool libraryOpen, long long w, long long h);

// The result of a failed paint of a flag read apart from its library
// (LibraryApart.h), which was painted as its picture file `picture`: the
// same reasons, naming the flag `flagId` of the library at `folder` as a
// library flag's name it. `why` alone, when set, is the reason: the flag
// was not found.
PaintResult ApartFailure(const PaintResult& painted, const CString& picture, const std::string& flagId,
                         const std::string& folder, const std::string& why);

// A failure that is not the flag's: `why` for both the reason and the detail.
PaintResult Failure(const std::string& why);

}  // namespace vokhostkit
