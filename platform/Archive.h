// The framework's binary archive, byte for byte compatible with the files
// the framework itself writes (docs/formats.md, "Archive values").
//
// An archive is either storing or loading, buffers its file (4096 bytes
// unless told otherwise) and raises CArchiveException (thrown as a pointer):
//   readOnly (2)   a value written into a loading archive,
//   writeOnly (4)  a value read from a storing archive,
//   endOfFile (3)  a value or string that the file ends before,
//   badIndex (5)   an object tag naming no object or class read so far,
//   badClass (6)   a stored class that is unknown, not creatable or not the
//                  class asked for,
//   badSchema (7)  a stored class whose schema differs from the registered one.
// The file's own errors pass as CFileException.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/CString.h"
#include "platform/File.h"
#include "platform/Object.h"

// A class whose schema carries this bit reads every stored schema and lets
// Serialize ask which one it was (GetObjectSchema).
#define VERSIONABLE_SCHEMA (0x80000000u)

class CArchive {
public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  // A storing archive not closed yet writes its buffer out first, unless
  // made with bNoFlushOnDelete; errors are swallowed here, so call Close to
  // see them.
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  CFile* GetFile() const { return m_pFile; }

  // Raw bytes. Read gives fewer than asked only at the end of the file.
  UINT Read(void* lpBuf, UINT nMax);
  // Loading: how many bytes are still to come (what the buffer holds and
  // what the file has after its position), so that a length read from the
  // data can be checked before memory is taken for it; the largest value
  // when the file cannot tell.
  ULONGLONG GetBytesLeft() const;
  // Loading: the bytes read ahead and not yet taken, which a Read gets
  // without asking the file (no system call).
  ULONGLONG GetBytesBuffered() const { return m_max - m_cur; }
  void Write(const void* lpBuf, UINT nMax);
  // Storing: hands the buffer to the file (not to the disk: see CFile::Flush).
  void Flush();
  // Flushes a storing archive and detaches from the file; the file stays open.
  void Close();
  // Detaches without writing anything.
  void Abort();

  CArchive& operator<<(BYTE by);
  CArchive& operator<<(WORD w);
  CArchive& operator<<(SHORT w) { return *this << static_cast<WORD>(w); }
  CArchive& operator<<(WCHAR ch) { return *this << static_cast<WORD>(ch); }
  CArchive& operator<<(LONG l) { return *this << static_cast<DWORD>(l); }
  CArchive& operator<<(DWORD dw);
  CArchive& operator<<(LONGLONG q) { return *this << static_cast<ULONGLONG>(q); }
  CArchive& operator<<(ULONGLONG q);
  CArchive& operator<<(float f);
  CArchive& operator<<(double d);
  CArchive& operator<<(const CObject* pOb) { WriteObject(pOb); return *this; }

  CArchive& operator>>(BYTE& by);
  CArchive& operator>>(WORD& w);
  CArchive& operator>>(SHORT& w);
  CArchive& operator>>(WCHAR& ch);
  CArchive& operator>>(LONG& l);
  CArchive& operator>>(DWORD& dw);
  CArchive& operator>>(LONGLONG& q);
  CArchive& operator>>(ULONGLONG& q);
  CArchive& operator>>(float& f);
  CArchive& operator>>(double& d);
  CArchive& operator>>(CObject*& pOb) { pOb = ReadObject(nullptr); return *this; }

  // The object form: a tag for null, for a class met for the first time
  // (followed by the class record), for a class met before, or for an object
  // met before; a new object is followed by its Serialize.
  void WriteObject(const CObject* pOb);
  // Reads one object, creating it from its stored class when it is stored
  // in full; null for the null tag. pClassRefRequested, when not null, is
  // the class the object must be or derive from. An object whose Serialize
  // fails is destroyed before the exception passes on.
  CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
  // As ReadObject, for owners: the object must be stored in full here; a
  // reference to one read before (which another owner holds) is badIndex.
  CObject* ReadNewObject(const CRuntimeClass* pClassRefRequested);
  void WriteClass(const CRuntimeClass* pClassRef);
  // The class of a class tag. For an object tag the index goes to *pObTag
  // and the result is null (badIndex when pObTag is null).
  CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                           DWORD* pObTag = nullptr);

  // Element counts: 16 bits below FFFF, else FFFF and 32 bits (then 64).
  void WriteCount(DWORD_PTR dwCount);
  DWORD_PTR ReadCount();

  // The schema stored with the object being read (see VERSIONABLE_SCHEMA).
  UINT GetObjectSchema();
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

  CString m_strFileName;
  // Loading: how many one-byte strings held bytes that are not valid in the
  // code page (each such byte read as U+FFFD). Writing those strings back
  // would lose their text for good.
  UINT m_nUndecodedStrings = 0;

  // How deeply objects may nest inside objects being read; deeper input is
  // refused (badIndex) instead of exhausting the stack.
  static constexpr int kMaxObjectDepth = 64;

private:
  void CheckLoading() const;
  void CheckStoring() const;
  // Makes at least nBytes readable in the buffer, or raises endOfFile.
  void FillBuffer(UINT nBytes);
  void WriteBytes(const void* p, UINT n);
  void ReadBytes(void* p, UINT n);
  CObject* ReadObjectImpl(const CRuntimeClass* pClassRefRequested, bool requireNew);
  void CheckCount() const;

  CFile* m_pFile;
  UINT m_nMode;
  std::vector<BYTE> m_buf;
  SIZE_T m_cur = 0;   // next byte to read or write
  SIZE_T m_max = 0;   // loading: end of valid bytes
  bool m_closed = false;
  UINT m_nObjectSchema = 0xFFFFFFFFu;
  int m_depth = 0;

  // Storing: what has an index already. Loading: every index read so far,
  // each a class or an object (index 0 is null).
  DWORD m_nMapCount = 1;
  std::unordered_map<const void*, DWORD> m_storeClasses, m_storeObjects;
  struct LoadSlot {
    const CRuntimeClass* pClass;
    CObject* pObject;
    UINT nSchema;
  };
  std::vector<LoadSlot> m_load;
};

// The string length prefix. A Unicode string starts with FF FE FF; then the
// count as one byte below FF, else FF and 16 bits below FFFE, else FF FF FF
// and 32 bits (then 64). One-byte strings have no marker.
void AfxWriteStringLength(CArchive& ar, UINT_PTR nLength, BOOL bUnicode);
// The count; nCharSize is 1 or 2, the width of the characters that follow.
UINT_PTR AfxReadStringLength(CArchive& ar, int& nCharSize);

// Strings are written in the Unicode form; both forms are read, one-byte
// characters converted from the configured code page (CodePage.h).
CArchive& operator<<(CArchive& ar, const CString& str);
CArchive& operator>>(CArchive& ar, CString& str);
