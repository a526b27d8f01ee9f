// The journal of an editing session: INDEX.JNL beside INDEX.FLG records,
// before each change of a category folder, what the session is about to
// set aside, add or copy through a temporary file, and the content (its
// SHA-256) of the index it read. A session that never closed (killed, or
// the machine went down) is settled from it by the next one that holds the
// lock (docs/formats.md, "The journal").
//
// Others may write into a shared library folder, so a journal is obeyed
// only when every record in it is one our own sessions could have written:
// a name of the kind its record says, inside a category folder, reached
// without passing a link. Any other journal is set aside whole, kept for
// the user, and nothing in it is done.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/FileSave.h"
#include "platform/FolderHandle.h"
#include "platform/Sha256.h"

class CFlagJournal {
public:
  // Paths in the journal are OS paths relative to the library folder:
  // "category folder/name", as spelled on disk.
  struct Record {
    // 'S' set aside (path, original), 'A' added, 'T' temporary copy, 'R'
    // a deleted entry's picture left in place, to go with the save
    char kind = 0;
    std::string path, original;
  };
  // What a journal's bytes hold.
  struct Contents {
    // 2 for journals that record the index's content; 1 for those of
    // earlier versions, which recorded its identity (device, inode, size,
    // modification time) and are settled without removing anything but
    // temporary copies (see Recover).
    int version = 0;
    bool indexExisted = false;
    CSha256::Digest indexDigest{};
    std::vector<Record> records;
  };
  enum class Parsed { Ours, Unfinished, NotOurs };
  enum class Outcome {
    None,      // there was no journal
    Settled,   // it was settled and removed
    Refused,   // it was not ours: set aside whole, nothing in it done
    Left,      // it could not be read or decided on now: left for later
  };

  CFlagJournal() = default;
  ~CFlagJournal();
  CFlagJournal(const CFlagJournal&) = delete;
  CFlagJournal& operator=(const CFlagJournal&) = delete;

  BOOL IsOpen() const { return m_fd >= 0; }
  // Makes a fresh journal in root for a session that read the index with
  // that stamp: the index must still be that file (its SHA-256 is then
  // recorded), and no journal may be there (created with O_CREAT | O_EXCL |
  // O_NOFOLLOW, so a name planted there is never written through). FALSE
  // when it cannot be written: the change it was to record must then not be
  // made.
  BOOL Begin(const CString& root, const AFX_FILE_STAMP& indexRead);
  // Records one change (paths relative to the library folder), on the disk
  // before it returns; FALSE when it could not be (the change must then not
  // be made).
  BOOL Note(char kind, const std::string& path, const std::string& original = std::string());
  // The session is settled: the journal goes.
  void End();

  // Settles what the session of root's journal left, if there is one; call
  // it only under the library's lock. `named` tells whether the index now
  // on disk names a picture (a relative path); `beforeEnd` runs once the
  // files are settled and before the journal goes (the same session's
  // interrupted save is cleaned there). When the index on disk is still the
  // content that session read, its changes are undone (temporary and added
  // files removed, set-aside pictures put back where their names are free);
  // otherwise its save went through and what it set aside or left to go
  // goes, except a picture the index names that is not there: it comes
  // back. Each step can be repeated after a kill at any point.
  static Outcome Recover(const CString& root, const std::function<bool(const std::string&)>& named,
                         const std::function<void()>& beforeEnd);
  // Reads a journal's bytes. Unfinished: shorter than its head, as a kill
  // while it was begun leaves it (it records nothing).
  static Parsed Parse(const std::string& bytes, Contents& contents);
  // Whether every record is one of our sessions' (see Recover for `named`
  // and `saved`): a temporary copy of our naming, a set-aside "~DL" name
  // beside its original, an added picture the index does not name unless
  // a set-aside of the same name went before it, a name too long to set
  // aside; none of them but an original and a replacing add one the index
  // names. The reason of the first that is not, or empty.
  static std::string CheckRecords(const Contents& contents, bool saved,
                                  const std::function<bool(const std::string&)>& named);

  // The path relative to the library folder (OS paths), or empty when it
  // is not inside one of its folders.
  static std::string Relative(const std::string& rootOs, const std::string& pathOs);
  // The digest of root's INDEX.FLG as it is now, read through the library
  // folder's descriptor (exists false when there is none); FALSE when it
  // cannot be read. With `expected`, FALSE too when the file is not that one.
  static BOOL DigestIndex(const CFolderHandle& root, bool& exists, CSha256::Digest& digest,
                          const AFX_FILE_STAMP* expected = nullptr);

private:
  int m_fd = -1;
  CFolderHandle m_root;
};
