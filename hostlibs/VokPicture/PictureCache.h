// A small cache of scaled pictures, so that a flag drawn frame after frame
// at the same size is decoded and scaled once. An entry is used only while
// the file still has the same size, modification time and contents (a hash
// of its bytes), so a changed file is always read again, even one rewritten
// within the file system's timestamp granularity.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vokpic {

// At most this many entries and this many bytes of pixels in all; a single
// scaled picture over kMaxEntryBytes is never kept.
constexpr size_t kCacheEntries = 16;
constexpr size_t kCacheBytes = size_t(64) << 20;
constexpr size_t kMaxEntryBytes = size_t(16) << 20;

struct FileStamp {
  uint64_t size = 0;
  int64_t mtimeNs = 0;
  uint64_t hash = 0;  // of the file's bytes
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::vector<uint8_t>& bytes, int64_t mtimeNs);

// The scaled pixels for (path, w, h) when the file still matches the
// stamp; null otherwise. Thread-safe.
std::shared_ptr<const std::vector<uint32_t>> CacheFind(const std::string& osPath, int w, int h,
                                                       const FileStamp& stamp);
void CacheStore(const std::string& osPath, int w, int h, const FileStamp& stamp,
                std::shared_ptr<const std::vector<uint32_t>> pixels);

// Tests: empty the cache, and count the pictures decoded for scaling.
void CacheClearForTesting();
uint64_t ZoomDecodesForTesting();
void CountZoomDecode();

}  // namespace vokpic
