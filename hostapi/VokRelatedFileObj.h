// CVokRelatedFileObj: a record of a file that a document depends on
// (VokPublic).
#pragma once

#include "hostapi/VokObList.h"
#include "platform/CString.h"
#include "platform/Guid.h"

class CVokRelatedFileObj : public CVokObject {
  DECLARE_SERIAL(CVokRelatedFileObj)
public:
  CVokRelatedFileObj() = default;

  // Appends a record of the file to the list: the path, the kind (0 for a
  // picture), the use count (1) and the document's identifier. Gives 1, or 0
  // when the path or the list is null or the record cannot be made.
  static int Add(CString* pPath, int nKind, int nUses, CVokObList* pList, GUID documentId);

  void operator=(const CVokObject& src) override;
  int Compare(const CVokObject* pOther) override;

  CString m_strPath;
  int m_nKind = 0;
  int m_nUses = 0;
  GUID m_DocumentId = GUID_NULL;
};
