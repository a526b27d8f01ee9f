// The index file INDEX.FLG: opening, saving and closing the library. The
// records inside it are the library's and its entries' archive forms
// (VokFlagLibraryPersist.cpp, VokFlagIndexObjPersist.cpp, docs/formats.md).
#include <new>

#include "library/FlagCategory.h"
#include "library/VokFlagIndexObj.h"
#include "library/VokFlagLibrary.h"
#include "module/host/VokPublicApi.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/File.h"
#include "platform/FileReplace.h"

namespace {
const WCHAR kIndexFileName[] = u"INDEX.FLG";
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
  for (int c = 0; c < FLAG_CATEGORY_COUNT; ++c) {
    CVokObList& list = m_FlagList[c];
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      POSITION here = pos;
      auto* entry = static_cast<CVokFlagIndexObj*>(list.GetNext(pos));
      entry->Category = c;
      if (!VokPublicDoesFileExist(entry->GetPicPath())) {
        m_bModified = TRUE;
        list.DeleteAt(here);
      }
    }
  }
  return TRUE;
}

BOOL CVokFlagLibrary::Close() {
  const BOOL hadChanges = m_bOpen && m_bModified;
  const BOOL saved = SaveIndex(m_strRootPath);
  m_strRootPath.Empty();
  m_bModified = FALSE;
  m_bOpen = FALSE;
  return !hadChanges || saved;
}

BOOL CVokFlagLibrary::LoadIndex(const CString& root) {
  for (CVokObList& list : m_FlagList) list.DeleteAll();
  CString path = root + u"\\" + kIndexFileName;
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
  // The new index is written beside the old one and takes its place only
  // when it is complete on disk, so a failure at any point (a full disk, a
  // crash, a lost connection) leaves the previous index as it was.
  const CString folder = root + u"\\";
  const CString path = folder + kIndexFileName;
  CString temp;
  if (!GetTempFileNameW(folder, u"FLG", 0, temp)) return FALSE;
  CFile file;
  if (!file.Open(temp, CFile::modeCreate | CFile::modeWrite)) {
    DeleteFileW(temp);
    return FALSE;
  }
  BOOL written = FALSE;
  try {
    CArchive ar(&file, CArchive::store, 4096);
    Serialize(ar);
    ar.Close();
    file.Flush();
    file.Close();
    written = TRUE;
  } catch (CException* e) {
    e->Delete();
  } catch (const std::bad_alloc&) {
  }
  if (!written || !MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    file.Abort();
    DeleteFileW(temp);
    return FALSE;
  }
  m_bModified = FALSE;
  return TRUE;
}
