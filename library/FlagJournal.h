// The journal of an editing session: INDEX.JNL beside INDEX.FLG records,
// before each change of a category folder, what the session is about to
// set aside, add or copy through a temporary file, and which index it read.
// A session that never closed (killed, or the machine went down) is settled
// from it by the next one that holds the lock: it touches only the files
// recorded, whatever their names (docs/formats.md, "The journal").
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/File.h"
#include "platform/FileSave.h"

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

  CFlagJournal() = default;
  CFlagJournal(const CFlagJournal&) = delete;
  CFlagJournal& operator=(const CFlagJournal&) = delete;

  BOOL IsOpen() const { return m_file.IsOpen(); }
  // Makes a fresh journal in root for a session that read the index with
  // that stamp, and puts it on the disk. FALSE when it cannot be written:
  // the change it was to record must then not be made.
  BOOL Begin(const CString& root, const AFX_FILE_STAMP& indexRead);
  // Records one change, on the disk before it returns; FALSE when it could
  // not be (the change must then not be made).
  BOOL Note(char kind, const std::string& path, const std::string& original = std::string());
  // The session is settled: the journal goes.
  void End();

  // Settles what the session of root's journal left, if there is one; call
  // it only under the library's lock. When the index on disk is still the
  // one that session read, its changes are undone (temporary and added
  // files removed, set-aside pictures put back where their names are free);
  // otherwise its save went through and what it set aside or left to go
  // goes, except a picture that `named` says the index names (and, set
  // aside, that is not there: it comes back). Then
  // the journal is removed. TRUE when there was one to settle.
  static BOOL Recover(const CString& root, const std::function<bool(const std::string&)>& named);
  // Reads the journal of root; FALSE when there is none or it is not one.
  static BOOL Read(const CString& root, AFX_FILE_STAMP& indexRead, std::vector<Record>& records);

  // The path relative to the library folder (OS paths), or empty when it
  // is not directly inside one of its folders.
  static std::string Relative(const std::string& rootOs, const std::string& pathOs);

private:
  CFile m_file;
  CString m_path;
};
