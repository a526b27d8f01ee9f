// The library folder changes together with its index: pictures that an
// edit removes or adds are settled only when the index that names them is
// written (CommitFolderChanges) or has failed to be (RollBackFolderChanges),
// and every change happens under the library's lock file.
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
// Pictures kept aside are named "~DL", hexadecimal digits, ".TMP".
const WCHAR kAsidePrefix[] = u"~DL";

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
  CString aside;
  if (!GetTempFileNameW(FolderOf(path), kAsidePrefix, 0, aside)) return FALSE;
  if (!MoveFileExW(picture, aside, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(aside);
    return FALSE;
  }
  m_SetAside.emplace_back(aside, picture);
  return TRUE;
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
  CVokObList* list = GetFlagList(category);
  for (POSITION pos = list->GetHeadPosition(); pos;) {
    auto* entry = static_cast<CVokFlagIndexObj*>(list->GetNext(pos));
    if (entry && entry != except && entry->PicFile.CompareNoCase(picFile) == 0) return entry;
  }
  return nullptr;
}

void CVokFlagLibrary::CommitFolderChanges() {
  for (const auto& [aside, picture] : m_SetAside) DeleteFileW(aside);
  m_SetAside.clear();
  m_Added.clear();
}

void CVokFlagLibrary::RollBackFolderChanges() {
  // Added ones first: a picture deleted and added again under the same name
  // is then free for the old one to come back.
  for (auto it = m_Added.rbegin(); it != m_Added.rend(); ++it) DeleteFileW(*it);
  for (auto it = m_SetAside.rbegin(); it != m_SetAside.rend(); ++it)
    MoveFileExW(it->first, it->second, MOVEFILE_REPLACE_EXISTING);
  m_SetAside.clear();
  m_Added.clear();
}
