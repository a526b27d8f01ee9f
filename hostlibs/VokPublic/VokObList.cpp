#include "module/host/VokObList.h"

#include "platform/Exceptions.h"

IMPLEMENT_SERIAL(CVokObList, CObList, 0)

CVokObList::~CVokObList() { DeleteAll(); }

void CVokObList::CopyFrom(const CVokObList& other) {
  DeleteAll();
  for (POSITION pos = other.GetHeadPosition(); pos;) {
    CObject* o = other.GetNext(pos);
    if (!o || !o->IsKindOf(RUNTIME_CLASS(CVokObject))) continue;
    CVokObject* copy = static_cast<CVokObject*>(o)->MakeCopy();
    if (!copy) continue;
    try {
      AddTail(copy);
    } catch (CException* e) {
      e->Delete();
      delete copy;
    }
  }
}

int CVokObList::CompareList(const CVokObList* pOther) const {
  if (!pOther || pOther->GetCount() != GetCount()) return 0;
  POSITION a = GetHeadPosition(), b = pOther->GetHeadPosition();
  while (a && b) {
    CObject* x = GetNext(a);
    CObject* y = pOther->GetNext(b);
    if (x == y) continue;
    if (!x || !y || !x->IsKindOf(RUNTIME_CLASS(CVokObject)) || !y->IsKindOf(RUNTIME_CLASS(CVokObject))) return 0;
    if (!static_cast<CVokObject*>(x)->Compare(static_cast<CVokObject*>(y))) return 0;
  }
  return 1;
}

INT_PTR CVokObList::IndexOf(const CObject* p) const {
  INT_PTR i = 0;
  for (POSITION pos = GetHeadPosition(); pos; ++i)
    if (GetNext(pos) == p) return i;
  return -1;
}

int CVokObList::Detach(CObject* p) {
  POSITION pos = Find(p);
  if (!pos) return 0;
  RemoveAt(pos);
  return 1;
}

void CVokObList::DeleteAt(POSITION pos) {
  CObject* o = GetAt(pos);
  RemoveAt(pos);
  delete o;
}

void CVokObList::DeleteAll() {
  while (!IsEmpty()) delete RemoveHead();
}

void CVokObList::Serialize(CArchive&) { AfxNotBuiltYet("CVokObList::Serialize"); }
void CVokObList::SerializeXML(CVokXMLDOMDocObj*, IXMLDOMNode*) { AfxNotBuiltYet("CVokObList::SerializeXML"); }
