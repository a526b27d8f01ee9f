/*
 * Hands out blocks from the C heap with a 16-byte header in front, the handle pointing just past
 * it. The other handle functions go back through HeaderOf, which knows a block by its mark.
 * Locking keeps no count, so GlobalFree does not depend on GlobalUnlock.
 */
#include "platform/GlobalMemory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/MemoryFaults.h"

extern std::atomic<int64_t> g_afxGlobalLive, g_afxGlobalTotal, g_afxGlobalFailures;

namespace {
// A header in front of each block keeps its size and a mark that tells our
// blocks from anything else handed to GlobalFree.
struct alignas(16) BlockHeader {
  uint64_t magic;
  uint64_t size;
};
constexpr uint64_t kMagic = 0x564F4B474C4F4241ull;  // "VOKGLOBA"

// Reads the header-sized space before h, so that memory must be readable even when h is some other
// pointer.
BlockHeader* HeaderOf(HGLOBAL h) {
  if (!h) return nullptr;
  auto* hdr = reinterpret_cast<BlockHeader*>(static_cast<char*>(h) - sizeof(BlockHeader));
  return hdr->magic == kMagic ? hdr : nullptr;
}
}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  if (AfxTestShouldFailGlobalAlloc() || dwBytes > AFX_GLOBAL_ALLOC_LIMIT) {
    ++g_afxGlobalFailures;
    return nullptr;
  }
  // The limit check above keeps this sum from wrapping. A request for 0 bytes still takes one,
  // while GlobalSize reports 0.
  const size_t total = sizeof(BlockHeader) + (dwBytes ? dwBytes : 1);
  void* raw = (uFlags & GMEM_ZEROINIT) ? std::calloc(1, total) : std::malloc(total);
  if (!raw) {
    ++g_afxGlobalFailures;
    return nullptr;
  }
  auto* hdr = static_cast<BlockHeader*>(raw);
  hdr->magic = kMagic;
  hdr->size = dwBytes;
  ++g_afxGlobalLive;
  ++g_afxGlobalTotal;
  return reinterpret_cast<char*>(hdr) + sizeof(BlockHeader);
}

HGLOBAL GlobalFree(HGLOBAL h) {
  if (!h) return nullptr;
  BlockHeader* hdr = HeaderOf(h);
  if (!hdr) return h;
  hdr->magic = 0;
  std::free(hdr);
  --g_afxGlobalLive;
  return nullptr;
}

LPVOID GlobalLock(HGLOBAL h) { return HeaderOf(h) ? h : nullptr; }
BOOL GlobalUnlock(HGLOBAL h) { return HeaderOf(h) ? TRUE : FALSE; }

SIZE_T GlobalSize(HGLOBAL h) {
  BlockHeader* hdr = HeaderOf(h);
  return hdr ? hdr->size : 0;
}

SIZE_T AfxPictureBytes(LONGLONG w, LONGLONG h) {
  if (w <= 0 || h <= 0) return 0;
  // Two positive 64-bit sides times 4 still fit in 128 bits. Sides of 2^31 give 2^64, one too
  // many, hence 0; callers must test for that, as GlobalAlloc grants a size of 0.
  unsigned __int128 n = static_cast<unsigned __int128>(w) * static_cast<unsigned __int128>(h) * 4u;
  if (n > static_cast<unsigned __int128>(UINT64_MAX)) return 0;
  return static_cast<SIZE_T>(n);
}
