// What Open does beyond reading the index: settling a session that never
// closed (its journal) and pruning entries whose pictures are gone. Both
// change the library, so both happen only under its lock, and only when the
// lock is free at once: a reader never waits for an editor, and an editor's
// pictures that are set aside or not yet named are never taken for missing.
// Each category folder is listed once (in all its spellings; again under
// the lock when there is something to do), so that an open costs the same
// whether the pictures are spelled as the index has them or not.
#include "library/FlagCategory.h"
#include "library/FlagJournal.h"
#include "library/FlagLibraryFiles.h"
#include "library/VokFlagIndexObj.h"
#include "library/VokFlagLibrary.h"
#include "hostapi/VokPublicApi.h"
#include "platform/FileExact.h"
#include "platform/FileLock.h"
#include "platform/FileSave.h"
#include "platform/FileSystem.h"
#include "platform/FolderNames.h"
#include "platform/LastError.h"
#include "platform/NameMatch.h"
#include "platform/RelativePath.h"

#include <unordered_set>
#include <vector>

namespace {
CString CategoryFolderName(int c) {
  CString folder = FlagCategoryFolder(c);
  return folder.Left(folder.GetLength() - 1);  // without its backslash
}

bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

// The keys of the pictures that the listing holds set aside ("~DL", one to
// four hexadecimal digits, "~", the name): whoever set them aside, such a
// picture is not missing.
std::unordered_set<std::u16string> AsideOriginals(const CFolderNames& listing) {
  std::unordered_set<std::u16string> originals;
  for (const std::u16string& key : listing.Keys()) {
    if (key.compare(0, 3, u"~DL") != 0) continue;
    size_t i = 3;
    while (i < key.size() && i < 7 && IsHexDigit(key[i])) ++i;
    if (i > 3 && i < key.size() && key[i] == u'~') originals.insert(key.substr(i + 1));
  }
  return originals;
}

}  // namespace

struct FlagFolderListings {
  CFolderNames folder[FLAG_CATEGORY_COUNT];
  std::unordered_set<std::u16string> aside[FLAG_CATEGORY_COUNT];

  // The root is listed once for the six folders.
  void Read(const CString& root) {
    CString paths[FLAG_CATEGORY_COUNT];
    for (int c = 0; c < FLAG_CATEGORY_COUNT; ++c) paths[c] = root + u"\\" + CategoryFolderName(c);
    CFolderNames::ReadEach(paths, folder, FLAG_CATEGORY_COUNT);
    for (int c = 0; c < FLAG_CATEGORY_COUNT; ++c) aside[c] = AsideOriginals(folder[c]);
  }
  // Only a picture proven absent goes: a folder that is briefly
  // unreadable, moved away or not mounted must not empty the library at
  // the next save (Holds is TRUE for every name of a folder not read in
  // full).
  bool Absent(int c, const CString& picFile) const {
    return !folder[c].Holds(picFile) && !aside[c].count(AfxNameKey(picFile));
  }
};

BOOL CVokFlagLibrary::PruneAbsentPictures(const FlagFolderListings& listings, BOOL apply) {
  BOOL any = FALSE;
  for (int c = 0; c < FLAG_CATEGORY_COUNT; ++c) {
    CVokObList& list = m_FlagList[c];
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      POSITION here = pos;
      auto* entry = static_cast<CVokFlagIndexObj*>(list.GetNext(pos));
      entry->Category = c;
      if (!IsPictureGone(*entry, listings)) continue;
      any = TRUE;
      if (!apply) continue;
      m_bModified = TRUE;
      list.DeleteAt(here);
    }
  }
  return any;
}

bool CVokFlagLibrary::IsPictureGone(CVokFlagIndexObj& entry, const FlagFolderListings& listings) {
  // An empty name names no picture at all.
  if (entry.PicFile.IsEmpty()) return true;
  // A name that leads outside the library is not looked at: the entry is
  // kept as the index has it, so an open that only reads changes nothing.
  const CString picture = entry.GetPicPath();
  if (picture.IsEmpty()) return false;
  if (IsPlainPictureName(entry.PicFile)) return listings.Absent(FlagCategoryList(entry.Category), entry.PicFile);
  // A name with folders of its own is looked up on its way, each folder
  // read in full.
  return !VokPublicDoesFileExist(picture) && AfxIsFileAbsent(picture);
}

bool CVokFlagLibrary::NamesPicture(const std::string& rel) {
  // The keys of each part of the path, in every reading of its bytes.
  const CNameKeys keys;
  std::vector<std::vector<std::u16string>> partKeys;
  for (size_t start = 0;;) {
    const size_t end = rel.find('/', start);
    partKeys.emplace_back();
    keys.KeysOf(rel.substr(start, end == std::string::npos ? std::string::npos : end - start), partKeys.back());
    if (end == std::string::npos) break;
    start = end + 1;
  }
  for (int c = 0; c < FLAG_CATEGORY_COUNT; ++c) {
    CVokObList& list = m_FlagList[c];
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      auto* entry = static_cast<CVokFlagIndexObj*>(list.GetNext(pos));
      // Where the entry's picture lies, relative to the library folder.
      CString joined;
      if (!entry || !AfxJoinInside(FlagCategoryFolder(c), entry->PicFile, joined)) continue;
      size_t part = 0;
      bool same = true;
      for (int start = 0; same && start <= joined.GetLength(); ++part) {
        int end = joined.Find(u'\\', start);
        if (end < 0) end = joined.GetLength();
        const std::u16string key = AfxNameKey(joined.Mid(start, end - start));
        same = part < partKeys.size();
        if (same) {
          bool any = false;
          for (const auto& k : partKeys[part]) any = any || k == key;
          same = any;
        }
        start = end + 1;
      }
      if (same && part == partKeys.size()) return true;
    }
  }
  return false;
}

void CVokFlagLibrary::SettleJournal() {
  const CFlagJournal::Outcome outcome = CFlagJournal::Recover(
      m_strRootPath, [this](const std::string& rel) { return NamesPicture(rel); },
      // The same session's interrupted save, before the journal that says
      // there was one goes.
      [this] { RemoveSaveLeftovers(); });
  (void)outcome;
}

void CVokFlagLibrary::SettleOnOpen() {
  for (int c = 0; c < FLAG_CATEGORY_COUNT; ++c)
    for (POSITION pos = m_FlagList[c].GetHeadPosition(); pos;)
      static_cast<CVokFlagIndexObj*>(m_FlagList[c].GetNext(pos))->Category = c;
  FlagFolderListings listings;
  listings.Read(m_strRootPath);
  // A journal that is a link is one too (to be set aside, never followed).
  const bool journal = AfxOsExists(AfxOsPath(m_strRootPath) + "/" + CString(kJournalName).ToUtf8());
  // Nothing to do needs no lock, and makes no lock file.
  if (!journal && !PruneAbsentPictures(listings, FALSE)) return;
  const CString lock = m_strRootPath + u"\\" + kLockFileName;
  const CString index = m_strRootPath + u"\\" + kIndexFileName;
  if (!AfxLockFile(lock, 0, index)) return;
  // An index written since it was read is not the one the folders and the
  // journal go with; the next open settles them.
  AFX_FILE_STAMP now;
  if (!AfxGetFileStamp(index, now) || !(now == m_IndexStamp)) {
    AfxUnlockFile(lock);
    return;
  }
  // Under the lock the folders are what the index on disk goes with (or
  // what its journal settles): they are read again, so that nothing seen
  // before the lock (an editor's picture set aside, say) decides.
  if (journal) SettleJournal();
  listings.Read(m_strRootPath);
  PruneAbsentPictures(listings, TRUE);
  if (m_bModified) {
    // Written now, under the lock had at once, so that the lock is free
    // again for as long as this reader stays open; the library still
    // counts as modified, and Close writes only later changes.
    m_bPrunedAtOpen = TRUE;
    if (SaveIndex(m_strRootPath)) {
      CommitFolderChanges();
    } else {
      m_dwPruneSaveError = GetLastError() ? GetLastError() : ERROR_ACCESS_DENIED;
      RollBackFolderChanges();
    }
    m_bModified = FALSE;
    Unlock();
  }
  AfxUnlockFile(lock);
}
