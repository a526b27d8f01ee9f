/*
 * Make records the new folder in m_folder before it copies anything, and the destructor deletes
 * whatever m_folder names, so a copy that stops halfway is cleaned up too.
 */
#include "app/SampleCopy.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "app/LibrarySession.h"

namespace fs = std::filesystem;

VokSampleCopy::~VokSampleCopy() {
  // With an error_code, a folder that cannot be removed does not throw out of the destructor.
  std::error_code ec;
  if (!m_folder.empty()) fs::remove_all(m_folder, ec);
}

bool VokSampleCopy::Make(std::string& error) {
  const std::string sample = VokSampleLibraryFolder();
  if (sample.empty()) {
    error = "no flag library is configured (VokClient.ini, [DATA_PATH] Flag) and the built-in sample library is missing";
    return false;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vokflag-sample-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (!mkdtemp(pattern.data())) {
    error = "no folder for a copy of the sample library can be made in " + pattern.substr(0, pattern.rfind('/'));
    return false;
  }
  m_folder = pattern;
  std::error_code ec;
  // Only the library's own files: links are copied as links, so nothing
  // of the copy reaches back into the installation.
  fs::copy(sample, m_folder, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) {
    error = "the sample library " + sample + " cannot be copied: " + ec.message();
    return false;
  }
  return true;
}
