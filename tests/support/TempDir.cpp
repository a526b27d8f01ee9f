/*
 * Makes and removes a uniquely named folder under the system's temporary directory, and moves
 * whole files in binary mode, text included, so that bytes on disk match those in memory.
 */
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vokflag-test-XXXXXX").string();
  // mkdtemp fills in the X's in place, so it needs a writable, null-terminated copy, from which
  // the final path is then read.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) ADD_FAILURE() << "cannot make a temporary folder";
  m_path = buf.data();
}

TempDir::~TempDir() {
  // The overload with an error code reports failure without throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  // A failed assertion returns from this function alone; the calling test carries on.
  ASSERT_TRUE(f) << "cannot write " << path;
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteFileText(const std::string& path, const std::string& text) {
  WriteFileBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return {};
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool PathExists(const std::string& path) { return std::filesystem::exists(path); }
