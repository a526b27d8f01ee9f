// Saving a file so that it stays what it was: the new content goes to a
// temporary file beside the file it replaces, is put on the disk and then
// renamed over it in one step, with the old file's permission bits and,
// where the process may, its owner and group. A symbolic link is followed
// and its target replaced (the link stays a link). Only a regular file or a
// new name can be saved to; a read-only file is left as it is.
#pragma once

#include <sys/types.h>

#include "platform/CString.h"
#include "platform/File.h"

// Who a file is, to tell whether it was replaced or rewritten since it was
// looked at: all zero with exists false when nothing is there.
struct AFX_FILE_STAMP {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long long mtimeNs = 0;
  long long ctimeNs = 0;
  bool operator==(const AFX_FILE_STAMP&) const = default;
};
// The stamp of the file the path names (links followed); FALSE when it
// could not be taken for another reason than the file being missing.
BOOL AfxGetFileStamp(LPCWSTR path, AFX_FILE_STAMP& stamp);

class CFileSave {
public:
  CFileSave() = default;
  // Discards a save that was not committed.
  ~CFileSave();
  CFileSave(const CFileSave&) = delete;
  CFileSave& operator=(const CFileSave&) = delete;

  // Readies a new version of path: follows links to the file they name and
  // makes the temporary file (prefix, hex digits, ".TMP") in its folder.
  // FALSE when that is not a regular file or a new name (accessDenied), is
  // read-only (accessDenied with EROFS), has other hard links, which a
  // rename would cut (accessDenied with EMLINK), or no temporary file can
  // be made;
  // nothing on disk is changed then.
  BOOL Begin(LPCWSTR path, LPCWSTR tempPrefix, CFileException* pError = nullptr);
  // The temporary file, open for writing between Begin and Commit.
  CFile& File() { return m_file; }
  // The file that Commit replaces: the path given, or a link's target.
  const CString& GetTargetPath() const { return m_target; }
  // Flushes and closes the new file, gives it the old file's mode, owner
  // and group, and renames it over the target. FALSE when that failed; the
  // temporary file is removed and the target is as it was.
  BOOL Commit();
  // Removes the temporary file; the target is left as it was.
  void Discard();

  // Removes what saves with this prefix left in the folder when they were
  // interrupted (files named as Begin names them). Call it only while no
  // other save with that prefix can run there (under the folder's lock).
  static void RemoveLeftovers(LPCWSTR folder, LPCWSTR tempPrefix);

private:
  CFile m_file;
  CString m_target, m_temp;
  bool m_replacing = false;
  mode_t m_mode = 0;
  uid_t m_uid = 0;
  gid_t m_gid = 0;
};
