// Saving a file so that it stays what it was: the new content goes to a
// temporary file beside the file it replaces, is put on the disk and then
// renamed over it in one step, with the old file's permission bits and,
// where the process may, its owner and group. Only a regular file or a new
// name can be saved to; a read-only file is left as it is.
//
// The folder may be shared with others who can write to it, and they may
// replace any name in it at any moment. So the folder is held by its
// descriptor and every step is taken from there: the temporary file is made
// with O_CREAT | O_EXCL | O_NOFOLLOW and written, given its mode and owner
// only through its own descriptor, and renamed relative to the folder; after
// the rename the name must hold that very file, else the save failed.
//
// A symbolic link in place of the file is followed, and its target replaced
// (the link stays a link), only when the link is the saving user's own or
// the superuser's and has no other hard links: a link that someone else put
// there would let them choose which file the saver's rights replace. The
// target may be outside the folder; it is saved by the same rules in its own
// folder (the folders on the link's way are taken as the link names them).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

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

  // Readies a new version of path: follows links that may be followed (see
  // above) to the file they name and makes the temporary file (prefix, hex
  // digits, ".TMP") in its folder. FALSE when that is not a regular file or
  // a new name (accessDenied), is read-only (accessDenied with EROFS), has
  // other hard links, which a rename would cut (accessDenied with EMLINK),
  // is reached through a link that is not followed (accessDenied with
  // ELOOP), or no temporary file can be made; nothing on disk is changed
  // then.
  BOOL Begin(LPCWSTR path, LPCWSTR tempPrefix, CFileException* pError = nullptr);
  // The temporary file, open for writing between Begin and Commit.
  CFile& File() { return m_file; }
  // The file that Commit replaces: the path given, or a link's target.
  const CString& GetTargetPath() const { return m_target; }
  // Flushes and closes the new file, gives it the old file's mode, owner
  // and group, and renames it over the target. FALSE when that failed (the
  // temporary file is removed and the target is as it was), or when the name
  // did not end up holding the new file (someone replaced the temporary file
  // meanwhile; what they put there is then left to them).
  BOOL Commit();
  // Removes the temporary file; the target is left as it was.
  void Discard();

  // Removes what saves with this prefix left in the folder when they were
  // interrupted (regular files named as Begin names them, found and removed
  // through the folder's descriptor, never through a link). Call it only while no
  // other save with that prefix can run there (under the folder's lock).
  static void RemoveLeftovers(LPCWSTR folder, LPCWSTR tempPrefix);

private:
  // Removes the temporary file by its name in the folder, if the name still
  // holds it.
  void RemoveTemp();
  // Renames the temporary file (the file `mine`) over the target; false
  // when that did not happen or put something else in its place.
  bool PutInPlace(const struct stat& mine);

  CFile m_file;
  CString m_target;
  int m_folder = -1;       // the target's folder
  int m_fd = -1;           // the temporary file, for its mode and owner
  std::string m_tempName;  // its name in the folder
  std::string m_leaf;      // the target's name in the folder
  bool m_replacing = false;
  mode_t m_mode = 0;
  uid_t m_uid = 0;
  gid_t m_gid = 0;
  struct stat m_old {};  // the file replaced, as Begin found it
};
