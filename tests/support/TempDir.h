// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"

class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return m_path; }
  // The folder joined with a relative name, as an OS path and as a CString.
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  CString WFile(const std::string& name) const { return CString::FromUtf8(File(name)); }
  CString WPath() const { return CString::FromUtf8(m_path); }

private:
  std::string m_path;
};

// Writes bytes to a file (creating folders on the way); fails the test when
// it cannot.
void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);
void WriteFileText(const std::string& path, const std::string& text);
// The whole file; empty when it cannot be read.
std::vector<unsigned char> ReadFileBytes(const std::string& path);
bool PathExists(const std::string& path);
