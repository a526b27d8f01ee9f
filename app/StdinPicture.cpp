/*
 * Spools standard input into a fresh temporary file in blocks of up to 64 KiB, counting the bytes
 * on the way. The path is kept from the moment the file exists, so the destructor unlinks it after
 * a failed Read as well as a good one.
 */
#include "app/StdinPicture.h"
#include "platform/OsFileCalls.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
// Larger than any picture a frame needs; a stream that goes on and on
// (a device, a mistaken pipe) stops here instead of filling the disk.
constexpr long long kMaxPictureBytes = 256LL << 20;

}  // namespace

VokStdinPicture::~VokStdinPicture() {
  if (!m_path.empty()) ::unlink(m_path.c_str());
}

bool VokStdinPicture::Read(std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vokflag-picture-XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) {
    error = "standard input: no temporary file can be made for the picture: " + std::string(std::strerror(errno));
    return false;
  }
  m_path = path;
  long long total = 0;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // A signal that interrupts the read is no failure: the read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "standard input cannot be read: " + std::string(std::strerror(errno));
      ok = false;
      break;
    }
    if (n == 0) break;
    total += n;
    // Tested before the write, so the file never grows past the limit; exactly 268435456 bytes
    // still pass.
    if (total > kMaxPictureBytes) {
      error = "the picture on standard input is larger than 256 MiB";
      ok = false;
      break;
    }
    if (!AfxOsWriteAll(fd, buffer, size_t(n))) {
      error = "the picture on standard input cannot be stored in " + path + ": " + std::strerror(errno);
      ok = false;
      break;
    }
  }
  // A write error may surface only at close. When ok is already false, the earlier message stays.
  if (::close(fd) != 0 && ok) {
    error = "the picture on standard input cannot be stored in " + path;
    ok = false;
  }
  if (ok && total == 0) {
    error = "standard input holds no picture (it is empty)";
    ok = false;
  }
  return ok;
}
