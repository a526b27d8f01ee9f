#include "hostapi/VokObject.h"

#include "platform/Exceptions.h"

IMPLEMENT_SERIAL(CVokObject, CObject, 0)

// The base part carries no fields, so its records are empty in both forms.
void CVokObject::Serialize(CArchive&) {}
void CVokObject::SerializeXML(CVokXMLDOMDocObj*, IXMLDOMNode*) {}
void CVokObject::AssertValid() const {}
void CVokObject::Dump(CDumpContext&) const {}
void CVokObject::operator=(const CVokObject&) {}

int CVokObject::Compare(const CVokObject* pOther) {
  return pOther && pOther->GetRuntimeClass() == GetRuntimeClass() ? 1 : 0;
}

CVokObject* CVokObject::MakeCopy() {
  CObject* created = GetRuntimeClass()->CreateObject();
  if (!created) return nullptr;
  if (!created->IsKindOf(RUNTIME_CLASS(CVokObject))) {
    delete created;
    return nullptr;
  }
  auto* copy = static_cast<CVokObject*>(created);
  try {
    *copy = *this;  // the virtual assignment of the copy's class
  } catch (CException* e) {
    e->Delete();
    delete copy;
    return nullptr;
  }
  return copy;
}
