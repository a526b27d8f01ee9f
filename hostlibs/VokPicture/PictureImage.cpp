/*
 * Holds the pixel buffer that the decoders fill, the size limits they check first, and the way
 * from a file name to a decoded picture. ReadWholeFile loads a regular file into memory, and
 * DecodePicture picks the decoder by the leading bytes and passes them on. A decoder checks the
 * declared size, then calls Picture::Allocate, which checks it again before taking memory. The
 * pixel limit is the one state shared between calls. Failures come back as a PictureStatus.
 */
#include "hostlibs/VokPicture/PictureImage.h"
#include "hostlibs/VokPicture/PictureFormats.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/FileSystem.h"
#include "platform/GlobalMemory.h"
#include "platform/OsFileCalls.h"

namespace vokpic {

namespace {
std::atomic<int64_t> g_pixelLimit{kMaxPixels};
}

int64_t PixelLimit() { return g_pixelLimit.load(std::memory_order_relaxed); }

void SetPixelLimitForTesting(int64_t limit) {
  // Zero, a negative number or anything from kMaxPixels up restores kMaxPixels, so the limit can
  // be lowered but never raised.
  g_pixelLimit.store(limit > 0 && limit < kMaxPixels ? limit : kMaxPixels, std::memory_order_relaxed);
}

bool SizeAllowed(int64_t width, int64_t height) {
  // The order matters: both sides are known to be positive and at most kMaxSide before they are
  // multiplied.
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= PixelLimit();
}

// Sorts a refusal: a side of zero or less means damaged data, anything else is too large.
PictureStatus CheckSize(int64_t width, int64_t height) {
  if (SizeAllowed(width, height)) return PictureStatus();
  const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
  if (width <= 0 || height <= 0) return Fail(PictureError::Damaged, "a picture of " + size);
  return Fail(PictureError::TooLarge, "a picture of " + size);
}

PictureStatus CheckSizeForBytes(int64_t width, int64_t height, size_t fileBytes) {
  if (PictureStatus s = CheckSize(width, height); !s.Ok()) return s;
  const int64_t pixels = width * height;
  // Up to kFreePixels the file's length does not matter; above that, each byte of the file pays
  // for at most kPixelsPerByte pixels, so a few bytes cannot claim a huge buffer.
  if (pixels <= kFreePixels || uint64_t(pixels) <= uint64_t(kPixelsPerByte) * fileBytes) return PictureStatus();
  return Fail(PictureError::TooLarge, "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                                          " pixels from " + std::to_string(fileBytes) + " bytes");
}

// Takes over the other picture's buffer and leaves it empty, so only one of them frees it. Without
// the self-check, Reset would free the very pixels being moved.
Picture& Picture::operator=(Picture&& other) noexcept {
  if (this != &other) {
    Reset();
    m_pixels = other.m_pixels;
    m_width = other.m_width;
    m_height = other.m_height;
    m_global = other.m_global;
    opaque = other.opaque;
    other.m_pixels = nullptr;
    other.m_width = other.m_height = 0;
    other.opaque = false;
  }
  return *this;
}

// The old pixels go first, so a failed call leaves the picture empty. The new ones are not
// cleared: a decoder that may skip pixels has to zero them itself.
bool Picture::Allocate(int width, int height, bool globalBlock) {
  Reset();
  if (!SizeAllowed(width, height)) return false;
  const size_t bytes = size_t(width) * size_t(height) * 4;
  void* p = globalBlock ? GlobalAlloc(GMEM_FIXED, bytes) : std::malloc(bytes);
  if (!p) return false;
  m_pixels = static_cast<uint32_t*>(p);
  m_width = width;
  m_height = height;
  m_global = globalBlock;
  opaque = false;
  return true;
}

void Picture::Reset() {
  if (m_pixels) {
    // The block must go back to the allocator it came from, which m_global remembers.
    if (m_global)
      GlobalFree(m_pixels);
    else
      std::free(m_pixels);
  }
  m_pixels = nullptr;
  m_width = m_height = 0;
  opaque = false;
}

// Hands the buffer to the caller, who must free it to match the globalBlock given to Allocate. The
// opaque flag is left as it was.
uint32_t* Picture::Release() {
  uint32_t* p = m_pixels;
  m_pixels = nullptr;
  m_width = m_height = 0;
  return p;
}

namespace {

// Opens a regular file for reading without blocking, so that a FIFO or a
// device named as a picture cannot stall the caller; anything but a regular
// file is refused right after. fd is -1 unless the status is Ok.
PictureStatus OpenPictureFile(const std::string& osPath, int& fd, struct stat& st) {
  fd = -1;
  if (osPath.empty()) return Fail(PictureError::NotFound, "no file name");
  const int f = AfxOsOpen(osPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (f < 0) {
    const int e = errno;
    if (e == ENOENT || e == ENOTDIR) return Fail(PictureError::NotFound);
    return Fail(PictureError::Unreadable, std::strerror(e));
  }
  PictureStatus status;
  // Asking the open descriptor, not the path, makes the checks hold for the very file that will be
  // read, even if the name is replaced meanwhile.
  if (::fstat(f, &st) != 0)
    status = Fail(PictureError::Unreadable, std::strerror(errno));
  else if (!S_ISREG(st.st_mode))
    status = Fail(PictureError::Unreadable, "not a regular file");
  else if (st.st_size < 0 || st.st_size > kMaxFileBytes)
    status = Fail(PictureError::TooLarge, "a file of more than 1 GiB");
  if (!status.Ok()) {
    ::close(f);
    return status;
  }
  fd = f;
  return status;
}

}  // namespace

PictureStatus ReadWholeFile(const std::string& osPath, std::vector<uint8_t>& bytes, int64_t* mtimeNs) {
  bytes.clear();
  int fd = -1;
  struct stat st {};
  PictureStatus status = OpenPictureFile(osPath, fd, st);
  if (!status.Ok()) return status;
  // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
  if (mtimeNs) *mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  // The descriptor is a plain int that no destructor closes, so the exception is caught here to
  // close it.
  try {
    bytes.resize(size_t(st.st_size));
  } catch (...) {
    ::close(fd);
    bytes.clear();
    return Fail(PictureError::OutOfMemory, "no room for the file's bytes");
  }
  size_t got = 0;
  // One read may return less than asked, hence the loop. Bytes appended after fstat are not read,
  // as the buffer keeps the size found then.
  while (got < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the file shrank while being read: use what is there
    got += size_t(n);
  }
  ::close(fd);
  bytes.resize(got);
  return status;
}

// Makes the same checks as ReadWholeFile's opening but reads no contents, so Ok does not mean that
// the file is a picture.
PictureStatus ProbePictureFile(const CString& path) {
  int fd = -1;
  struct stat st {};
  PictureStatus status = OpenPictureFile(AfxOsPath(path), fd, st);
  if (fd >= 0) ::close(fd);
  return status;
}

PictureStatus DecodePicture(const uint8_t* data, size_t size, Picture& out, bool globalBlock) {
  out.Reset();
  if (!data || size == 0) return Fail(PictureError::NotAPicture, "an empty file");
  if (const PictureFormat* format = FormatOfBytes(data, size)) return format->decode(data, size, out, globalBlock);
  // A file that stops inside a signature is taken for the kind it starts as.
  if (StartsASignature(data, size)) return Fail(PictureError::Truncated, "the file ends inside its signature");
  return Fail(PictureError::NotAPicture, "not a " + PictureFormatNames(", ", " or ") + " file");
}

}  // namespace vokpic
