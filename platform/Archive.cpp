#include "platform/Archive.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"

namespace {
// The object tags of the framework's format.
constexpr WORD wNullTag = 0x0000;
constexpr WORD wNewClassTag = 0xFFFF;
// The high bit tells a class index from an object index: class 5 is stored as 0x8005, object 5 as
// 0x0005.
constexpr WORD wClassTag = 0x8000;
// Says that a 32-bit tag follows, so the short form ends at index 0x7FFE.
constexpr WORD wBigObjectTag = 0x7FFF;
constexpr DWORD dwBigClassTag = 0x80000000u;
// CheckCount refuses a new index from here on, which keeps indexes clear of the class bit above.
constexpr DWORD nMaxMapCount = 0x3FFFFFFEu;
// A stored class name is at most this long, as in the framework.
constexpr WORD kMaxClassName = 63;
// Strings are read in pieces of this size, so that a damaged length never
// makes the archive allocate more than the file really holds.
constexpr SIZE_T kStringChunk = 64 * 1024;

// Shifting instead of copying makes the result independent of the machine's byte order: the WORD
// 0x1234 becomes 34 12.
template <typename T>
void PutLE(BYTE* p, T v) {
  for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<BYTE>(static_cast<ULONGLONG>(v) >> (8 * i));
}
template <typename T>
T GetLE(const BYTE* p) {
  ULONGLONG v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<ULONGLONG>(p[i]) << (8 * i);
  return static_cast<T>(v);
}
}  // namespace

// The buffer has at least 128 bytes even for a zero or negative nBufSize, because FillBuffer must
// be able to hold a whole 8-byte value. The caller's own buffer, the last argument, is not used.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*)
    : m_pFile(pFile), m_nMode(nMode), m_buf(static_cast<SIZE_T>(std::max(nBufSize, 128))) {
  if (pFile) m_strFileName = pFile->GetFilePath();
  // Slot 0 stands for null, so that a stored index is also the position in m_load; m_nMapCount
  // starts at 1 to match.
  m_load.push_back(LoadSlot{nullptr, nullptr, 0});
}

CArchive::~CArchive() {
  if (m_closed) return;
  if (IsStoring() && !(m_nMode & bNoFlushOnDelete)) {
    try {
      Flush();
    } catch (CException* e) {
      // The exception must not leave a destructor, which would end the program, so it is freed
      // here.
      e->Delete();
    }
  }
  Abort();
}

void CArchive::CheckLoading() const {
  if (!IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
}

void CArchive::CheckStoring() const {
  if (!IsStoring()) AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
}

void CArchive::Flush() {
  if (!IsStoring() || m_closed || m_cur == 0) return;
  SIZE_T n = m_cur;
  // The cursor goes back before the write: if Write throws, a later Flush, such as the
  // destructor's, does not send the same bytes twice.
  m_cur = 0;
  m_pFile->Write(m_buf.data(), static_cast<UINT>(n));
}

void CArchive::Close() {
  if (m_closed) return;
  // If this throws, the archive stays attached but its buffer is already empty. For a loading
  // archive nothing happens here, and the file may stand beyond the last value taken, since the
  // buffer reads ahead.
  Flush();
  m_closed = true;
  m_pFile = nullptr;
}

void CArchive::Abort() {
  m_closed = true;
  m_pFile = nullptr;
}

void CArchive::WriteBytes(const void* p, UINT n) {
  const BYTE* src = static_cast<const BYTE*>(p);
  while (n > 0) {
    // A full buffer is written only when more bytes are waiting. With 4096 bytes and an empty
    // start, 10000 bytes cause two flushes and leave 1808 in the buffer.
    if (m_cur == m_buf.size()) Flush();
    SIZE_T take = std::min<SIZE_T>(n, m_buf.size() - m_cur);
    std::memcpy(m_buf.data() + m_cur, src, take);
    m_cur += take;
    src += take;
    n -= static_cast<UINT>(take);
  }
}

// nBytes must not exceed the buffer size; ReadBytes is called here with 1, 2, 4 or 8.
void CArchive::FillBuffer(UINT nBytes) {
  if (m_closed || !m_pFile) AfxThrowArchiveException(CArchiveException::endOfFile);
  // Keep what is left, then read until enough has arrived or the file ends.
  SIZE_T left = m_max - m_cur;
  // The two ranges can overlap, hence memmove.
  std::memmove(m_buf.data(), m_buf.data() + m_cur, left);
  m_cur = 0;
  m_max = left;
  while (m_max < nBytes) {
    UINT got = m_pFile->Read(m_buf.data() + m_max, static_cast<UINT>(m_buf.size() - m_max));
    // A short read is not yet the end, only a read of nothing is. The bytes gathered so far stay
    // in the buffer.
    if (got == 0) AfxThrowArchiveException(CArchiveException::endOfFile);
    m_max += got;
  }
}

void CArchive::ReadBytes(void* p, UINT n) {
  if (m_max - m_cur < n) FillBuffer(n);
  std::memcpy(p, m_buf.data() + m_cur, n);
  m_cur += n;
}

// Uses up the buffer before touching the file, so the bytes keep their order. Unlike ReadBytes it
// reports the end of the data by a short count, not by an exception.
UINT CArchive::Read(void* lpBuf, UINT nMax) {
  CheckLoading();
  BYTE* dst = static_cast<BYTE*>(lpBuf);
  UINT done = 0;
  while (done < nMax) {
    if (m_cur == m_max) {
      if (m_closed || !m_pFile) break;
      // Large reads go straight to the file; small ones through the buffer.
      if (nMax - done >= m_buf.size()) {
        // The buffer is empty at this point, so going round it skips nothing. One read settles the
        // request, and its count is returned even if short.
        UINT got = m_pFile->Read(dst + done, nMax - done);
        done += got;
        break;
      }
      m_cur = m_max = 0;
      UINT got = m_pFile->Read(m_buf.data(), static_cast<UINT>(m_buf.size()));
      if (got == 0) break;
      m_max = got;
    }
    SIZE_T take = std::min<SIZE_T>(nMax - done, m_max - m_cur);
    std::memcpy(dst + done, m_buf.data() + m_cur, take);
    m_cur += take;
    done += static_cast<UINT>(take);
  }
  return done;
}

ULONGLONG CArchive::GetBytesLeft() const {
  const ULONGLONG buffered = m_max - m_cur;
  if (m_closed || !m_pFile) return buffered;
  try {
    // The file's position is already past the buffered bytes, so the two parts do not overlap: 100
    // buffered, length 5000 and position 4096 give 100 + 904 = 1004.
    ULONGLONG length = m_pFile->GetLength(), position = m_pFile->GetPosition();
    return buffered + (length > position ? length - position : 0);
  } catch (CException* e) {
    e->Delete();
    // The string reader tests for exactly this value and then takes memory piece by piece.
    return ~ULONGLONG(0);
  }
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  CheckStoring();
  WriteBytes(lpBuf, nMax);
}

CArchive& CArchive::operator<<(BYTE by) {
  CheckStoring();
  WriteBytes(&by, 1);
  return *this;
}

CArchive& CArchive::operator<<(WORD w) {
  CheckStoring();
  BYTE b[2];
  PutLE(b, w);
  WriteBytes(b, 2);
  return *this;
}

CArchive& CArchive::operator<<(DWORD dw) {
  CheckStoring();
  BYTE b[4];
  PutLE(b, dw);
  WriteBytes(b, 4);
  return *this;
}

CArchive& CArchive::operator<<(ULONGLONG q) {
  CheckStoring();
  BYTE b[8];
  PutLE(b, q);
  WriteBytes(b, 8);
  return *this;
}

// The bit pattern travels as an integer, so a float gets the same byte order as a DWORD and comes
// back bit for bit.
CArchive& CArchive::operator<<(float f) {
  DWORD bits;
  std::memcpy(&bits, &f, 4);
  return *this << bits;
}

CArchive& CArchive::operator<<(double d) {
  ULONGLONG bits;
  std::memcpy(&bits, &d, 8);
  return *this << bits;
}

CArchive& CArchive::operator>>(BYTE& by) {
  CheckLoading();
  ReadBytes(&by, 1);
  return *this;
}

CArchive& CArchive::operator>>(WORD& w) {
  CheckLoading();
  BYTE b[2];
  ReadBytes(b, 2);
  w = GetLE<WORD>(b);
  return *this;
}

// Signed values go through the unsigned type of the same width: -2 is stored as 0xFFFE and read
// back as -2.
CArchive& CArchive::operator>>(SHORT& w) {
  WORD v;
  *this >> v;
  w = static_cast<SHORT>(v);
  return *this;
}

CArchive& CArchive::operator>>(WCHAR& ch) {
  WORD v;
  *this >> v;
  ch = static_cast<WCHAR>(v);
  return *this;
}

CArchive& CArchive::operator>>(DWORD& dw) {
  CheckLoading();
  BYTE b[4];
  ReadBytes(b, 4);
  dw = GetLE<DWORD>(b);
  return *this;
}

CArchive& CArchive::operator>>(LONG& l) {
  DWORD v;
  *this >> v;
  l = static_cast<LONG>(v);
  return *this;
}

CArchive& CArchive::operator>>(ULONGLONG& q) {
  CheckLoading();
  BYTE b[8];
  ReadBytes(b, 8);
  q = GetLE<ULONGLONG>(b);
  return *this;
}

CArchive& CArchive::operator>>(LONGLONG& q) {
  ULONGLONG v;
  *this >> v;
  q = static_cast<LONGLONG>(v);
  return *this;
}

CArchive& CArchive::operator>>(float& f) {
  DWORD bits;
  *this >> bits;
  std::memcpy(&f, &bits, 4);
  return *this;
}

CArchive& CArchive::operator>>(double& d) {
  ULONGLONG bits;
  *this >> bits;
  std::memcpy(&d, &bits, 8);
  return *this;
}

// Each width gives up its top value as the sign that a wider one follows: 65534 takes 2 bytes,
// while 65535 takes 6, FFFF and then the count in 32 bits.
void CArchive::WriteCount(DWORD_PTR dwCount) {
  if (dwCount < 0xFFFF) {
    *this << static_cast<WORD>(dwCount);
    return;
  }
  *this << static_cast<WORD>(0xFFFF);
  if (dwCount < 0xFFFFFFFFu) {
    *this << static_cast<DWORD>(dwCount);
    return;
  }
  *this << static_cast<DWORD>(0xFFFFFFFFu);
  *this << static_cast<ULONGLONG>(dwCount);
}

DWORD_PTR CArchive::ReadCount() {
  WORD w;
  *this >> w;
  if (w != 0xFFFF) return w;
  DWORD dw;
  *this >> dw;
  if (dw != 0xFFFFFFFFu) return dw;
  ULONGLONG q;
  *this >> q;
  return q;
}

UINT CArchive::GetObjectSchema() {
  UINT n = m_nObjectSchema;
  // Serialize must keep the value if it needs it twice, since the next call gives 0xFFFFFFFF.
  m_nObjectSchema = 0xFFFFFFFFu;  // the framework gives it out once per object
  return n;
}

void CArchive::CheckCount() const {
  if (m_nMapCount >= nMaxMapCount) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  CheckStoring();
  if (!pClassRef || pClassRef->m_wSchema == 0xFFFF) AfxThrowNotSupportedException();
  // A class is known by the address of its CRuntimeClass, not by its name.
  auto it = m_storeClasses.find(pClassRef);
  if (it != m_storeClasses.end()) {
    DWORD idx = it->second;
    if (idx < wBigObjectTag) {
      *this << static_cast<WORD>(wClassTag | idx);
    } else {
      *this << wBigObjectTag;
      *this << static_cast<DWORD>(dwBigClassTag | idx);
    }
    return;
  }
  CheckCount();
  // The record is the tag, the schema, the name's length and the name without a terminator. The
  // schema is cut to 16 bits, which drops the versionable bit: 0x80000003 is stored as 3.
  size_t len = std::strlen(pClassRef->m_lpszClassName);
  *this << wNewClassTag;
  *this << static_cast<WORD>(pClassRef->m_wSchema);
  *this << static_cast<WORD>(len);
  WriteBytes(pClassRef->m_lpszClassName, static_cast<UINT>(len));
  m_storeClasses.emplace(pClassRef, m_nMapCount++);
}

void CArchive::WriteObject(const CObject* pOb) {
  CheckStoring();
  if (!pOb) {
    *this << wNullTag;
    return;
  }
  // Objects are known by address, so an object written once must stay alive until the archive is
  // done; another one created later at the same address would be stored as a reference to the
  // first.
  auto it = m_storeObjects.find(pOb);
  if (it != m_storeObjects.end()) {
    DWORD idx = it->second;
    if (idx < wBigObjectTag) {
      *this << static_cast<WORD>(idx);
    } else {
      *this << wBigObjectTag;
      *this << idx;
    }
    return;
  }
  // The class takes its index before the object. In a new archive the first object gives its class
  // index 1 and itself index 2; a second object of that class then starts with tag 0x8001.
  WriteClass(pOb->GetRuntimeClass());
  CheckCount();
  // The index must exist before Serialize runs: an object that reaches itself through its members
  // is then stored as a reference instead of recursing without end.
  m_storeObjects.emplace(pOb, m_nMapCount++);
  const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  CheckLoading();
  WORD wTag;
  *this >> wTag;
  DWORD obTag;
  if (wTag == wBigObjectTag) {
    *this >> obTag;
  } else {
    // Moves bit 15 up to bit 31 and keeps the low 15 bits, so 0x8005 becomes 0x80000005 and both
    // tag forms can be tested alike.
    obTag = (static_cast<DWORD>(wTag & wClassTag) << 16) | (wTag & ~wClassTag);
  }
  if (!(obTag & dwBigClassTag)) {
    if (!pObTag) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    *pObTag = obTag;
    return nullptr;
  }

  const CRuntimeClass* pClassRef;
  UINT nSchema;
  // The test uses the 16-bit tag, because widening has turned 0xFFFF into 0x80007FFF, which looks
  // like class index 0x7FFF.
  if (wTag == wNewClassTag) {
    WORD schema, nameLen;
    *this >> schema >> nameLen;
    char name[kMaxClassName + 1];
    // The length is checked before the read so that the name and its terminator fit the array. A
    // name cut off by the end of the file is also badClass.
    if (nameLen > kMaxClassName || Read(name, nameLen) != nameLen)
      AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    name[nameLen] = '\0';
    pClassRef = CRuntimeClass::FromName(name);
    if (!pClassRef || pClassRef->m_wSchema == 0xFFFF)
      AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    nSchema = schema;
    // A class without the versionable bit accepts only its own schema number; one with it takes
    // any and leaves the difference to Serialize.
    if (!(pClassRef->m_wSchema & VERSIONABLE_SCHEMA) && pClassRef->m_wSchema != nSchema)
      AfxThrowArchiveException(CArchiveException::badSchema, m_strFileName);
    CheckCount();
    // The slot and the count grow together, matching the index WriteClass gave out after its
    // record.
    m_load.push_back(LoadSlot{pClassRef, nullptr, nSchema});
    ++m_nMapCount;
  } else {
    DWORD idx = obTag & ~dwBigClassTag;
    // Index 0 is null, and a slot that holds an object is no class.
    if (idx == 0 || idx >= m_load.size() || !m_load[idx].pClass)
      AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    pClassRef = m_load[idx].pClass;
    nSchema = m_load[idx].nSchema;
  }
  if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested))
    AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
  if (pSchema) *pSchema = nSchema;
  return const_cast<CRuntimeClass*>(pClassRef);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  return ReadObjectImpl(pClassRefRequested, false);
}

CObject* CArchive::ReadNewObject(const CRuntimeClass* pClassRefRequested) {
  return ReadObjectImpl(pClassRefRequested, true);
}

CObject* CArchive::ReadObjectImpl(const CRuntimeClass* pClassRefRequested, bool requireNew) {
  CheckLoading();
  UINT nSchema = 0;
  DWORD obTag = 0;
  CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
  if (!pClassRef) {
    // The null tag is accepted even when requireNew is set.
    if (obTag == 0) return nullptr;
    // Only an index that names an object read before is an object tag.
    if (obTag >= m_load.size() || !m_load[obTag].pObject || requireNew)
      AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    // The same pointer is handed out again, so the caller shares this object with whoever received
    // it first.
    CObject* pOb = m_load[obTag].pObject;
    if (pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
      AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    return pOb;
  }

  if (!pClassRef->m_pfnCreateObject) AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
  // Checked before the object is created, so there is nothing to clean up.
  if (m_depth >= kMaxObjectDepth) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
  CheckCount();
  CObject* pOb = pClassRef->CreateObject();
  if (!pOb) AfxThrowMemoryException();
  // The position is kept rather than a reference, because nested reads can make the vector move
  // its slots.
  SIZE_T slot = m_load.size();
  try {
    // Entered before Serialize, as in WriteObject, so the object's own contents can refer back to
    // it and nested objects get the following indexes.
    m_load.push_back(LoadSlot{nullptr, pOb, 0});
  } catch (...) {
    delete pOb;
    AfxThrowMemoryException();
  }
  ++m_nMapCount;
  // Nested objects set their own schema, so the outer value is put back on both ways out.
  UINT nSchemaSave = m_nObjectSchema;
  m_nObjectSchema = nSchema;
  ++m_depth;
  try {
    pOb->Serialize(*this);
  } catch (...) {
    // Nobody has the half-read object yet, so it goes here; its index is
    // forgotten so that no later tag reaches it.
    --m_depth;
    m_nObjectSchema = nSchemaSave;
    m_load[slot].pObject = nullptr;
    delete pOb;
    throw;
  }
  --m_depth;
  m_nObjectSchema = nSchemaSave;
  return pOb;
}

CObject* AfxReadObjectOfClass(CArchive& ar, const CRuntimeClass* pClass) { return ar.ReadObject(pClass); }

// The length counts characters. An empty Unicode string is FF FE FF 00; one of 300 characters
// starts FF FE FF FF 2C 01.
void AfxWriteStringLength(CArchive& ar, UINT_PTR nLength, BOOL bUnicode) {
  if (bUnicode) {
    ar << static_cast<BYTE>(0xFF);
    ar << static_cast<WORD>(0xFFFE);
  }
  if (nLength < 0xFF) {
    ar << static_cast<BYTE>(nLength);
    return;
  }
  ar << static_cast<BYTE>(0xFF);
  // FFFE cannot be a 16-bit count: it is the Unicode marker.
  if (nLength < 0xFFFE) {
    ar << static_cast<WORD>(nLength);
    return;
  }
  ar << static_cast<WORD>(0xFFFF);
  if (nLength < 0xFFFFFFFFu) {
    ar << static_cast<DWORD>(nLength);
    return;
  }
  ar << static_cast<DWORD>(0xFFFFFFFFu);
  ar << static_cast<ULONGLONG>(nLength);
}

// The result counts characters, so with nCharSize 2 twice as many bytes follow. After the Unicode
// marker the count starts afresh with its one-byte form.
UINT_PTR AfxReadStringLength(CArchive& ar, int& nCharSize) {
  nCharSize = 1;
  BYTE b;
  ar >> b;
  if (b < 0xFF) return b;
  WORD w;
  ar >> w;
  if (w == 0xFFFE) {
    nCharSize = 2;
    ar >> b;
    if (b < 0xFF) return b;
    ar >> w;
  }
  if (w < 0xFFFF) return w;
  DWORD dw;
  ar >> dw;
  if (dw < 0xFFFFFFFFu) return dw;
  ULONGLONG q;
  ar >> q;
  return q;
}

CArchive& operator<<(CArchive& ar, const CString& str) {
  UINT_PTR n = static_cast<UINT_PTR>(str.GetLength());
  AfxWriteStringLength(ar, n, TRUE);
  // Characters go out as UTF-16LE whatever the machine's byte order.
  BYTE chunk[4096];
  const WCHAR* p = str.GetString();
  UINT_PTR done = 0;
  while (done < n) {
    // The chunk holds 2048 characters, so 5000 go out as 2048, 2048 and 904.
    UINT take = static_cast<UINT>(std::min<UINT_PTR>(n - done, sizeof chunk / 2));
    for (UINT i = 0; i < take; ++i) {
      chunk[2 * i] = static_cast<BYTE>(p[done + i] & 0xFF);
      chunk[2 * i + 1] = static_cast<BYTE>(p[done + i] >> 8);
    }
    ar.Write(chunk, take * 2);
    done += take;
  }
  return ar;
}

CArchive& operator>>(CArchive& ar, CString& str) {
  int width = 1;
  UINT_PTR n = AfxReadStringLength(ar, width);
  if (width == 2 && n > (~UINT_PTR(0)) / 2) AfxThrowArchiveException(CArchiveException::endOfFile);
  const ULONGLONG total = width == 2 ? ULONGLONG(n) * 2 : ULONGLONG(n);
  // A count beyond the end of the data is refused before memory is taken
  // for it; otherwise the characters are read once, into the string that
  // keeps them.
  // Most strings lie within the bytes read ahead; only a longer one asks
  // the file how much it has left (two system calls a string would make a
  // large index slow to read).
  const ULONGLONG left = total <= ar.GetBytesBuffered() ? ar.GetBytesBuffered() : ar.GetBytesLeft();
  if (total > left) AfxThrowArchiveException(CArchiveException::endOfFile);
  const bool known = left != ~ULONGLONG(0);
  auto readInto = [&ar, known](BYTE* dst, ULONGLONG count) {
    for (ULONGLONG done = 0; done < count;) {
      UINT take = static_cast<UINT>(std::min<ULONGLONG>(count - done, known ? ULONGLONG(1) << 30 : kStringChunk));
      if (ar.Read(dst + done, take) != take) AfxThrowArchiveException(CArchiveException::endOfFile);
      done += take;
    }
  };
  if (width == 1) {
    std::string bytes;
    if (known) {
      bytes.resize(static_cast<SIZE_T>(total));
      readInto(reinterpret_cast<BYTE*>(bytes.data()), total);
    } else {
      // From a file that cannot tell its length, the bytes are gathered as
      // they arrive: a length beyond the end runs out of data long before
      // it could exhaust memory.
      while (bytes.size() < total) {
        SIZE_T take = static_cast<SIZE_T>(std::min<ULONGLONG>(total - bytes.size(), kStringChunk));
        SIZE_T at = bytes.size();
        bytes.resize(at + take);
        readInto(reinterpret_cast<BYTE*>(bytes.data() + at), take);
      }
    }
    bool lossy = false;
    str = AfxWideFromCodePage(bytes, &lossy);
    if (lossy) ++ar.m_nUndecodedStrings;
    return ar;
  }
  std::u16string wide;
  if (known) {
    wide.resize(static_cast<SIZE_T>(n));
    readInto(reinterpret_cast<BYTE*>(wide.data()), total);
  } else {
    while (wide.size() < n) {
      SIZE_T take = static_cast<SIZE_T>(std::min<ULONGLONG>(n - wide.size(), kStringChunk / 2));
      SIZE_T at = wide.size();
      wide.resize(at + take);
      readInto(reinterpret_cast<BYTE*>(wide.data() + at), ULONGLONG(take) * 2);
    }
  }
  // The characters are stored least significant byte first.
  if constexpr (std::endian::native == std::endian::big)
    for (char16_t& c : wide) c = static_cast<char16_t>((c >> 8) | (c << 8));
  str = CString(std::move(wide));
  return ar;
}
