// The library folder changes together with its index: pictures that an
// edit removes or adds are settled only when the index that names them is
// written (CommitFolderChanges) or has failed to be (RollBackFolderChanges).
// Every change happens under the library's lock file and is recorded in the
// session's journal (FlagJournal.h) before it is made, so that a session
// that never closes is settled by the next one.
#include <map>
#include <cerrno>
#include <cstdio>

#include "library/FlagCategory.h"
#include "library/FlagFolderAccess.h"
#include "library/FlagLibraryFiles.h"
#include "library/VokFlagIndexObj.h"
#include "library/VokFlagLibrary.h"
#include "platform/FileExact.h"
#include "platform/FileLock.h"
#include "platform/FileSave.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/FolderHandle.h"

namespace {
// Another editor of the library is given this long to finish.
const DWORD kLockWaitMs = 5000;
// A picture kept aside is named "~DL", one to four hexadecimal digits, "~"
// and its own name; the journal, not the name, says that it was set aside.
const char kAsidePrefix[] = "~DL";
// How many other spellings of one name an add sets aside before it gives up.
const int kMaxSpellings = 8;
// The longest name a folder entry can have on the file systems we know, and
// what a set-aside name adds at most: a name longer than the difference is
// never set aside (so the journal can tell its 'R' records apart).
const size_t kMaxNameBytes = 255;
const size_t kAsideRoom = 8;
}  // namespace

BOOL CVokFlagLibrary::LockForWriting() {
  if (!m_strLockPath.IsEmpty()) return TRUE;
  if (!m_bOpen) return FALSE;
  CString lock = m_strRootPath + u"\\" + kLockFileName;
  if (!AfxLockFile(lock, kLockWaitMs, m_strRootPath + u"\\" + kIndexFileName)) return FALSE;
  m_strLockPath = lock;
  // Opened while another held the lock, this session settled nothing: a
  // journal there now is one a session left. While the index is still the
  // one read, it goes with these lists and is settled here; otherwise the
  // save will refuse, and the next open settles it.
  AFX_FILE_STAMP now;
  if (!m_Journal.IsOpen() && AfxOsExists(AfxOsPath(m_strRootPath) + "/" + CString(kJournalName).ToUtf8()) &&
      AfxGetFileStamp(m_strRootPath + u"\\" + kIndexFileName, now) && now == m_IndexStamp)
    SettleJournal();
  return TRUE;
}

void CVokFlagLibrary::Unlock() {
  if (m_strLockPath.IsEmpty()) return;
  AfxUnlockFile(m_strLockPath);
  m_strLockPath.Empty();
}

BOOL CVokFlagLibrary::JournalNote(char kind, const std::string& rel, const std::string& relOriginal) {
  if (!m_Journal.IsOpen() && !m_Journal.Begin(m_strRootPath, m_IndexStamp)) return FALSE;
  return m_Journal.Note(kind, rel, relOriginal);
}

BOOL CVokFlagLibrary::SetPictureAside(const CString& path) {
  if (!LockForWriting()) return FALSE;
  CFolderHandle folder;
  std::string rel;
  if (!FlagReachPicture(m_strRootPath, path, folder, rel)) return FALSE;
  const std::string leaf = FlagLeafPart(rel), where = FlagFolderPart(rel);
  if (!folder.Exists(leaf)) return FALSE;
  // A name too long for the prefix cannot be set aside at all.
  if (leaf.size() + kAsideRoom > kMaxNameBytes) return FALSE;
  static unsigned counter = 0;
  for (unsigned attempt = 0; attempt < 0x100; ++attempt) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", ((++counter) * 40503u + attempt) & 0xFFFFu);
    const std::string aside = std::string(kAsidePrefix) + hex + "~" + leaf;
    // A name the index holds is a picture's, even when it is missing.
    if (folder.Exists(aside) || NamesPicture(where + "/" + aside)) continue;
    if (!JournalNote('S', where + "/" + aside, rel)) return FALSE;
    // Without replacing: a file made under that name meanwhile stays.
    if (folder.RenameNoReplace(leaf, aside)) {
      m_SetAside.emplace_back(where + "/" + aside, rel);
      return TRUE;
    }
    if (errno != EEXIST || !folder.Exists(leaf)) return FALSE;
  }
  return FALSE;
}

BOOL CVokFlagLibrary::RemovePictureWithIndex(const CString& path) {
  if (SetPictureAside(path)) return TRUE;
  // A picture whose name is too long to take the prefix stays where it is
  // and goes once the index without it is written; until then the index on
  // disk still finds it. The journal says so, so that a session killed
  // between the save and the removal leaves no picture that no flag uses.
  // One that cannot be reached without passing a link stays for good.
  CFolderHandle folder;
  std::string rel;
  if (m_strLockPath.IsEmpty() || !FlagReachPicture(m_strRootPath, path, folder, rel)) return FALSE;
  const std::string leaf = FlagLeafPart(rel);
  if (leaf.size() + kAsideRoom <= kMaxNameBytes || !folder.IsRegularFile(leaf)) return FALSE;
  if (!JournalNote('R', rel)) return FALSE;
  m_RemoveAtCommit.push_back(rel);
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
  const std::string rootOs = AfxOsPath(m_strRootPath);
  auto undo = [&] {
    while (m_SetAside.size() > setAside) {
      CFolderHandle folder;
      if (FlagReachFolder(rootOs, m_SetAside.back().first, folder))
        folder.RenameNoReplace(FlagLeafPart(m_SetAside.back().first), FlagLeafPart(m_SetAside.back().second));
      m_SetAside.pop_back();
    }
    // Everything recorded is undone: a journal would only make the next
    // session look for what is not there.
    if (m_SetAside.empty() && m_Added.empty() && m_RemoveAtCommit.empty()) m_Journal.End();
    return FALSE;
  };
  // Every file that the destination's name stands for goes aside first, so
  // that the copy is made under exactly the name asked for.
  for (int i = 0; to.exists; ++i) {
    if (i == kMaxSpellings || !SetPictureAside(destination) || !AfxGetFileStamp(destination, to)) return undo();
  }
  CFolderHandle folder;
  std::string rel;
  if (!FlagReachPicture(m_strRootPath, destination, folder, rel)) return undo();
  const std::string leaf = FlagLeafPart(rel);
  std::string temp = FlagLeafPart(AfxCopyTempName(rootOs + "/" + rel));
  if (NamesPicture(FlagFolderPart(rel) + "/" + temp)) return undo();
  if (!JournalNote('A', rel) || !JournalNote('T', FlagFolderPart(rel) + "/" + temp)) return undo();
  if (!folder.CopyIn(source, leaf, temp)) return undo();
  m_Added.push_back(rel);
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
  // One file of each folder that changed stands for it.
  std::map<std::string, std::string> folders;
  for (const auto& [aside, picture] : m_SetAside) folders.emplace(FlagFolderPart(aside), aside);
  for (const std::string& added : m_Added) folders.emplace(FlagFolderPart(added), added);
  const std::string rootOs = AfxOsPath(m_strRootPath);
  for (const auto& [where, rel] : folders) {
    CFolderHandle folder;
    if (!FlagReachFolder(rootOs, rel, folder) || !folder.Sync()) ok = FALSE;
  }
  return ok;
}

void CVokFlagLibrary::CommitFolderChanges() {
  const std::string rootOs = AfxOsPath(m_strRootPath);
  auto remove = [&](const std::string& rel) {
    CFolderHandle folder;
    if (FlagReachFolder(rootOs, rel, folder)) folder.Remove(FlagLeafPart(rel));
  };
  for (const auto& [aside, picture] : m_SetAside) remove(aside);
  for (const std::string& picture : m_RemoveAtCommit) remove(picture);
  m_SetAside.clear();
  m_Added.clear();
  m_RemoveAtCommit.clear();
  m_Journal.End();
}

void CVokFlagLibrary::RollBackFolderChanges() {
  const std::string rootOs = AfxOsPath(m_strRootPath);
  // Added ones first: a picture deleted and added again under the same name
  // is then free for the old one to come back.
  for (auto it = m_Added.rbegin(); it != m_Added.rend(); ++it) {
    CFolderHandle folder;
    if (FlagReachFolder(rootOs, *it, folder)) folder.Remove(FlagLeafPart(*it));
  }
  for (auto it = m_SetAside.rbegin(); it != m_SetAside.rend(); ++it) {
    CFolderHandle folder;
    if (FlagReachFolder(rootOs, it->first, folder))
      folder.RenameNoReplace(FlagLeafPart(it->first), FlagLeafPart(it->second));
  }
  m_SetAside.clear();
  m_Added.clear();
  m_RemoveAtCommit.clear();  // they never left
  m_Journal.End();
}
