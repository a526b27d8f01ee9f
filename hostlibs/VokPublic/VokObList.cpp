#include "hostapi/VokObList.h"

#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "hostapi/VokXMLDOMDocObj.h"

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

void CVokObList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CObList::Serialize(ar);
    return;
  }
  CObject::Serialize(ar);
  // The list owns what it reads, so each element must be stored in full
  // here: a reference to an object read before would give two owners. A
  // null element holds nothing and is left out. The count is not trusted
  // for any allocation; a damaged one runs into the end of the file.
  for (DWORD_PTR left = ar.ReadCount(); left > 0; --left) {
    CObject* o = ar.ReadNewObject(m_pElementClass ? m_pElementClass : RUNTIME_CLASS(CVokObject));
    if (!o) continue;
    try {
      AddTail(o);
    } catch (...) {
      delete o;
      throw;
    }
  }
}

namespace {
// Lists hold objects that may hold lists again (a library in a list); a
// document nested deeper than any real one is refused before the stack is.
constexpr int kMaxXMLListDepth = 16;
thread_local int t_xmlListDepth = 0;

struct DepthGuard {
  DepthGuard() {
    if (++t_xmlListDepth > kMaxXMLListDepth) {
      --t_xmlListDepth;
      AfxThrowFileException(CFileException::invalidFile);
    }
  }
  ~DepthGuard() { --t_xmlListDepth; }
};
}  // namespace

// <CVokObList Version="0"> with one <Item Class="..."> per element, head
// first, each holding what the element writes with its own SerializeXML.
// Every element writes one element named after its class and reads the first
// such child back, so each needs an Item of its own.
void CVokObList::SerializeXML(CVokXMLDOMDocObj* pDoc, IXMLDOMNode* pNode) {
  DepthGuard depth;
  if (pDoc->IsStoring()) {
    IXMLDOMNodePtr list = pDoc->CreateDOMNodeWithAttribute(pNode, u"CVokObList", u"Version", VokXMLVersionRecord(), 1);
    if (!list) return;
    for (POSITION pos = GetHeadPosition(); pos;) {
      CObject* o = GetNext(pos);
      if (!o || !o->IsKindOf(RUNTIME_CLASS(CVokObject))) continue;
      CString className = CString::FromUtf8(o->GetRuntimeClass()->m_lpszClassName);
      IXMLDOMNodePtr item = pDoc->CreateDOMNodeWithAttribute(list, u"Item", u"Class", VokXMLTextRecord(className), 1);
      if (!item) return;
      static_cast<CVokObject*>(o)->SerializeXML(pDoc, item);
    }
    return;
  }
  IXMLDOMNodePtr list = pDoc->GetFirstNameMatchChildNode(pNode, u"CVokObList");
  if (!list) return;
  for (IXMLDOMNodePtr item = pDoc->GetFirstNameMatchChildNode(list, u"Item"); item;
       item = pDoc->GetNextNameMatchSiblingNode(item, u"Item")) {
    CString className = VokXMLReadText(pDoc, item, u"Class");
    CRuntimeClass* rc = CRuntimeClass::FromName(className.GetString());
    if (!rc || !rc->IsDerivedFrom(RUNTIME_CLASS(CVokObject)) || !rc->m_pfnCreateObject)
      AfxThrowArchiveException(CArchiveException::badClass);
    CObject* created = rc->CreateObject();
    if (!created) AfxThrowMemoryException();
    auto* object = static_cast<CVokObject*>(created);
    try {
      object->SerializeXML(pDoc, item);
      AddTail(object);
    } catch (...) {
      delete object;
      throw;
    }
  }
}
