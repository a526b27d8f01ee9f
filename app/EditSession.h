// How a vokflag editing command holds the flag library for its run: it
// refuses the built-in sample library, takes the library's lock file
// (docs/formats.md, "Lock file") before the index is read, so that
// concurrent commands take turns, and on close says in one line why the
// index could not be written. Once the index is written, the editors' files
// installed for this library (EditorInstall.h) list its flags as they are.
#pragma once

#include <optional>
#include <string>

// `action` names the command in every line said: "add" for "library add",
// or a command given whole ("doc edit").
class VokEditSession {
public:
  // Releases the lock if Close was not reached.
  ~VokEditSession();

  // Whether the library of `folder` (--library) or the configured one, when
  // one is chosen, may be edited: kExitOk, or kExitUsage (the installed
  // sample library) or kExitFailed after one line on stderr. Nothing is
  // opened or written.
  static int Check(const std::optional<std::string>& folder, const char* action);
  // Locks and opens the library of `folder` (--library) or the configured
  // one. Returns kExitOk, or the exit status after one line on stderr:
  // kExitUsage when no library is chosen or the one chosen is the installed
  // sample library (under any spelling: it is not for editing, and nothing
  // is written there), kExitFailed when it is locked or cannot be opened.
  int Open(const std::optional<std::string>& folder, const char* action);
  // Closes the library (writing the index when it changed), brings the
  // editors' files installed for it up to date (a warning when they cannot
  // be written) and releases the lock; false after one line saying why the
  // index was not written.
  bool Close(const char* action);
  const std::string& Folder() const { return m_folder; }

private:
  std::string m_folder, m_lock;
  const char* m_action = "";
  bool m_open = false;
};
