// A private copy of the built-in sample library, for a dialog that shows
// the sample library but may not change it (doc edit without a library):
// whatever the dialog adds, deletes or renames lands in the copy, which is
// removed with this object.
#pragma once

#include <string>

class VokSampleCopy {
public:
  VokSampleCopy() = default;
  VokSampleCopy(const VokSampleCopy&) = delete;
  VokSampleCopy& operator=(const VokSampleCopy&) = delete;
  // Removes the copy.
  ~VokSampleCopy();
  // Copies the sample library into a new folder under the temporary folder
  // ($TMPDIR, else /tmp); false with `error` set when the sample library is
  // missing or cannot be copied.
  bool Make(std::string& error);
  const std::string& Folder() const { return m_folder; }

private:
  std::string m_folder;
};
