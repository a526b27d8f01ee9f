// CVokIconObj: a small picture kept with a library entry (VokPublic).
// The bits are 24-bit BGR rows, bottom-up, each row padded to 4 bytes, as
// VokPublicMakeIcon makes them.
#pragma once

#include "hostapi/VokObject.h"
#include "platform/Geometry.h"

class CDC;

class CVokIconObj : public CVokObject {
  DECLARE_SERIAL(CVokIconObj)
public:
  CVokIconObj() = default;
  ~CVokIconObj() override;

  void Serialize(CArchive& ar) override;
  void SerializeXML(CVokXMLDOMDocObj* pDoc, IXMLDOMNode* pNode) override;
  // Takes over another icon's picture (a copy of its bits).
  virtual void Copy(const CVokIconObj& src);

  // Takes ownership of bits allocated with new[] (as VokPublicMakeIcon
  // gives them) for a picture of the given size; null bits empty the icon.
  void SetIcon(BYTE* pBits, CSize size);
  // Draws the icon into the rectangle; 0 when there is nothing to draw.
  int DrawIcon(CDC* pDC, CRect rect);

  BOOL IsEmpty() const { return m_pBits == nullptr; }
  CSize GetSize() const { return m_Size; }
  const BYTE* GetBits() const { return m_pBits; }
  // Bytes of a picture of that size in this layout (0 for a non-positive size).
  static SIZE_T BitsSize(CSize size);

private:
  CSize m_Size;
  BYTE* m_pBits = nullptr;
};
