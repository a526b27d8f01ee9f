#include "module/host/VokIconObj.h"

#include <cstring>

#include "platform/DC.h"
#include "platform/Exceptions.h"

IMPLEMENT_SERIAL(CVokIconObj, CVokObject, 0)

CVokIconObj::~CVokIconObj() { delete[] m_pBits; }

SIZE_T CVokIconObj::BitsSize(CSize size) {
  if (size.cx <= 0 || size.cy <= 0) return 0;
  SIZE_T stride = (SIZE_T(size.cx) * 3 + 3) & ~SIZE_T(3);
  return stride * SIZE_T(size.cy);
}

void CVokIconObj::SetIcon(BYTE* pBits, CSize size) {
  delete[] m_pBits;
  m_pBits = pBits;
  m_Size = pBits ? size : CSize();
}

void CVokIconObj::Copy(const CVokIconObj& src) {
  if (&src == this) return;
  BYTE* bits = nullptr;
  if (src.m_pBits) {
    SIZE_T n = BitsSize(src.m_Size);
    bits = new BYTE[n];
    std::memcpy(bits, src.m_pBits, n);
  }
  SetIcon(bits, src.m_Size);
}

void CVokIconObj::Serialize(CArchive&) { AfxNotBuiltYet("CVokIconObj::Serialize"); }
void CVokIconObj::SerializeXML(CVokXMLDOMDocObj*, IXMLDOMNode*) { AfxNotBuiltYet("CVokIconObj::SerializeXML"); }
int CVokIconObj::DrawIcon(CDC* pDC, CRect rect) {
  if (!pDC || !m_pBits) return 0;
  pDC->DrawIconBits(rect, m_pBits, BitsSize(m_Size), m_Size);
  return 1;
}
