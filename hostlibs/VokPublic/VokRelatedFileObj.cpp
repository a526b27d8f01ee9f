/*
 * Describes one file in a list record: Add builds the record and hands it to the caller's list,
 * while assignment and Compare cover the same four fields, so a copy from MakeCopy compares equal
 * (1).
 */
#include "hostapi/VokRelatedFileObj.h"

#include "platform/Exceptions.h"

IMPLEMENT_SERIAL(CVokRelatedFileObj, CVokObject, 0)

int CVokRelatedFileObj::Add(CString* pPath, int nKind, int nUses, CVokObList* pList, GUID documentId) {
  if (!pPath || !pList) return 0;
  CVokRelatedFileObj* rec = nullptr;
  try {
    rec = new CVokRelatedFileObj;
    rec->m_strPath = *pPath;
    rec->m_nKind = nKind;
    rec->m_nUses = nUses;
    rec->m_DocumentId = documentId;
    // Comes last, so no later step can fail and delete a record already in the list.
    pList->AddTail(rec);
  } catch (CException* e) {
    e->Delete();
    delete rec;
    return 0;
  }
  return 1;
}

void CVokRelatedFileObj::operator=(const CVokObject& src) {
  CVokObject::operator=(src);
  // A source of another class leaves the fields as they were.
  if (!src.IsKindOf(RUNTIME_CLASS(CVokRelatedFileObj))) return;
  const auto& o = static_cast<const CVokRelatedFileObj&>(src);
  m_strPath = o.m_strPath;
  m_nKind = o.m_nKind;
  m_nUses = o.m_nUses;
  m_DocumentId = o.m_DocumentId;
}

int CVokRelatedFileObj::Compare(const CVokObject* pOther) {
  if (!pOther || !pOther->IsKindOf(RUNTIME_CLASS(CVokRelatedFileObj))) return 0;
  const auto* o = static_cast<const CVokRelatedFileObj*>(pOther);
  return m_strPath == o->m_strPath && m_nKind == o->m_nKind && m_nUses == o->m_nUses && m_DocumentId == o->m_DocumentId;
}
