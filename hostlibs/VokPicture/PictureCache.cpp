/*
 * Holds scaled pixels in one list, latest use at the front, together with a running byte total;
 * one mutex guards both. A lookup must match path, size and stamp, and moves its hit to the front,
 * while a store replaces the entry of the same key and then drops entries from the back until both
 * limits hold. The decode counter is atomic and needs no lock.
 */
#include "hostlibs/VokPicture/PictureCache.h"

#include <atomic>
#include <cstring>
#include <list>
#include <mutex>

namespace vokpic {

namespace {

struct Entry {
  std::string path;
  int w = 0, h = 0;
  FileStamp stamp;
  std::shared_ptr<const std::vector<uint32_t>> pixels;
};

std::mutex g_lock;
std::list<Entry> g_entries;  // most recently used first
// Equals the sum of BytesOf over g_entries; an entry is subtracted before it is erased, or the
// limit would drift.
size_t g_bytes = 0;
std::atomic<uint64_t> g_decodes{0};

size_t BytesOf(const Entry& e) { return e.pixels ? e.pixels->size() * 4 : 0; }

}  // namespace

FileStamp StampOf(const std::vector<uint8_t>& bytes, int64_t mtimeNs) {
  // FNV-1a over 64-bit words (then the tail bytes): fast, and any change
  // of the contents changes it with overwhelming likelihood.
  uint64_t h = 0xCBF29CE484222325ull;
  const size_t words = bytes.size() / 8;
  for (size_t i = 0; i < words; ++i) {
    uint64_t w;
    std::memcpy(&w, bytes.data() + 8 * i, 8);
    h = (h ^ w) * 0x100000001B3ull;
    // The multiplication carries a change only towards higher bits, so the shift brings it back
    // down.
    h ^= h >> 29;
  }
  for (size_t i = words * 8; i < bytes.size(); ++i) h = (h ^ bytes[i]) * 0x100000001B3ull;
  return FileStamp{bytes.size(), mtimeNs, h};
}

std::shared_ptr<const std::vector<uint32_t>> CacheFind(const std::string& osPath, int w, int h,
                                                       const FileStamp& stamp) {
  std::lock_guard<std::mutex> guard(g_lock);
  for (auto it = g_entries.begin(); it != g_entries.end(); ++it) {
    if (it->w != w || it->h != h || it->path != osPath) continue;
    if (!(it->stamp == stamp)) {
      // The file changed: the old pixels are of no more use.
      g_bytes -= BytesOf(*it);
      g_entries.erase(it);
      return nullptr;
    }
    g_entries.splice(g_entries.begin(), g_entries, it);
    // The caller shares ownership, so the pixels outlive a later eviction.
    return g_entries.front().pixels;
  }
  return nullptr;
}

void CacheStore(const std::string& osPath, int w, int h, const FileStamp& stamp,
                std::shared_ptr<const std::vector<uint32_t>> pixels) {
  if (!pixels || pixels->size() * 4 > kMaxEntryBytes) return;
  std::lock_guard<std::mutex> guard(g_lock);
  for (auto it = g_entries.begin(); it != g_entries.end(); ++it) {
    if (it->w == w && it->h == h && it->path == osPath) {
      g_bytes -= BytesOf(*it);
      g_entries.erase(it);
      break;
    }
  }
  g_entries.push_front(Entry{osPath, w, h, stamp, std::move(pixels)});
  g_bytes += BytesOf(g_entries.front());
  // Five entries of 16 MiB make 80 MiB, so one goes; the new entry stays, being within the total
  // limit by itself.
  while (g_entries.size() > kCacheEntries || g_bytes > kCacheBytes) {
    g_bytes -= BytesOf(g_entries.back());
    g_entries.pop_back();
  }
}

void CacheClearForTesting() {
  std::lock_guard<std::mutex> guard(g_lock);
  g_entries.clear();
  g_bytes = 0;
}

uint64_t ZoomDecodesForTesting() { return g_decodes.load(); }
void CountZoomDecode() { g_decodes.fetch_add(1); }

}  // namespace vokpic
