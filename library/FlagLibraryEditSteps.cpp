// The library's editing steps that ask no one: the search, and an entry's
// import of its picture. The operations that run dialogs (add, delete,
// rename) live with the dialogs in ui/VokFlagLibraryEdit.cpp.
#include "library/FlagCategory.h"
#include "library/FlagLibraryInstance.h"
#include "library/VokFlagIndexObj.h"
#include "library/VokFlagLibrary.h"
#include "hostapi/VokPublicApi.h"
#include "platform/FileOps.h"
#include "platform/FileSave.h"

namespace {
const size_t kSplitRoom = 256;

// Whether the value, upper-cased, contains the upper-case text: the same
// answer as upper-casing a copy and searching it, without the copy, so that
// a search over a large category makes no allocation per entry.
bool ContainsUpper(const CString& value, const CString& upperText) {
  // The text ends at its first NUL, as a search for it as a C string does.
  LPCWSTR v = value.GetString(), t = upperText.GetString();
  const int n = value.GetLength();
  int m = 0;
  while (m < upperText.GetLength() && t[m]) ++m;
  for (int start = 0; start + m <= n; ++start) {
    int k = 0;
    while (k < m && AfxUpperAscii(v[start + k]) == t[k]) ++k;
    if (k == m) return true;
  }
  return false;
}
}  // namespace

int CVokFlagLibrary::SearchFlag(int category, CString text, int field) {
  if (text.IsEmpty() || field < 0 || field > 2) return -1;
  text.MakeUpper();
  CVokObList* list = GetFlagList(category);
  int position = 0;
  for (POSITION pos = list->GetHeadPosition(); pos; ++position) {
    auto* entry = static_cast<CVokFlagIndexObj*>(list->GetNext(pos));
    if (!entry) continue;
    const CString& value = field == 0 ? entry->FlagID : field == 1 ? entry->ChnName : entry->EngName;
    if (ContainsUpper(value, text)) return position;
  }
  return -1;
}

CString CVokFlagLibrary::PictureNameOf(const CString& sourcePath) {
  // Only the name and extension are used: a folder longer than the
  // splitter's room must not fail the import after the names were typed.
  WCHAR fname[kSplitRoom], ext[kSplitRoom];
  if (_wsplitpath_s(sourcePath, nullptr, 0, nullptr, 0, fname, kSplitRoom, ext, kSplitRoom) != 0) return CString();
  return CString(fname) + ext;
}

CVokFlagIndexObj* CVokFlagLibrary::PictureToReplace(int category, const CString& sourcePath) {
  if (!m_bOpen) return nullptr;
  const CString name = PictureNameOf(sourcePath);
  CVokFlagIndexObj* owner = name.IsEmpty() ? nullptr : FindPictureOwner(category, name, nullptr);
  if (!owner) return nullptr;
  // A picture imported from where it lies already is not replaced.
  AFX_FILE_STAMP from, to;
  const CString destination = m_strRootPath + u"\\" + FlagCategoryFolder(category) + name;
  if (AfxGetFileStamp(sourcePath, from) && AfxGetFileStamp(destination, to) && from.exists && to.exists &&
      from.dev == to.dev && from.ino == to.ino)
    return nullptr;
  return owner;
}

int CVokFlagIndexObj::ImportPicture(CString sourcePath) {
  if (!VokPublicDoesFileExist(sourcePath)) return 0;
  PicFile = CVokFlagLibrary::PictureNameOf(sourcePath);
  CString destination = GetPicPath();
  if (destination.IsEmpty() || PicFile.IsEmpty()) return 0;
  // A file of that name is replaced, another flag's picture too (AddFlag has
  // asked first); it is kept aside and comes back when the index cannot be
  // written.
  return GetFlagLibrary().PlacePicture(sourcePath, destination);
}
