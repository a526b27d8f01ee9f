// The library folder changes together with its index: pictures that an
// edit removes or adds are settled only when the index that names them is
// written (CommitFolderChanges) or has failed to be (RollBackFolderChanges).
// Every change happens under the library's lock file and is recorded in the
// session's journal (FlagJournal.h) before it is made, so that a session
// that never closes is settled by the next one.
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "library/FlagCategory.h"
#include "library/FlagLibraryFiles.h"
#include "library/VokFlagIndexObj.h"
#include "library/VokFlagLibrary.h"
#include "platform/FileExact.h"
#include "platform/FileLock.h"
#include "platform/FileOps.h"
#include "platform/FileReplace.h"
#include "platform/FileSystem.h"

namespace {
// Another editor of the library is given this long to finish.
const DWORD kLockWaitMs = 5000;
// A picture kept aside is named "~DL", one to four hexadecimal digits, "~"
// and its own name; the journal, not the name, says that it was set aside.
const char kAsidePrefix[] = "~DL";
// How many other spellings of one name an add sets aside before it gives up.
const int kMaxSpellings = 8;
// The longest name a folder entry can have on the file systems we know.
const size_t kMaxNameBytes = 255;

std::string LeafOf(const std::string& os) {
  const size_t cut = os.rfind('/');
  return cut == std::string::npos ? os : os.substr(cut + 1);
}
}  // namespace

BOOL CVokFlagLibrary::LockForWriting() {
  if (!m_strLockPath.IsEmpty()) return TRUE;
  if (!m_bOpen) return FALSE;
  CString lock = m_strRootPath + u"\\" + kLockFileName;
  if (!AfxLockFile(lock, kLockWaitMs, m_strRootPath + u"\\" + kIndexFileName)) return FALSE;
  m_strLockPath = lock;
  return TRUE;
}

void CVokFlagLibrary::Unlock() {
  if (m_strLockPath.IsEmpty()) return;
  AfxUnlockFile(m_strLockPath);
  m_strLockPath.Empty();
}

BOOL CVokFlagLibrary::JournalNote(char kind, const std::string& pathOs, const std::string& originalOs) {
  const std::string rootOs = AfxOsPath(m_strRootPath);
  const std::string rel = CFlagJournal::Relative(rootOs, pathOs);
  const std::string relOriginal = originalOs.empty() ? std::string() : CFlagJournal::Relative(rootOs, originalOs);
  if (rel.empty() || (!originalOs.empty() && relOriginal.empty())) return FALSE;
  if (!m_Journal.IsOpen() && !m_Journal.Begin(m_strRootPath, m_IndexStamp)) return FALSE;
  return m_Journal.Note(kind, rel, relOriginal);
}

BOOL CVokFlagLibrary::SetPictureAside(const CString& path) {
  if (!LockForWriting()) return FALSE;
  const std::string picture = AfxOsPath(path);
  if (!AfxOsExists(picture)) return FALSE;
  const std::string folder = AfxOsFolderOf(picture) + "/" + kAsidePrefix;
  static unsigned counter = 0;
  for (unsigned attempt = 0; attempt < 0x100; ++attempt) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", ((++counter) * 40503u + attempt) & 0xFFFFu);
    const std::string aside = folder + hex + "~" + LeafOf(picture);
    // A name too long for the prefix cannot be set aside at all.
    if (LeafOf(aside).size() > kMaxNameBytes) return FALSE;
    if (AfxOsExists(aside)) continue;
    if (!JournalNote('S', aside, picture)) return FALSE;
    // Without replacing: a file made under that name meanwhile stays.
    if (AfxOsRenameNoReplace(picture, aside)) {
      m_SetAside.emplace_back(aside, picture);
      return TRUE;
    }
    if (errno != EEXIST || !AfxOsExists(picture)) return FALSE;
  }
  return FALSE;
}

BOOL CVokFlagLibrary::RemovePictureWithIndex(const CString& path) {
  if (SetPictureAside(path)) return TRUE;
  // A picture that cannot be moved aside (its name is too long to take the
  // prefix, for one) stays where it is and goes once the index without it
  // is written; until then the index on disk still finds it. The journal
  // says so where the path can be recorded, so that a session killed
  // between the save and the removal leaves no picture that no flag uses.
  if (m_strLockPath.IsEmpty() || AfxFileExists(path) != TRUE) return FALSE;
  const std::string picture = AfxOsPath(path);
  JournalNote('R', picture);
  m_RemoveAtCommit.push_back(picture);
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
  auto undo = [&] {
    while (m_SetAside.size() > setAside) {
      AfxOsRenameNoReplace(m_SetAside.back().first, m_SetAside.back().second);
      m_SetAside.pop_back();
    }
    // Everything recorded is undone: a journal would only make the next
    // session look for what is not there.
    if (m_SetAside.empty() && m_Added.empty()) m_Journal.End();
    return FALSE;
  };
  // Every file that the destination's name stands for goes aside first, so
  // that the copy is made under exactly the name asked for.
  for (int i = 0; to.exists; ++i) {
    if (i == kMaxSpellings || !SetPictureAside(destination) || !AfxGetFileStamp(destination, to)) return undo();
  }
  const std::string target = AfxOsPath(destination);
  const std::string temp = AfxCopyTempName(target);
  if (!JournalNote('A', target) || !JournalNote('T', temp)) return undo();
  if (!AfxCopyFileVia(source, target, temp)) return undo();
  m_Added.push_back(target);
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

BOOL CVokFlagLibrary::SyncChangedFolders() {
  BOOL ok = TRUE;
  std::vector<std::string> folders;
  for (const auto& [aside, picture] : m_SetAside) folders.push_back(AfxOsFolderOf(aside));
  for (const std::string& added : m_Added) folders.push_back(AfxOsFolderOf(added));
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  for (const std::string& f : folders)
    if (!AfxOsSyncFolder(f)) ok = FALSE;
  return ok;
}

void CVokFlagLibrary::CommitFolderChanges() {
  for (const auto& [aside, picture] : m_SetAside) AfxOsRemove(aside);
  for (const std::string& picture : m_RemoveAtCommit) AfxOsRemove(picture);
  m_SetAside.clear();
  m_Added.clear();
  m_RemoveAtCommit.clear();
  m_Journal.End();
}

void CVokFlagLibrary::RollBackFolderChanges() {
  // Added ones first: a picture deleted and added again under the same name
  // is then free for the old one to come back.
  for (auto it = m_Added.rbegin(); it != m_Added.rend(); ++it) AfxOsRemove(*it);
  for (auto it = m_SetAside.rbegin(); it != m_SetAside.rend(); ++it) AfxOsRenameNoReplace(it->first, it->second);
  m_SetAside.clear();
  m_Added.clear();
  m_RemoveAtCommit.clear();  // they never left
  m_Journal.End();
}
