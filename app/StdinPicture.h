// "--picture -": the picture read from standard input, kept in a temporary
// file for the run, since the picture service reads pictures from files.
#pragma once

#include <string>

class VokStdinPicture {
public:
  VokStdinPicture() = default;
  VokStdinPicture(const VokStdinPicture&) = delete;
  VokStdinPicture& operator=(const VokStdinPicture&) = delete;
  // Removes the temporary file.
  ~VokStdinPicture();
  // Reads standard input to its end into a new file under $TMPDIR (else
  // /tmp); false with `error` set when it is empty, larger than the
  // largest picture file taken (256 MiB), or cannot be read or stored.
  bool Read(std::string& error);
  // The file's path; empty before Read.
  const std::string& Path() const { return m_path; }

private:
  std::string m_path;
};
