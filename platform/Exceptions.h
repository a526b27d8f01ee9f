// The framework's exceptions. They are thrown as pointers (throw new ...)
// and whoever catches one releases it with Delete().
#pragma once

#include "platform/CString.h"
#include "platform/Object.h"

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
public:
  CException() = default;
  // Releases the exception; call it once in the handler that caught it.
  void Delete();
  // A one-line description for people (English), never empty.
  virtual CString GetErrorText() const;

  // Exceptions bypass the object allocator's fault switch, so that raising
  // CMemoryException for a failed allocation cannot itself fail.
  static void* operator new(size_t size);
  static void operator delete(void* p) noexcept;
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
public:
  CString GetErrorText() const override;
};

class CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)
public:
  CString GetErrorText() const override;
};

class CInvalidArgException : public CException {
  DECLARE_DYNAMIC(CInvalidArgException)
public:
  CString GetErrorText() const override;
};

class CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
public:
  CString GetErrorText() const override;
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
public:
  enum {
    none = 0, genericException = 1, fileNotFound = 2, badPath = 3, tooManyOpenFiles = 4,
    accessDenied = 5, invalidFile = 6, removeCurrentDir = 7, directoryFull = 8, badSeek = 9,
    hardIO = 10, sharingViolation = 11, lockViolation = 12, diskFull = 13, endOfFile = 14
  };
  explicit CFileException(int cause = none, LONG lOsError = -1, LPCWSTR fileName = nullptr);
  CString GetErrorText() const override;

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
public:
  enum {
    none = 0, genericException = 1, readOnly = 2, endOfFile = 3, writeOnly = 4,
    badIndex = 5, badClass = 6, badSchema = 7
  };
  explicit CArchiveException(int cause = none, LPCWSTR fileName = nullptr);
  CString GetErrorText() const override;

  int m_cause;
  CString m_strFileName;
};

// Each raises the exception named; none returns.
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCWSTR fileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCWSTR fileName = nullptr);

// Called by code that is not built yet: says so on stderr and aborts, so
// that nobody mistakes a missing piece for a working one.
[[noreturn]] void AfxNotBuiltYet(const char* what);
