// CVokFlagLibrary: the flag library, six category lists of entries under one
// root folder. One object exists per process (FlagLibraryInstance.h).
#pragma once

#include "library/FlagCategory.h"
#include "library/FlagJournal.h"
#include "library/VokFlagIndexObj.h"
#include "hostapi/VokObList.h"
#include "hostapi/VokObject.h"
#include "platform/CString.h"
#include "platform/FileSave.h"

#include <string>
#include <utility>
#include <vector>

class CWnd;

class CVokFlagLibrary : public CVokObject {
  DECLARE_SERIAL(CVokFlagLibrary)
public:
  // Closed, no root, not modified, six empty lists.
  CVokFlagLibrary();
  ~CVokFlagLibrary() override;

  // Reads root\INDEX.FLG and, when the library's lock can be had at once,
  // settles what a session that never closed left (its journal) and prunes
  // the entries whose picture is gone: only those whose category folder was
  // read and holds no spelling of the picture, set aside or not; a folder
  // that is missing or cannot be read prunes nothing. An open that pruned
  // writes the index at once and gives the lock back, so that a reader that
  // stays open (a host's whole show) keeps no editor out; the library then
  // counts as modified, and Close writes only what changed after. Without
  // the lock nothing is pruned, settled or saved, and nobody is waited for. 1 when the library is open
  // afterwards: at once when it was open already, and with no entries when
  // there is no index file; 0 when the index file cannot be read as one, the
  // library then staying closed.
  BOOL Open(const CString& root);
  // Writes the index file when the library was modified, then empties the
  // root and clears both flags; the lists keep their entries. Gives 0 when
  // changes were there and could not be written (they are dropped all the
  // same, and the folder's pictures are put back as the index on disk names
  // them; GetLastError says why), else 1. Gives the library's lock back.
  BOOL Close();

  // Marks the content changed, so that Close writes the index.
  void SetModified() { m_bModified = TRUE; }

  BOOL IsOpen() const { return m_bOpen; }
  CString GetRootPath() const { return m_strRootPath; }
  // TRUE when the content changed since it was read: an edit, or entries
  // the open pruned (written already by the open itself).
  BOOL IsModified() const { return m_bModified || m_bPrunedAtOpen; }

  // The category's list (category 0's for values outside 0 to 5).
  CVokObList* GetFlagList(int category);
  // 0 while the library is closed; otherwise the entries in the list.
  int GetFlagCount(int category);
  // The entry at that position of the category's list, or null (always
  // null while the library is closed).
  CVokFlagIndexObj* GetFlagAt(int category, int index);
  // The first entry, categories 0 to 5 in order and each from the head,
  // whose FlagID equals the text ignoring case; null for an empty text or no
  // match. Does not look at the open flag.
  CVokFlagIndexObj* FindFlag(LPCWSTR flagId);

  // Editing (VokFlagLibraryEdit.cpp). The three that change the library
  // act only while it is open and set the modified flag when they did.
  //
  // The position (0 = head) of the first entry of the category whose field
  // (0 FlagID, 1 ChnName, 2 EngName) contains the text, compared in upper
  // case; -1 for an empty text, another field or no match.
  int SearchFlag(int category, CString text, int field);
  // Asks for a picture and its names, makes the entry's icon, copies the
  // picture into the category's folder and appends the entry. A picture of
  // the name of another flag's replaces it only when the user says Yes to
  // the question naming that flag. 1 when a flag was added; on 0 the
  // library and its folder are as they were.
  int AddFlag(int category, CWnd* pParent);
  // After the user's confirmation removes the entry and, unless another
  // entry (of any category) names the same picture file, that picture, once
  // the index is written. 1 when the entry was deleted, also when its
  // picture could not be removed.
  int DeleteFlag(int category, int index);
  // Runs the name dialog on the entry; 1 unless it was cancelled.
  int RenameFlag(int category, int index, CWnd* pParent);

  void Serialize(CArchive& ar) override;
  void SerializeXML(CVokXMLDOMDocObj* pDoc, IXMLDOMNode* pNode) override;

  // The folder's pictures change only together with the index that names
  // them (FlagFolderChanges.cpp): until the index is written, a removed
  // picture is kept aside in its folder and an added one is remembered, so
  // that a failed save can put the folder back as the index on disk has it.
  //
  // Takes the library's lock (INDEX.LCK in the root) for the rest of this
  // session, waiting a few seconds for another holder; FALSE when it cannot
  // be had (GetLastError: ERROR_LOCK_VIOLATION or ERROR_ACCESS_DENIED).
  BOOL LockForWriting();
  // Moves the picture out of the way under a temporary name in its folder,
  // recorded in the journal first; FALSE when it could not be moved (it is
  // then where it was).
  BOOL SetPictureAside(const CString& path);
  // A deleted entry's picture: set aside, or when it cannot be moved, left
  // in place (recorded in the journal where it can be) to be removed once
  // the index is written; FALSE when neither (no lock, or nothing there).
  BOOL RemovePictureWithIndex(const CString& path);
  // Copies source to destination, setting aside every file already there
  // under that name in any spelling, and remembers the new picture (and the
  // copy's temporary file, in the journal); FALSE when the copy failed, the
  // folder then as it was. A source that is the destination itself is left
  // alone.
  BOOL PlacePicture(const CString& source, const CString& destination);
  // The file name and extension of a picture's path, as an import names
  // the copy; empty when the path cannot be split.
  static CString PictureNameOf(const CString& sourcePath);
  // The entry whose picture an import of the source into the category would
  // replace (its name is the same file there); null when there is none, the
  // library is closed, or the source is that very file.
  CVokFlagIndexObj* PictureToReplace(int category, const CString& sourcePath);
  // The entry of any category, other than `except`, whose picture is the
  // file that the name gives in this category (FlagPictureLocation: the
  // same file ignoring letter case, through folders and ".." as written);
  // null when there is none or the name leads outside the library.
  CVokFlagIndexObj* FindPictureOwner(int category, const CString& picFile, const CVokFlagIndexObj* except);

private:
  friend struct VokFlagLibraryTestAccess;  // tests set the state directly

  // Empties the lists and reads root\INDEX.FLG into them; 1 also when there
  // is no such file, 0 when it cannot be read as an index.
  BOOL LoadIndex(const CString& root);
  // Writes root\INDEX.FLG when the library is open and modified, through a
  // temporary file in the same folder that replaces the index only once it
  // is complete on disk; 1 when nothing had to be written or it was.
  BOOL SaveIndex(const CString& root);
  // Removes the temporary files of saves that were interrupted; only under
  // the lock.
  void RemoveSaveLeftovers();
  // After the index was written: what was set aside goes for good.
  void CommitFolderChanges();
  // After a save that failed: added pictures go, set-aside ones come back.
  void RollBackFolderChanges();
  void Unlock();
  // Records a change in the session's journal, starting it at the first
  // (paths relative to the library folder, as on disk); FALSE when it could
  // not be (the change is then not made).
  BOOL JournalNote(char kind, const std::string& rel, const std::string& relOriginal = std::string());
  // Settles the journal a session left, and with it that session's
  // interrupted save; only under the lock, with the index on disk the one
  // the lists were read from.
  void SettleJournal();
  // Puts the folders changed since the last save on the disk, before the
  // index that names their pictures is; FALSE when one could not be.
  BOOL SyncChangedFolders();
  // Open's work under the lock (FlagOpenSettle.cpp): when anything needs
  // it and the lock is free at once, settles a journal left behind and
  // prunes; otherwise changes nothing.
  void SettleOnOpen();
  // Removes the entries whose pictures the listings prove absent; TRUE
  // when one was.
  // (listings: the category folders as read by SettleOnOpen); apply
  // FALSE only tells whether one would be.
  BOOL PruneAbsentPictures(const struct FlagFolderListings& listings, BOOL apply);
  // Whether Open prunes the entry: its name is empty, or its picture is
  // proven absent (by the listings for a bare name). A name that leads
  // outside the library keeps its entry.
  bool IsPictureGone(CVokFlagIndexObj& entry, const struct FlagFolderListings& listings);
  // Whether the index read names the picture of a path relative to the
  // library folder (as on disk), in any spelling of its parts.
  bool NamesPicture(const std::string& rel);

  BOOL m_bOpen;
  CString m_strRootPath;
  BOOL m_bModified;
  // The open pruned entries and wrote the index without them (or failed to:
  // then the reason, which Close gives when nothing changed after).
  BOOL m_bPrunedAtOpen = FALSE;
  DWORD m_dwPruneSaveError = 0;
  CVokObList m_FlagList[FLAG_CATEGORY_COUNT];

  // Who INDEX.FLG was when it was read; a save refuses to replace another.
  AFX_FILE_STAMP m_IndexStamp;
  // The index held one-byte strings that are not valid in the code page.
  BOOL m_bUndecodedText = FALSE;
  CString m_strLockPath;  // the lock this session holds, empty when none
  // This session's changes of the folders since the last save, as paths
  // relative to the library folder.
  std::vector<std::pair<std::string, std::string>> m_SetAside;  // (aside, picture)
  std::vector<std::string> m_Added;
  std::vector<std::string> m_RemoveAtCommit;  // pictures of deleted entries left in place
  CFlagJournal m_Journal;
};
