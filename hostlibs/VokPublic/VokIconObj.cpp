/*
 * Holds an icon's pixel bytes in a heap array and copies, draws and stores them, in a binary
 * archive or as XML. BitsSize is the shared rule for how long that array is, so the array must
 * match m_Size whenever m_pBits is set. Both readers build and check a complete new array before
 * they hand it to SetIcon, so a read that fails on the icon's data leaves the previous bits and
 * size in place.
 */
#include "hostapi/VokIconObj.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Archive.h"
#include "hostapi/VokXMLDOMDocObj.h"
#include "platform/DC.h"
#include "platform/Exceptions.h"
#include "platform/GlobalMemory.h"

IMPLEMENT_SERIAL(CVokIconObj, CVokObject, 0)

CVokIconObj::~CVokIconObj() { delete[] m_pBits; }

SIZE_T CVokIconObj::BitsSize(CSize size) {
  if (size.cx <= 0 || size.cy <= 0) return 0;
  // Three bytes a pixel, each row rounded up to a multiple of four: a width of 5 gives 15, padded
  // to 16, so 5 x 2 takes 32 bytes.
  SIZE_T stride = (SIZE_T(size.cx) * 3 + 3) & ~SIZE_T(3);
  return stride * SIZE_T(size.cy);
}

// Takes ownership of pBits, which must come from new[] and must not be the array already held,
// since that one is freed first. Null empties the icon and forces the size to 0 x 0, whatever size
// was passed.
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
    // Allocated before SetIcon frees the old bits, so a failed allocation leaves this icon
    // unchanged.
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
        // Pieces of at most 1 MiB keep each length within a UINT, though n is a SIZE_T.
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
  // Only 0 x 0 means empty. A single zero, as in 0 x 5, is refused like a negative size.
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
  // The vector frees its own storage, so the bits need an array of their own that delete[] can
  // release later.
  BYTE* owned = new BYTE[n];
  std::memcpy(owned, bits.data(), n);
  SetIcon(owned, CSize(cx, cy));
}
int CVokIconObj::DrawIcon(CDC* pDC, CRect rect) {
  if (!pDC || !m_pBits) return 0;
  pDC->DrawIconBits(rect, m_pBits, BitsSize(m_Size), m_Size);
  return 1;
}

// <CVokIconObj Version="0"> <DataMember Width Height Bits/> <BaseObject/>:
// the size as 16-bit numbers and the bits in base64; an empty icon has size
// 0 x 0 and no Bits.
void CVokIconObj::SerializeXML(CVokXMLDOMDocObj* pDoc, IXMLDOMNode* pNode) {
  if (pDoc->IsStoring()) {
    IXMLDOMNodePtr icon = pDoc->CreateDOMNodeWithAttribute(pNode, u"CVokIconObj", u"Version", VokXMLVersionRecord(), 1);
    if (!icon) return;
    IXMLDOMNodePtr data = pDoc->CreateDOMNode(icon, u"DataMember", 1);
    if (!data) return;
    pDoc->SetNodeAttribute(data, u"Width", VokXMLShortRecord(static_cast<SHORT>(m_Size.cx)));
    pDoc->SetNodeAttribute(data, u"Height", VokXMLShortRecord(static_cast<SHORT>(m_Size.cy)));
    if (m_pBits) {
      SIZE_T n = BitsSize(m_Size);
      HGLOBAL h = GlobalAlloc(GMEM_FIXED, n);
      if (!h) AfxThrowMemoryException();
      std::memcpy(GlobalLock(h), m_pBits, n);
      SVokXMLDataType bits(VOKXML_TYPE_BINARY);
      bits.value.binary.hData = h;
      bits.value.binary.nBytes = static_cast<DWORD>(n);
      pDoc->SetNodeAttribute(data, u"Bits", bits);
      bits.Clear();
    }
    IXMLDOMNodePtr base = pDoc->CreateDOMNode(icon, u"BaseObject", 1);
    if (!base) return;
    CVokObject::SerializeXML(pDoc, base);
    return;
  }
  IXMLDOMNodePtr icon = pDoc->GetFirstNameMatchChildNode(pNode, u"CVokIconObj");
  // Without its element the icon stays as it was. Without DataMember below, the bits stay but the
  // base object is still read.
  if (!icon) return;
  if (IXMLDOMNodePtr data = pDoc->GetFirstNameMatchChildNode(icon, u"DataMember")) {
    SVokXMLDataType w(VOKXML_TYPE_SHORT), h(VOKXML_TYPE_SHORT), bits(VOKXML_TYPE_BINARY);
    long rw = pDoc->GetNodeAttribute(data, u"Width", w);
    long rh = pDoc->GetNodeAttribute(data, u"Height", h);
    long rb = pDoc->GetNodeAttribute(data, u"Bits", bits);
    CSize size(w.value.nShort, h.value.nShort);
    BYTE* copy = nullptr;
    bool ok = rw == VOKXML_OK && rh == VOKXML_OK;
    if (ok && size.cx == 0 && size.cy == 0) {
      ok = rb == VOKXML_MISSING;  // an empty icon has no bits
    } else if (ok) {
      // Bits of any other length than the size asks for would be read past
      // their end when the icon is drawn.
      SIZE_T n = BitsSize(size);
      // BitsSize returns 0 for a zero or negative side, so n != 0 refuses sizes such as 0 x 5. A 5
      // x 2 icon needs exactly 32 bytes.
      ok = rb == VOKXML_OK && n != 0 && bits.value.binary.nBytes == n;
      if (ok) {
        copy = new BYTE[n];
        std::memcpy(copy, GlobalLock(bits.value.binary.hData), n);
      }
    }
    // Comes after the copy is taken and before the throw, so both outcomes pass through it. When
    // ok is false, copy is still null and the throw leaves no array behind.
    bits.Clear();
    if (!ok) AfxThrowFileException(CFileException::invalidFile);
    SetIcon(copy, size);
  }
  if (IXMLDOMNodePtr base = pDoc->GetFirstNameMatchChildNode(icon, u"BaseObject")) CVokObject::SerializeXML(pDoc, base);
}
