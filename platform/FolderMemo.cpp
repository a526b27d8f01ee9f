#include "platform/FolderMemo.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/CString.h"
#include "platform/NameMatch.h"
#include "platform/OsFileCalls.h"

namespace {

// A folder changed shortly before it was read may change again without its
// times moving: file systems keep times in ticks of their clock. A time
// with nanoseconds comes from a fine clock (the kernel's ticks are 10 ms at
// most, exFAT's too); one in whole seconds may be two seconds coarse (FAT),
// or rounded by a file system that keeps no more.
constexpr long long kFineTickNanoseconds = 100'000'000LL;
constexpr long long kCoarseTickNanoseconds = 3'000'000'000LL;

long long Nanoseconds(const timespec& t) { return (long long)t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

struct Listing {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  timespec ctime{};
  bool complete = false;
  // Every key an entry stands for, with the entries that stand for it.
  std::unordered_map<std::u16string, std::vector<std::string>> byKey;
};

struct Memo {
  int depth = 0;
  std::unique_ptr<CNameKeys> keys;
  std::map<std::string, Listing> listings;
};

thread_local Memo t_memo;

bool SameStatus(const Listing& l, const struct stat& st) {
  return l.dev == st.st_dev && l.ino == st.st_ino && l.mtime.tv_sec == st.st_mtim.tv_sec &&
         l.mtime.tv_nsec == st.st_mtim.tv_nsec && l.ctime.tv_sec == st.st_ctim.tv_sec &&
         l.ctime.tv_nsec == st.st_ctim.tv_nsec;
}

// Reads `path` into `listing`; false when the folder is not there or cannot
// be read in full. Keeps the listing only when its status held still.
bool ReadListing(const std::string& path, const CNameKeys& keys, Listing& listing, bool& keep) {
  keep = false;
  struct stat before;
  if (AfxOsStat(path.c_str(), &before) != 0) return false;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  listing.byKey.clear();
  std::vector<std::u16string> entryKeys;
  listing.complete = AfxOsEachEntry(path.c_str(), [&](const std::string& entry) {
    keys.KeysOf(entry, entryKeys);
    for (std::u16string& k : entryKeys) listing.byKey[std::move(k)].push_back(entry);
  });
  struct stat after;
  if (AfxOsStat(path.c_str(), &after) != 0) return listing.complete;
  listing.dev = after.st_dev;
  listing.ino = after.st_ino;
  listing.mtime = after.st_mtim;
  listing.ctime = after.st_ctim;
  // An entry made or removed later sets the modification time to the
  // clock's tick then; only a listing read in that same tick could not
  // tell, so only a folder modified long enough ago is kept.
  keep = listing.complete && before.st_dev == after.st_dev && before.st_ino == after.st_ino &&
         Nanoseconds(before.st_mtim) == Nanoseconds(after.st_mtim) &&
         Nanoseconds(before.st_ctim) == Nanoseconds(after.st_ctim) &&
         Nanoseconds(after.st_mtim) + (after.st_mtim.tv_nsec ? kFineTickNanoseconds : kCoarseTickNanoseconds) <
             Nanoseconds(now);
  return listing.complete;
}

void Collect(const Listing& listing, const std::string& name, const std::u16string& wanted,
             std::vector<std::string>& matches) {
  const auto it = listing.byKey.find(wanted);
  if (it == listing.byKey.end()) return;
  for (const std::string& entry : it->second)
    if (entry != name) matches.push_back(entry);
  std::sort(matches.begin(), matches.end());
  // A name that is not UTF-8 may decode to the same key in two code pages.
  matches.erase(std::unique(matches.begin(), matches.end()), matches.end());
}

bool FindWithoutMemo(const std::string& folder, const std::string& name, const std::u16string& wanted,
                     std::vector<std::string>& matches) {
  const CNameKeys keys;
  const bool read = AfxOsEachEntry(folder.c_str(), [&](const std::string& entry) {
    if (entry != name && keys.Matches(entry, wanted)) matches.push_back(entry);
  });
  std::sort(matches.begin(), matches.end());
  return read;
}

}  // namespace

CFolderMemoScope::CFolderMemoScope() {
  if (t_memo.depth++ == 0) t_memo.keys = std::make_unique<CNameKeys>();
}

CFolderMemoScope::~CFolderMemoScope() {
  if (--t_memo.depth == 0) {
    t_memo.listings.clear();
    t_memo.keys.reset();
  }
}

bool AfxFindSpellings(const std::string& folder, const std::string& name, std::vector<std::string>& matches) {
  matches.clear();
  const std::string path = folder.empty() ? "." : folder;
  const std::u16string wanted = AfxNameKey(CString::FromOsBytes(name));
  if (t_memo.depth == 0) return FindWithoutMemo(path, name, wanted, matches);

  const auto found = t_memo.listings.find(path);
  if (found != t_memo.listings.end()) {
    struct stat st;
    if (AfxOsStat(path.c_str(), &st) == 0 && SameStatus(found->second, st)) {
      Collect(found->second, name, wanted, matches);
      return true;
    }
    t_memo.listings.erase(found);
  }
  Listing listing;
  bool keep = false;
  const bool read = ReadListing(path, *t_memo.keys, listing, keep);
  Collect(listing, name, wanted, matches);
  if (keep) t_memo.listings.emplace(path, std::move(listing));
  return read;
}
