// The index file INDEX.FLG: opening, saving and closing the library. The
// records inside it are the library's and its entries' archive forms
// (VokFlagLibraryPersist.cpp, VokFlagIndexObjPersist.cpp, docs/formats.md).
#include <new>

#include "library/FlagCategory.h"
#include "library/FlagLibraryFiles.h"
#include "library/VokFlagIndexObj.h"
#include "library/VokFlagLibrary.h"
#include "hostapi/VokPublicApi.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/File.h"
#include "platform/FileSave.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"

#include <cerrno>

namespace {
// Saves write "FLG", hexadecimal digits, ".TMP" beside the index.
const WCHAR kTempPrefix[] = u"FLG";
}  // namespace

CVokFlagLibrary::~CVokFlagLibrary() {
  if (m_bOpen) Close();
  m_bOpen = FALSE;
}

BOOL CVokFlagLibrary::Open(const CString& root) {
  if (m_bOpen) return TRUE;
  if (!LoadIndex(root)) return FALSE;
  // Open before pruning: picture paths exist only while the library is open.
  m_bOpen = TRUE;
  m_strRootPath = root;
  m_bModified = FALSE;
  SettleOnOpen();
  return TRUE;
}

BOOL CVokFlagLibrary::Close() {
  const BOOL hadChanges = m_bOpen && m_bModified;
  const BOOL saved = SaveIndex(m_strRootPath);
  if (hadChanges && saved)
    CommitFolderChanges();
  else
    RollBackFolderChanges();
  Unlock();
  // The open's own save of what it pruned failed, and nothing changed
  // after: that is what this close could not write.
  const DWORD pruneError = m_bOpen && !hadChanges ? m_dwPruneSaveError : 0;
  m_strRootPath.Empty();
  m_bModified = FALSE;
  m_bPrunedAtOpen = FALSE;
  m_dwPruneSaveError = 0;
  m_bOpen = FALSE;
  if (pruneError) {
    SetLastError(pruneError);
    return FALSE;
  }
  return !hadChanges || saved;
}

void CVokFlagLibrary::RemoveSaveLeftovers() { CFileSave::RemoveLeftovers(m_strRootPath, kTempPrefix); }

BOOL CVokFlagLibrary::LoadIndex(const CString& root) {
  for (CVokObList& list : m_FlagList) list.DeleteAll();
  CString path = root + u"\\" + kIndexFileName;
  m_bUndecodedText = FALSE;
  // Taken before the file is read, so that any later change is seen.
  if (!AfxGetFileStamp(path, m_IndexStamp)) return FALSE;
  CFile file;
  CFileException error;
  if (!file.Open(path, CFile::modeRead, &error)) {
    // No index yet: the library opens empty. An index that is there but
    // cannot be read (no permission, a folder in its place, a failing disk)
    // must not open as empty, or the next save would replace it.
    return error.m_cause == CFileException::fileNotFound || error.m_cause == CFileException::badPath;
  }
  try {
    CArchive ar(&file, CArchive::load, 4096);
    Serialize(ar);
    m_bUndecodedText = ar.m_nUndecodedStrings > 0;
    ar.Close();
    file.Close();
    return TRUE;
  } catch (CException* e) {
    e->Delete();
  } catch (const std::bad_alloc&) {
  }
  file.Abort();
  return FALSE;
}

BOOL CVokFlagLibrary::SaveIndex(const CString& root) {
  if (!m_bOpen) return FALSE;
  if (!m_bModified) return TRUE;
  // Names that were read in the wrong code page would be written back as
  // replacement characters, their text lost for good.
  if (m_bUndecodedText) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return FALSE;
  }
  if (!LockForWriting()) return FALSE;
  // Under the lock no other save runs here: temporary files are leftovers
  // of saves that were interrupted.
  RemoveSaveLeftovers();
  // A save killed half-way leaves its temporary file: the session's journal
  // (with no records, when no picture changed) makes the next open remove
  // it. Without one the save goes on, and fails for its own reason.
  if (!m_Journal.IsOpen()) m_Journal.Begin(root, m_IndexStamp);
  // The new index is written beside the old one (beside a link's target)
  // and takes its place only when it is complete on disk, so a failure at
  // any point leaves the previous index as it was; a read-only index, or
  // anything that is not a regular file, is not replaced at all.
  const CString path = root + u"\\" + kIndexFileName;
  CFileSave save;
  CFileException error;
  if (!save.Begin(path, kTempPrefix, &error)) {
    SetLastError(error.m_lOsError ? AfxErrorFromErrno(int(error.m_lOsError)) : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  try {
    CArchive ar(&save.File(), CArchive::store, 4096);
    Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    // A write that failed says why (the disk full, an I/O error).
    const LONG os = e->IsKindOf(RUNTIME_CLASS(CFileException)) ? static_cast<CFileException*>(e)->m_lOsError : 0;
    SetLastError(os ? AfxErrorFromErrno(int(os)) : ERROR_ACCESS_DENIED);
    e->Delete();
    return FALSE;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Another program that wrote the index since it was read (one that does
  // not take the lock) keeps its version.
  AFX_FILE_STAMP now;
  if (!AfxGetFileStamp(path, now) || !(now == m_IndexStamp)) {
    SetLastError(ERROR_FILE_CHANGED);
    return FALSE;
  }
  // The folders first: an index on the disk must never name a picture
  // whose folder entry is not.
  if (!SyncChangedFolders()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!save.Commit()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  AfxGetFileStamp(path, m_IndexStamp);
  m_bModified = FALSE;
  return TRUE;
}
