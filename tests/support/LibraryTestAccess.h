// The tests' seam into the process-wide flag library: they fill its lists
// and set its state directly. The module has no such entry of its own.
#pragma once

#include <string>

#include "library/FlagLibraryInstance.h"
#include "library/VokFlagIndexObj.h"
#include "library/VokFlagLibrary.h"
#include "platform/FileSystem.h"

struct VokFlagLibraryTestAccess {
  static void SetOpen(BOOL open, const CString& root = CString()) {
    GetFlagLibrary().m_bOpen = open;
    GetFlagLibrary().m_strRootPath = root;
    // As Open would have found the index, so that a save does not take it
    // for one that another program wrote.
    GetFlagLibrary().m_IndexStamp = AFX_FILE_STAMP();
    if (open) AfxGetFileStamp(root + u"\\INDEX.FLG", GetFlagLibrary().m_IndexStamp);
  }
  static void SetModified(BOOL modified) {
    GetFlagLibrary().m_bModified = modified;
    GetFlagLibrary().m_bPrunedAtOpen = FALSE;
    GetFlagLibrary().m_dwPruneSaveError = 0;
  }
  static void Clear() {
    for (auto& list : GetFlagLibrary().m_FlagList) list.DeleteAll();
    SetOpen(FALSE);
    SetModified(FALSE);
  }
  // The library's own save, as Close makes it, without the rest of Close:
  // what a session killed right after its save leaves.
  static BOOL Save() { return GetFlagLibrary().SaveIndex(GetFlagLibrary().m_strRootPath); }
  // A record in the session's journal, as an edit makes it before a change
  // (OS paths inside the library folder).
  static BOOL Note(char kind, const std::string& path, const std::string& original = std::string()) {
    const std::string root = AfxOsPath(GetFlagLibrary().m_strRootPath);
    return GetFlagLibrary().JournalNote(kind, CFlagJournal::Relative(root, path),
                                        original.empty() ? std::string() : CFlagJournal::Relative(root, original));
  }
  // Appends a new entry to the category's list and gives it.
  static CVokFlagIndexObj* Add(int category, const char16_t* id, const char16_t* picFile) {
    auto* e = new CVokFlagIndexObj;
    e->FlagID = id;
    e->PicFile = picFile;
    e->Category = category;
    GetFlagLibrary().GetFlagList(category)->AddTail(e);
    return e;
  }
};

// Puts the process-wide library back to closed and empty around each test.
class LibraryStateGuard {
public:
  LibraryStateGuard() { VokFlagLibraryTestAccess::Clear(); }
  ~LibraryStateGuard() { VokFlagLibraryTestAccess::Clear(); }
};
