// A folder held by its descriptor, for work in folders that others may
// write to: every name is reached from the descriptor one plain component
// at a time and no link is ever followed, so that a link planted in the
// folder (to a folder outside, or to "..") leads nowhere. Only the folder
// first opened by its path (the library folder the user named) is reached
// the ordinary way. Names given to the members are single components: no
// '/', not empty, not "." or "..".
#pragma once

#include <string>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CFolderHandle {
public:
  CFolderHandle() = default;
  ~CFolderHandle();
  CFolderHandle(CFolderHandle&& other) noexcept;
  CFolderHandle& operator=(CFolderHandle&& other) noexcept;
  CFolderHandle(const CFolderHandle&) = delete;
  CFolderHandle& operator=(const CFolderHandle&) = delete;

  // Opens the folder at osPath, following links on the way; FALSE (errno
  // set) when it is not a folder that can be opened.
  BOOL Open(const std::string& osPath);
  // Opens the folder below parent at a relative OS path of plain components
  // ("Sub1", "Sub1/x"), none of which may be a link (openat2 with
  // RESOLVE_BENEATH and RESOLVE_NO_SYMLINKS where the kernel has it, else
  // one O_NOFOLLOW step per component). FALSE (errno: ELOOP for a link,
  // ENOTDIR, ENOENT, EINVAL for a part that is not plain) otherwise.
  BOOL OpenBeneath(const CFolderHandle& parent, const std::string& relative);
  BOOL IsOpen() const { return m_fd >= 0; }
  int Descriptor() const { return m_fd; }
  void Close();

  // TRUE when something is there under the name (a link counts as itself).
  BOOL Exists(const std::string& name) const;
  // TRUE when the name is a regular file itself (not a link to one).
  BOOL IsRegularFile(const std::string& name) const;
  // Removes the entry (a file, or a link itself: never its target; never a
  // folder); TRUE when it was removed.
  BOOL Remove(const std::string& name) const;
  // Renames from to to, both in this folder, when nothing is there under
  // to, in one step; FALSE otherwise (errno EEXIST when to was taken).
  BOOL RenameNoReplace(const std::string& from, const std::string& to) const;
  // Creates the file, which must not be there yet (O_CREAT | O_EXCL |
  // O_NOFOLLOW), for writing; its descriptor, -1 (errno set) on failure.
  int CreateFile(const std::string& name, int mode) const;
  // Opens the regular file for reading without following a link and
  // without waiting on a FIFO; its descriptor, -1 (errno set) otherwise
  // (ELOOP for a link, EINVAL for anything that is not a regular file).
  int OpenFileForReading(const std::string& name) const;
  // Puts the folder's entries on the disk; TRUE also where the file system
  // cannot sync folders.
  BOOL Sync() const;

  // Copies source (an ordinary path, read through links) to the new file
  // name in this folder: written to the new file tempName, put on the disk
  // and renamed to name without replacing anything. FALSE when the source
  // cannot be read, either name is taken or the copy failed; nothing of it
  // then remains.
  BOOL CopyIn(LPCWSTR source, const std::string& name, const std::string& tempName) const;

  // TRUE when the name is one component: not empty, no '/' or NUL, not "."
  // or "..".
  static bool IsPlainName(const std::string& name);

private:
  int m_fd = -1;
};
