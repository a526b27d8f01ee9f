#include "platform/Exceptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/LastError.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

void CException::Delete() { delete this; }
// Memory comes straight from the global heap, and the matching operator delete must return it
// there, because Delete ends in that operator.
void* CException::operator new(size_t size) { return ::operator new(size); }
void CException::operator delete(void* p) noexcept { ::operator delete(p); }
// Fallback text for a type derived from CException that does not override this.
CString CException::GetErrorText() const { return u"An unexpected error occurred."; }
CString CMemoryException::GetErrorText() const { return u"Out of memory."; }
CString CNotSupportedException::GetErrorText() const { return u"The operation is not supported."; }
CString CInvalidArgException::GetErrorText() const { return u"An invalid argument was given."; }
CString CUserException::GetErrorText() const { return u"The operation was stopped."; }

CFileException::CFileException(int cause, LONG lOsError, LPCWSTR fileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(fileName) {}

// Picks a sentence by cause, refines it by OS error, then puts the file name in front. Cause 5
// with EISDIR for "docs" gives "docs: it is a folder, not a file".
CString CFileException::GetErrorText() const {
  static const char16_t* const kText[] = {
      u"no error", u"an unspecified error", u"the file was not found", u"the path is not valid",
      u"too many files are open", u"access is denied", u"the file is not valid",
      u"the current folder cannot be removed", u"the folder is full", u"the file position is not valid",
      u"a hardware input or output error", u"a sharing violation", u"a lock violation", u"the disk is full",
      u"the end of the file was reached"};
  // The table must keep the order of the enum and end at endOfFile (14); a cause outside 0 to 14
  // gets the general text instead of reading past the table.
  CString text = (m_cause >= 0 && m_cause <= endOfFile) ? CString(kText[m_cause]) : CString(u"an unknown file error");
  // Files refused for what they are rather than for a permission.
  if (m_cause == accessDenied && m_lOsError == EISDIR) text = u"it is a folder, not a file";
  if (m_cause == accessDenied && m_lOsError == ENXIO) text = u"it is not a regular file";
  if (!m_strFileName.IsEmpty()) text = m_strFileName + u": " + text;
  return text;
}

CArchiveException::CArchiveException(int cause, LPCWSTR fileName) : m_cause(cause), m_strFileName(fileName) {}

CString CArchiveException::GetErrorText() const {
  static const char16_t* const kText[] = {
      u"no error", u"an unspecified archive error", u"the archive cannot be written while loading",
      u"the data ends too early", u"the archive cannot be read while storing", u"an object index is out of range",
      u"an unknown class is stored", u"a stored class has another schema"};
  // Same rule as for files: eight entries for causes 0 to badSchema (7), in enum order.
  CString text = (m_cause >= 0 && m_cause <= badSchema) ? CString(kText[m_cause]) : CString(u"an unknown archive error");
  if (!m_strFileName.IsEmpty()) text = m_strFileName + u": " + text;
  return text;
}

void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AfxThrowUserException() { throw new CUserException; }
void AfxThrowFileException(int cause, LONG lOsError, LPCWSTR fileName) {
  // The system's file calls leave their reason behind as well, for callers
  // that only learn "it failed" from a result further up.
  if (lOsError) SetLastError(AfxErrorFromErrno(int(lOsError)));
  throw new CFileException(cause, lOsError, fileName);
}
void AfxThrowArchiveException(int cause, LPCWSTR fileName) { throw new CArchiveException(cause, fileName); }

void AfxNotBuiltYet(const char* what) {
  std::fprintf(stderr, "vokflag: %s is not built yet\n", what);
  // Flushed before the abort, which need not write out buffered output.
  std::fflush(stderr);
  std::abort();
}
