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

  BOOL m_bOpen;
  CString m_strRootPath;
  BOOL m_bModified;
  CVokObList m_FlagList[FLAG_CATEGORY_COUNT];
};
