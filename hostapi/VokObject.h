// CVokObject: the host's base of every serialisable object (VokPublic).
#pragma once

#include "platform/Object.h"

class CVokXMLDOMDocObj;
struct IXMLDOMNode;

class CVokObject : public CObject {
  DECLARE_SERIAL(CVokObject)
public:
  CVokObject() = default;
  ~CVokObject() override = default;

  // The base part's archive record (see docs/formats.md: it is empty).
  void Serialize(CArchive& ar) override;
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;

  // Takes over the base part of another object (it has no fields).
  virtual void operator=(const CVokObject& src);
  // 1 when the other object is of the same runtime class, else 0.
  virtual int Compare(const CVokObject* pOther);
  // A new object of the same runtime class that has been assigned this one,
  // owned by the caller; null when it cannot be made.
  virtual CVokObject* MakeCopy();
  // The base part's XML form under the node (empty, see docs/formats.md).
  virtual void SerializeXML(CVokXMLDOMDocObj* pDoc, IXMLDOMNode* pNode);
};
