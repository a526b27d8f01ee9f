#include "module/host/VokIconObj.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Archive.h"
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

void CVokIconObj::Serialize(CArchive& ar) {
  CVokObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar << WORD(0);
    ar << LONG(m_pBits ? m_Size.cx : 0) << LONG(m_pBits ? m_Size.cy : 0);
    if (m_pBits) {
      SIZE_T n = BitsSize(m_Size);
      for (SIZE_T done = 0; done < n;) {
        UINT take = static_cast<UINT>(std::min<SIZE_T>(n - done, 1u << 20));
        ar.Write(m_pBits + done, take);
        done += take;
      }
    }
    return;
  }
  WORD version;
  LONG cx, cy;
  ar >> version >> cx >> cy;
  if (cx == 0 && cy == 0) {
    SetIcon(nullptr, CSize());
    return;
  }
  if (cx <= 0 || cy <= 0) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
  // The bits are gathered as they arrive, so that a damaged size runs into
  // the end of the file instead of a huge allocation.
  SIZE_T n = BitsSize(CSize(cx, cy));
  std::vector<BYTE> bits;
  while (bits.size() < n) {
    SIZE_T at = bits.size();
    SIZE_T take = std::min<SIZE_T>(n - at, 1u << 16);
    bits.resize(at + take);
    if (ar.Read(bits.data() + at, static_cast<UINT>(take)) != take)
      AfxThrowArchiveException(CArchiveException::endOfFile);
  }
  BYTE* owned = new BYTE[n];
  std::memcpy(owned, bits.data(), n);
  SetIcon(owned, CSize(cx, cy));
}
void CVokIconObj::SerializeXML(CVokXMLDOMDocObj*, IXMLDOMNode*) { AfxNotBuiltYet("CVokIconObj::SerializeXML"); }
int CVokIconObj::DrawIcon(CDC* pDC, CRect rect) {
  if (!pDC || !m_pBits) return 0;
  pDC->DrawIconBits(rect, m_pBits, BitsSize(m_Size), m_Size);
  return 1;
}
