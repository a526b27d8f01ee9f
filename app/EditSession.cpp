/*
 * Guards one editing run on a flag library, from choosing the folder and refusing the sample
 * library to locking, opening, saving and unlocking. Open runs Check first, then records the lock
 * and the open library separately, as each is gained. Close and the destructor use those two
 * records to undo just what was reached, so a failed Open needs no cleanup by its caller. On both
 * paths the lock goes last, after the index and the editors' lists.
 */
#include "app/EditSession.h"

#include <cstdio>

#include "app/Command.h"
#include "app/EditorInstall.h"
#include "app/LibrarySession.h"
#include "platform/CodePage.h"
#include "platform/CString.h"
#include "platform/FileLock.h"
#include "platform/LastError.h"
#include "platform/PrintableText.h"

namespace {
// The lock file that the module's own saves take (docs/formats.md).
const char kLockFileName[] = "INDEX.LCK";
// How long a command waits for another one editing the same library.
constexpr DWORD kLockWaitMs = 10000;

CString W(const std::string& s) { return CString::FromOsBytes(s); }

// The command an action belongs to, as its lines name it: "library add",
// or the action given whole ("doc edit").
std::string Named(const char* action) {
  const std::string name = action;
  return name.find(' ') == std::string::npos ? "library " + name : name;
}

// A library whose flags the editors list (vokflag editors install) has its
// lists brought up to date once its index is written, while the lock still
// keeps other commands out; a failure there leaves the library's change
// made, and says so.
void RefreshEditors(const std::string& folder, const char* action) {
  // Each problem becomes one warning, and none of them reaches Close's result: a saved index
  // counts as success.
  for (const std::string& problem : VokRefreshEditorFiles(folder))
    VokWarning(Named(action) + ": the editors' flag list is not up to date: " + problem +
               "; run vokflag editors install to write it again");
}

// Where the help of the action is, after a usage error.
void TryHelp(const char* action) {
  std::fprintf(stderr, "Try 'vokflag %s --help' for more information.\n", Named(action).c_str());
}
}  // namespace

// After Close both records are reset and nothing happens here. After an Open that failed past the
// lock, only the unlock runs. A library still open is closed too, but the outcome goes to nobody,
// so an action that must report it calls Close itself.
VokEditSession::~VokEditSession() {
  if (m_open && VokCloseLibraryForRun()) RefreshEditors(m_folder, m_action);
  if (!m_lock.empty()) AfxUnlockFile(W(m_lock));
}

int VokEditSession::Check(const std::optional<std::string>& folder, const char* action) {
  if (!VokLibraryChosenForRun(folder)) return kExitOk;  // Open says so
  std::string error;
  const std::string chosen = VokLibraryFolderForRun(folder, error);
  if (chosen.empty()) {
    std::fprintf(stderr, "vokflag: %s: %s\n", Named(action).c_str(),
                 error.empty() ? "the library folder name is empty" : AfxPrintable(error).c_str());
    return kExitFailed;
  }
  // The sample library belongs to the installation (a package's files when
  // installed system-wide): nothing is written there, not even the lock.
  if (VokIsSampleLibrary(chosen)) {
    std::fprintf(stderr,
                 "vokflag: %s: %s is the sample library installed with vokflag and is not changed; copy it "
                 "(cp -r %s DIR) or make one with \"vokflag library init DIR\", and give --library DIR\n",
                 Named(action).c_str(), AfxPrintable(chosen).c_str(), AfxPrintable(VokSampleLibraryFolder()).c_str());
    TryHelp(action);
    return kExitUsage;
  }
  return kExitOk;
}

int VokEditSession::Open(const std::optional<std::string>& folder, const char* action) {
  if (!VokLibraryChosenForRun(folder)) {
    std::fprintf(stderr,
                 "vokflag: %s: no flag library is chosen, and the built-in sample library is not for editing; "
                 "make one with \"vokflag library init DIR\" and name it in VokClient.ini ([DATA_PATH] Flag=DIR) or "
                 "give --library DIR\n",
                 Named(action).c_str());
    TryHelp(action);
    return kExitUsage;
  }
  // A nonzero status ends the run before the lock file is made, which keeps the sample library
  // untouched.
  if (int status = Check(folder, action)) return status;
  std::string error;
  m_folder = VokLibraryFolderForRun(folder, error);
  const std::string lock = m_folder + "/" + kLockFileName;
  if (!AfxLockFile(W(lock), kLockWaitMs, W(m_folder + "/INDEX.FLG"))) {
    if (GetLastError() == ERROR_LOCK_VIOLATION)
      std::fprintf(stderr, "vokflag: %s: another program is editing the flag library in %s; nothing was changed\n",
                   Named(action).c_str(), AfxPrintable(m_folder).c_str());
    else if (GetLastError() == ERROR_BAD_FILE_TYPE)
      std::fprintf(stderr,
                   "vokflag: %s: the lock file %s is not a regular file (a FIFO, a link or a folder); remove it; "
                   "nothing was changed\n",
                   Named(action).c_str(), AfxPrintable(lock).c_str());
    else
      std::fprintf(stderr, "vokflag: %s: the lock file %s cannot be made; nothing was changed\n", Named(action).c_str(),
                   AfxPrintable(lock).c_str());
    return kExitFailed;
  }
  // Recorded only once the lock is held, so that neither Close nor the destructor unlocks a file
  // another command holds. If opening the library fails next, the lock stays until Close or
  // destruction.
  m_lock = lock;
  if (!VokOpenLibraryForRun(folder, error)) {
    std::fprintf(stderr, "vokflag: %s: %s\n", Named(action).c_str(), AfxPrintable(error).c_str());
    return kExitFailed;
  }
  m_open = true;
  // Only the pointer is kept, for the destructor's warnings, so the text must outlive the session,
  // as a string literal does.
  m_action = action;
  return kExitOk;
}

bool VokEditSession::Close(const char* action) {
  // Starts true, so closing a session that is not open, or closing twice, counts as success.
  bool saved = true;
  const bool wasOpen = m_open;
  if (m_open) {
    // Cleared first so that a failure which sets no code is not explained below by an older error.
    SetLastError(ERROR_SUCCESS);
    saved = VokCloseLibraryForRun();
    // Cleared even when the save failed, so the destructor does not close and write a second time.
    m_open = false;
  }
  if (!saved) {
    const char* index = "INDEX.FLG";
    switch (GetLastError()) {
      case ERROR_FILE_CHANGED:
        std::fprintf(stderr, "vokflag: %s: %s in %s was changed by another program meanwhile; nothing was changed\n",
                     Named(action).c_str(), index, AfxPrintable(m_folder).c_str());
        break;
      case ERROR_WRITE_PROTECT:
        std::fprintf(stderr, "vokflag: %s: %s in %s is read-only; nothing was changed\n", Named(action).c_str(), index,
                     AfxPrintable(m_folder).c_str());
        break;
      case ERROR_TOO_MANY_LINKS:
        std::fprintf(stderr,
                     "vokflag: %s: %s in %s has other hard links, which replacing it would cut (they would keep "
                     "the old index); nothing was changed\n",
                     Named(action).c_str(), index, AfxPrintable(m_folder).c_str());
        break;
      case ERROR_NO_UNICODE_TRANSLATION:
        std::fprintf(stderr,
                     "vokflag: %s: %s in %s holds names that are not valid in the code page %s; set VOK_CODEPAGE "
                     "to the code page it was written in; nothing was changed\n",
                     Named(action).c_str(), index, AfxPrintable(m_folder).c_str(), AfxCodePageName().c_str());
        break;
      case ERROR_LOCK_VIOLATION:
        std::fprintf(stderr, "vokflag: %s: another program is editing the flag library in %s; nothing was changed\n",
                     Named(action).c_str(), AfxPrintable(m_folder).c_str());
        break;
      default: {
        // The text may be null; the line then reads "could not be written; nothing was changed",
        // without a reason.
        const char* why = AfxErrorText(GetLastError());
        std::fprintf(stderr, "vokflag: %s: %s in %s could not be written%s%s; nothing was changed\n",
                     Named(action).c_str(), index, AfxPrintable(m_folder).c_str(), why ? ": " : "", why ? why : "");
      }
    }
  }
  // m_open is already false, so its earlier value decides. The refresh comes before the unlock, or
  // another command could change the index between reading it and writing the lists.
  if (wasOpen && saved) RefreshEditors(m_folder, action);
  if (!m_lock.empty()) AfxUnlockFile(W(m_lock));
  // The empty name tells the destructor that no lock is left to release.
  m_lock.clear();
  return saved;
}
