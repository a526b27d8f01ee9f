// The library folder changes together with its index: pictures that an
// edit removes or adds are settled only when the index that names them is
// written (CommitFolderChanges) or has failed to be (RollBackFolderChanges),
// and every change happens under the library's lock file.
#include <cstdio>

#include "library/FlagCategory.h"
#include "library/VokFlagIndexObj.h"
#include "library/VokFlagLibrary.h"
#include "platform/FileOps.h"
#include "platform/FileReplace.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"

namespace {
const WCHAR kLockFileName[] = u"INDEX.LCK";
// Another editor of the library is given this long to finish.
const DWORD kLockWaitMs = 5000;
// A picture kept aside is named "~DL", one to four hexadecimal digits, "~"
// and its own name, so that one left by a session that never closed can be
// put back (RecoverSetAside).
const WCHAR kAsidePrefix[] = u"~DL";

bool IsHexDigit(WCHAR c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

// The picture's own name when `name` is an aside name, else empty.
CString SetAsideOriginal(const CString& name) {
  if (name.Left(3) != kAsidePrefix) return CString();
  int i = 3;
  while (i < name.GetLength() && i < 7 && IsHexDigit(name[i])) ++i;
  if (i == 3 || i >= name.GetLength() || name[i] != u'~') return CString();
  return name.Mid(i + 1);
}

CString LastComponent(const CString& path) {
  int cut = -1;
  for (int i = 0; i < path.GetLength(); ++i)
    if (path[i] == u'\\' || path[i] == u'/') cut = i;
  return path.Mid(cut + 1);
}

CString FolderOf(const CString& path) {
  int cut = path.ReverseFind(u'\\');
  return cut < 0 ? CString(u".") : path.Left(cut);
}

// The path spelled as it is on disk, so that a picture put back keeps the
// letter case it had.
CString OnDisk(const CString& path) { return AfxPathFromOs(AfxOsPath(path)); }
}  // namespace

BOOL CVokFlagLibrary::LockForWriting() {
  if (!m_strLockPath.IsEmpty()) return TRUE;
  if (!m_bOpen) return FALSE;
  CString lock = m_strRootPath + u"\\" + kLockFileName;
  if (!AfxLockFile(lock, kLockWaitMs)) return FALSE;
  m_strLockPath = lock;
  return TRUE;
}

void CVokFlagLibrary::Unlock() {
  if (m_strLockPath.IsEmpty()) return;
  AfxUnlockFile(m_strLockPath);
  m_strLockPath.Empty();
}

BOOL CVokFlagLibrary::SetPictureAside(const CString& path) {
  if (!LockForWriting()) return FALSE;
  const CString picture = OnDisk(path);
  const CString folder = FolderOf(path) + u"\\" + kAsidePrefix;
  const CString name = LastComponent(picture);
  static unsigned counter = 0;
  for (unsigned attempt = 0; attempt < 0x100; ++attempt) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", ((++counter) * 40503u + attempt) & 0xFFFFu);
    const CString aside = folder + CString::FromUtf8(hex) + u"~" + name;
    // Without replacing: another picture kept aside under that name stays.
    if (MoveFileExW(picture, aside, 0)) {
      m_SetAside.emplace_back(aside, picture);
      return TRUE;
    }
    if (AfxFileExists(picture) == FALSE) return FALSE;
  }
  return FALSE;
}

BOOL CVokFlagLibrary::RemovePictureWithIndex(const CString& path) {
  if (SetPictureAside(path)) return TRUE;
  // A picture that cannot be moved aside (its name is too long to take the
  // prefix, for one) stays where it is and goes once the index without it
  // is written; until then the index on disk still finds it.
  if (m_strLockPath.IsEmpty() || AfxFileExists(path) != TRUE) return FALSE;
  m_RemoveAtCommit.push_back(OnDisk(path));
  return TRUE;
}

void CVokFlagLibrary::RecoverSetAside() {
  // Only under the lock: a session that holds it may have pictures aside
  // that its next save settles. Nothing is taken (no lock file made) when
  // no folder holds such a picture.
  std::vector<std::pair<CString, CString>> found;
  for (int c = 0; c < FLAG_CATEGORY_COUNT; ++c) {
    const CString folder = m_strRootPath + u"\\" + FlagCategoryFolder(c);
    std::vector<CString> names;
    if (!AfxListFolder(folder, names)) continue;
    for (const CString& name : names) {
      CString original = SetAsideOriginal(name);
      if (!original.IsEmpty() && IsPlainPictureName(original)) found.emplace_back(folder + name, folder + original);
    }
  }
  if (found.empty()) return;
  const CString lock = m_strRootPath + u"\\" + kLockFileName;
  if (!AfxLockFile(lock, 0)) return;
  // The index on disk still names a picture whose delete was never saved;
  // one that is there again (added anew) is left as it is.
  for (const auto& [aside, original] : found)
    if (AfxIsFileAbsent(original)) MoveFileExW(aside, original, 0);
  AfxUnlockFile(lock);
}

BOOL CVokFlagLibrary::PlacePicture(const CString& source, const CString& destination) {
  if (!LockForWriting()) return FALSE;
  AFX_FILE_STAMP from, to;
  if (!AfxGetFileStamp(source, from) || !AfxGetFileStamp(destination, to)) return FALSE;
  // A picture imported from where it lies already stays as it is, and is
  // not the add's to take back.
  if (from.exists && to.exists && from.dev == to.dev && from.ino == to.ino) return TRUE;
  const size_t setAside = m_SetAside.size();
  if (to.exists && !SetPictureAside(destination)) return FALSE;
  if (!CopyFileW(source, destination, TRUE)) {
    if (m_SetAside.size() > setAside) {
      MoveFileExW(m_SetAside.back().first, m_SetAside.back().second, MOVEFILE_REPLACE_EXISTING);
      m_SetAside.pop_back();
    }
    return FALSE;
  }
  m_Added.push_back(OnDisk(destination));
  return TRUE;
}

CVokFlagIndexObj* CVokFlagLibrary::FindPictureOwner(int category, const CString& picFile,
                                                    const CVokFlagIndexObj* except) {
  const CString location = FlagPictureLocation(category, picFile);
  if (location.IsEmpty()) return nullptr;
  for (int c = 0; c < FLAG_CATEGORY_COUNT; ++c) {
    CVokObList& list = m_FlagList[c];
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      auto* entry = static_cast<CVokFlagIndexObj*>(list.GetNext(pos));
      if (entry && entry != except && FlagPictureLocation(c, entry->PicFile) == location) return entry;
    }
  }
  return nullptr;
}

void CVokFlagLibrary::CommitFolderChanges() {
  for (const auto& [aside, picture] : m_SetAside) DeleteFileW(aside);
  for (const CString& picture : m_RemoveAtCommit) DeleteFileW(picture);
  m_SetAside.clear();
  m_Added.clear();
  m_RemoveAtCommit.clear();
}

void CVokFlagLibrary::RollBackFolderChanges() {
  // Added ones first: a picture deleted and added again under the same name
  // is then free for the old one to come back.
  for (auto it = m_Added.rbegin(); it != m_Added.rend(); ++it) DeleteFileW(*it);
  for (auto it = m_SetAside.rbegin(); it != m_SetAside.rend(); ++it)
    MoveFileExW(it->first, it->second, MOVEFILE_REPLACE_EXISTING);
  m_SetAside.clear();
  m_Added.clear();
  m_RemoveAtCommit.clear();  // they never left
}
