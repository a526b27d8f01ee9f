#include "hostlibs/VokPicture/PictureImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/GlobalMemory.h"

namespace vokpic {

namespace {
std::atomic<int64_t> g_pixelLimit{kMaxPixels};
}

int64_t PixelLimit() { return g_pixelLimit.load(std::memory_order_relaxed); }

void SetPixelLimitForTesting(int64_t limit) {
  g_pixelLimit.store(limit > 0 && limit < kMaxPixels ? limit : kMaxPixels, std::memory_order_relaxed);
}

bool SizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= PixelLimit();
}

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
    if (m_global)
      GlobalFree(m_pixels);
    else
      std::free(m_pixels);
  }
  m_pixels = nullptr;
  m_width = m_height = 0;
  opaque = false;
}

uint32_t* Picture::Release() {
  uint32_t* p = m_pixels;
  m_pixels = nullptr;
  m_width = m_height = 0;
  return p;
}

bool ReadWholeFile(const std::string& osPath, std::vector<uint8_t>& bytes, int64_t* mtimeNs) {
  bytes.clear();
  if (osPath.empty()) return false;
  // Non-blocking, so that a FIFO or a device named as a picture cannot stall
  // the caller; anything but a regular file is refused right after.
  int fd = ::open(osPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 && st.st_size <= kMaxFileBytes;
  if (ok && mtimeNs) *mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  if (ok) {
    try {
      bytes.resize(size_t(st.st_size));
    } catch (...) {
      ok = false;
    }
  }
  size_t got = 0;
  while (ok && got < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the file shrank while being read: use what is there
    got += size_t(n);
  }
  ::close(fd);
  if (!ok) {
    bytes.clear();
    return false;
  }
  bytes.resize(got);
  return true;
}

bool DecodePicture(const uint8_t* data, size_t size, Picture& out, bool globalBlock) {
  out.Reset();
  if (!data || size < 4) return false;
  if (data[0] == 'B' && data[1] == 'M') return DecodeBmp(data, size, out, globalBlock);
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return DecodePng(data, size, out, globalBlock);
  if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return DecodeJpeg(data, size, out, globalBlock);
  if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
    return DecodeGif(data, size, out, globalBlock);
  return false;
}

}  // namespace vokpic
