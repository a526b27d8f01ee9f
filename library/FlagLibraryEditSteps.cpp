// The library's editing steps that ask no one: the search, and an entry's
// import of its picture. The operations that run dialogs (add, delete,
// rename) live with the dialogs in ui/VokFlagLibraryEdit.cpp.
#include "library/VokFlagIndexObj.h"
#include "library/VokFlagLibrary.h"
#include "module/host/VokPublicApi.h"
#include "platform/FileOps.h"

namespace {
const size_t kSplitRoom = 256;
}  // namespace

int CVokFlagLibrary::SearchFlag(int category, CString text, int field) {
  if (text.IsEmpty()) return -1;
  text.MakeUpper();
  CVokObList* list = GetFlagList(category);
  int position = 0;
  for (POSITION pos = list->GetHeadPosition(); pos; ++position) {
    auto* entry = static_cast<CVokFlagIndexObj*>(list->GetNext(pos));
    if (!entry) continue;
    CString value;
    switch (field) {
      case 0: value = entry->FlagID; break;
      case 1: value = entry->ChnName; break;
      case 2: value = entry->EngName; break;
      default: return -1;
    }
    if (value.MakeUpper().Find(text) >= 0) return position;
  }
  return -1;
}

int CVokFlagIndexObj::ImportPicture(CString sourcePath) {
  if (!VokPublicDoesFileExist(sourcePath)) return 0;
  WCHAR drive[3], dir[kSplitRoom], fname[kSplitRoom], ext[kSplitRoom];
  if (_wsplitpath_s(sourcePath, drive, 3, dir, kSplitRoom, fname, kSplitRoom, ext, kSplitRoom) != 0) return 0;
  PicFile = CString(fname) + ext;
  CString destination = GetPicPath();
  if (destination.IsEmpty() || PicFile.IsEmpty()) return 0;
  // The copy replaces a picture of the same name in one step, so a copy
  // that fails leaves that picture in place. A picture imported onto itself
  // is left untouched by the copy.
  return CopyFileW(sourcePath, destination, FALSE);
}
