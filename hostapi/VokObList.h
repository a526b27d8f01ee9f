// CVokObList: the host's list of CVokObject pointers (VokPublic). Unlike the
// framework's list, it can destroy what it holds (DeleteAt, DeleteAll) and
// its destructor destroys the elements still held.
#pragma once

#include "hostapi/VokObject.h"
#include "platform/ObList.h"

class CVokObList : public CObList {
  DECLARE_SERIAL(CVokObList)
public:
  CVokObList() = default;
  ~CVokObList() override;

  // Makes this list hold copies (MakeCopy) of the other's elements, after
  // destroying its own; elements that cannot be copied are left out.
  virtual void CopyFrom(const CVokObList& other);
  // 1 when both lists hold as many elements and each pair compares equal.
  virtual int CompareList(const CVokObList* pOther) const;
  // The list's XML form under the node.
  virtual void SerializeXML(CVokXMLDOMDocObj* pDoc, IXMLDOMNode* pNode);
  // The zero-based index of the element, or -1.
  virtual INT_PTR IndexOf(const CObject* pObject) const;
  // Removes the element from the list without destroying it; 1 when found.
  virtual int Detach(CObject* pObject);
  // Removes the element at the position and destroys it.
  virtual void DeleteAt(POSITION pos);
  // Removes and destroys every element.
  virtual void DeleteAll();

  // Count, then each element in the framework's object form, head first;
  // reading creates each from its runtime class and appends it.
  void Serialize(CArchive& ar) override;

  // The class that every element read must be or derive from; any other
  // stored class is refused before anything of it is read. CVokObject when
  // not set.
  void SetElementClass(const CRuntimeClass* pClass) { m_pElementClass = pClass; }

private:
  const CRuntimeClass* m_pElementClass = nullptr;
};
