// CVokFlagLibrary: the flag library, six category lists of entries under one
// root folder. One object exists per process (FlagLibraryInstance.h).
#pragma once

#include "library/FlagCategory.h"
#include "library/VokFlagIndexObj.h"
#include "module/host/VokObList.h"
#include "module/host/VokObject.h"
#include "platform/CString.h"

class CWnd;

class CVokFlagLibrary : public CVokObject {
  DECLARE_SERIAL(CVokFlagLibrary)
public:
  // Closed, no root, not modified, six empty lists.
  CVokFlagLibrary();
  ~CVokFlagLibrary() override;

  // Reads root\INDEX.FLG and prunes the entries whose picture is gone
  // (which marks the library modified). 1 when the library is open
  // afterwards: at once when it was open already, and with no entries when
  // there is no index file; 0 when the index file cannot be read as one, the
  // library then staying closed.
  BOOL Open(const CString& root);
  // Writes the index file when the library was modified, then empties the
  // root and clears both flags; the lists keep their entries. Gives 0 when
  // changes were there and could not be written (they are dropped all the
  // same), else 1.
  BOOL Close();

  // Marks the content changed, so that Close writes the index.
  void SetModified() { m_bModified = TRUE; }

  BOOL IsOpen() const { return m_bOpen; }
  CString GetRootPath() const { return m_strRootPath; }
  BOOL IsModified() const { return m_bModified; }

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

  void Serialize(CArchive& ar) override;
  void SerializeXML(CVokXMLDOMDocObj* pDoc, IXMLDOMNode* pNode) override;

private:
  friend struct VokFlagLibraryTestAccess;  // tests set the state directly

  // Empties the lists and reads root\INDEX.FLG into them; 1 also when there
  // is no such file, 0 when it cannot be read as an index.
  BOOL LoadIndex(const CString& root);
  // Writes root\INDEX.FLG when the library is open and modified, through a
  // temporary file in the same folder that replaces the index only once it
  // is complete on disk; 1 when nothing had to be written or it was.
  BOOL SaveIndex(const CString& root);

  BOOL m_bOpen;
  CString m_strRootPath;
  BOOL m_bModified;
  CVokObList m_FlagList[FLAG_CATEGORY_COUNT];
};
