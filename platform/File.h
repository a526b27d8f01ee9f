// The framework's files: CFile over an OS file and CMemFile over memory.
//
// Failures raise CFileException (thrown as a pointer) with the cause that
// best matches the OS error, the OS error number and the file's path; Open
// alone reports failure as FALSE, filling the caller's record when given.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/Exceptions.h"
#include "platform/Object.h"

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  CFile() = default;
  // Opens at once; raises CFileException when that fails.
  CFile(LPCWSTR fileName, UINT openFlags);
  // Closes a file still open, ignoring errors (call Close to see them).
  ~CFile() override;

  // FALSE when the file cannot be opened (pError, when given, says why).
  // Only a regular file (after following links) can be opened: a folder, a
  // FIFO or a device gives accessDenied without being waited on or emptied.
  virtual BOOL Open(LPCWSTR fileName, UINT openFlags, CFileException* pError = nullptr);
  // Takes over fd, open on a regular file, as if Open had opened it under
  // fileName; the file closes it. FALSE (and fd closed) when it is not one.
  BOOL Attach(int fd, LPCWSTR fileName);
  // Up to count bytes; fewer only at the end of the file.
  virtual UINT Read(void* buffer, UINT count);
  // All count bytes, or CFileException.
  virtual void Write(const void* buffer, UINT count);
  // Puts what was written on the disk itself (not only in the OS's cache).
  virtual void Flush();
  virtual void Close();
  // Closes without raising anything, whatever state the file is in.
  virtual void Abort();
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG newLength);

  BOOL IsOpen() const { return m_fd >= 0; }
  // The path as given to Open, and its last component.
  CString GetFilePath() const { return m_strFilePath; }
  CString GetFileName() const;

protected:
  [[noreturn]] void ThrowOsError(int err) const;

private:
  int m_fd = -1;
  CString m_strFilePath;
};

// A file in memory: reads what it was given, collects what is written.
class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
public:
  CMemFile() = default;
  // A file holding a copy of the bytes, positioned at its start.
  CMemFile(const BYTE* data, SIZE_T size);
  // A file holding the bytes themselves, taken over without a copy.
  explicit CMemFile(std::vector<BYTE>&& data) noexcept : m_data(std::move(data)) {}

  BOOL Open(LPCWSTR, UINT, CFileException* pError = nullptr) override;
  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  void Flush() override {}
  void Close() override {}
  void Abort() override {}
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetPosition() const override { return m_pos; }
  ULONGLONG GetLength() const override { return m_data.size(); }
  void SetLength(ULONGLONG newLength) override;

  const std::vector<BYTE>& Bytes() const { return m_data; }

private:
  std::vector<BYTE> m_data;
  SIZE_T m_pos = 0;
};

// The CFileException cause for an OS error number.
int AfxFileCauseFromErrno(int err);
