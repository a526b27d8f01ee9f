// Settling a journal that a session left (FlagJournal.h): first every
// record is checked against what our sessions write, then each is done
// through the descriptors of the library folder and its category folders,
// in an order that a settle killed at any point can simply run again.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>

#include "library/FlagFolderAccess.h"
#include "library/FlagJournal.h"
#include "platform/FileSystem.h"
#include "platform/NameMatch.h"

namespace {
const char kJournalOs[] = "INDEX.JNL";
const char kCopyPrefix[] = ".vokcopy-";
const char kAsidePrefix[] = "~DL";
// A journal records one session's changes; anything larger is not one.
const size_t kMaxJournalBytes = 64u << 20;
// A set-aside name adds at most "~DL", four digits and "~" to the name; a
// name that cannot take them on the file systems we know (255 bytes) is
// left in place and recorded as 'R'.
const size_t kAsideRoom = 8;
const size_t kMaxNameBytes = 255;

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

bool IsCopyName(const std::string& leaf) {
  const size_t n = sizeof kCopyPrefix - 1;
  if (leaf.size() != n + 6 || leaf.compare(0, n, kCopyPrefix) != 0) return false;
  for (size_t i = n; i < leaf.size(); ++i)
    if (!IsAlnum(leaf[i])) return false;
  return true;
}

// "~DL", one to four capital hexadecimal digits, "~" and the original.
bool IsAsideNameOf(const std::string& aside, const std::string& original) {
  if (aside.compare(0, 3, kAsidePrefix) != 0) return false;
  size_t i = 3;
  while (i < aside.size() && i < 7 && IsHexDigit(aside[i])) ++i;
  return i > 3 && i < aside.size() && aside[i] == '~' && aside.compare(i + 1, std::string::npos, original) == 0;
}

// Two leaves of one folder that the library takes for one name.
bool SameName(const CNameKeys& keys, const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::vector<std::u16string> ka, kb;
  keys.KeysOf(a, ka);
  keys.KeysOf(b, kb);
  for (const auto& x : ka)
    for (const auto& y : kb)
      if (x == y) return true;
  return false;
}

// The set-aside records of this journal that an add of `path` replaced.
std::vector<const CFlagJournal::Record*> Replaced(const CNameKeys& keys, const std::vector<CFlagJournal::Record>& records,
                                                  size_t before, const std::string& path) {
  std::vector<const CFlagJournal::Record*> out;
  for (size_t j = 0; j < before && j < records.size(); ++j) {
    const CFlagJournal::Record& s = records[j];
    if (s.kind == 'S' && FlagFolderPart(s.original) == FlagFolderPart(path) &&
        SameName(keys, FlagLeafPart(s.original), FlagLeafPart(path)))
      out.push_back(&s);
  }
  return out;
}

std::string Printable(const std::string& os) {
  std::string out;
  for (unsigned char c : os) {
    if (c >= 0x20 && c != 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

CFlagJournal::Outcome SetAside(const CFolderHandle& root, const std::string& rootOs, const std::string& reason) {
  // Kept for the user under a name of its own; a name taken already is
  // never replaced.
  std::string kept;
  for (int n = 1; n <= 100 && kept.empty(); ++n) {
    const std::string name = std::string(kJournalOs) + ".refused" + (n == 1 ? std::string() : "-" + std::to_string(n));
    if (root.RenameNoReplace(kJournalOs, name)) kept = name;
    else if (errno != EEXIST) break;
  }
  std::fprintf(stderr, "vokflag: %s/INDEX.JNL is not a journal of this library (%s): %s; nothing in it was done\n",
               Printable(rootOs).c_str(), reason.c_str(),
               kept.empty() ? "left where it is" : ("kept as " + kept).c_str());
  std::fflush(stderr);
  return kept.empty() ? CFlagJournal::Outcome::Left : CFlagJournal::Outcome::Refused;
}
}  // namespace

std::string CFlagJournal::CheckRecords(const Contents& contents, bool saved,
                                       const std::function<bool(const std::string&)>& named) {
  const CNameKeys keys;
  for (size_t i = 0; i < contents.records.size(); ++i) {
    const Record& r = contents.records[i];
    const std::string what = std::string(1, r.kind) + " record " + Printable(r.path);
    if (!FlagIsInCategoryFolder(r.path)) return what + " is not a name inside a category folder";
    const std::string leaf = FlagLeafPart(r.path);
    switch (r.kind) {
      case 'T':
        if (!IsCopyName(leaf)) return what + " is not a temporary copy's name";
        if (named(r.path)) return what + " names a picture of the index";
        break;
      case 'S':
        if (!FlagIsInCategoryFolder(r.original) || FlagFolderPart(r.original) != FlagFolderPart(r.path) ||
            !IsAsideNameOf(leaf, FlagLeafPart(r.original)))
          return what + " is not a set-aside name beside its original";
        if (named(r.path)) return what + " names a picture of the index";
        break;
      case 'A':
        // Undone only while the index is the one the session read: its
        // name must then be one that index does not hold, unless the add
        // replaced a picture of that name (set aside before it).
        if (!saved && named(r.path) && Replaced(keys, contents.records, i, r.path).empty())
          return what + " names a picture of the index";
        break;
      case 'R':
        if (leaf.size() + kAsideRoom <= kMaxNameBytes) return what + " is a name that could have been set aside";
        break;
      default:
        return what + " is of no kind this library writes";
    }
  }
  return std::string();
}

CFlagJournal::Outcome CFlagJournal::Recover(const CString& root, const std::function<bool(const std::string&)>& named,
                                            const std::function<void()>& beforeEnd) {
  const std::string rootOs = AfxOsPath(root);
  CFolderHandle rootFolder;
  if (!rootFolder.Open(rootOs)) return Outcome::None;
  struct stat st;
  if (::fstatat(rootFolder.Descriptor(), kJournalOs, &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? Outcome::None : Outcome::Left;
  if (!S_ISREG(st.st_mode)) return SetAside(rootFolder, rootOs, S_ISLNK(st.st_mode) ? "a link" : "not a file");
  const int fd = rootFolder.OpenFileForReading(kJournalOs);
  if (fd < 0) return (errno == ELOOP || errno == EINVAL) ? SetAside(rootFolder, rootOs, "not a file") : Outcome::Left;
  std::string bytes;
  bool readOk = true;
  char buf[65536];
  for (;;) {
    const ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      readOk = r == 0;
      break;
    }
    bytes.append(buf, static_cast<size_t>(r));
    if (bytes.size() > kMaxJournalBytes) break;
  }
  ::close(fd);
  if (!readOk) return Outcome::Left;
  if (bytes.size() > kMaxJournalBytes) return SetAside(rootFolder, rootOs, "too large");
  Contents contents;
  const Parsed parsed = Parse(bytes, contents);
  if (parsed == Parsed::NotOurs) return SetAside(rootFolder, rootOs, "not in its format");
  if (parsed == Parsed::Unfinished) {
    // Killed while it was being begun: it records nothing, and no change
    // was made after it.
    rootFolder.Remove(kJournalOs);
    return Outcome::Settled;
  }
  bool exists = false;
  CSha256::Digest digest;
  if (!DigestIndex(rootFolder, exists, digest)) return Outcome::Left;  // cannot tell: leave it all for later
  // Version 1 recorded the index's identity, which a copy, a restore or a
  // disk mounted again changes: whether its save went through cannot be
  // told, so it is settled the way that loses nothing either way.
  const bool unsure = contents.version == 1;
  const bool saved = unsure || !(exists == contents.indexExisted && digest == contents.indexDigest);
  const std::string reason = CheckRecords(contents, saved, named);
  if (!reason.empty()) return SetAside(rootFolder, rootOs, reason);
  // No record may lie behind a link (a folder that is gone is no attack:
  // its records simply find nothing).
  for (const Record& rec : contents.records) {
    CFolderHandle folder;
    if (!folder.OpenBeneath(rootFolder, FlagFolderPart(rec.path)) && errno != ENOENT)
      return SetAside(rootFolder, rootOs, std::string(1, rec.kind) + " record " + Printable(rec.path) +
                                              " does not lie in a folder of the library");
  }

  const CNameKeys keys;
  std::set<std::string> changed;
  auto folderOf = [&](const std::string& rel, CFolderHandle& folder) {
    // A link planted since the check leads nowhere: that record is skipped.
    return folder.OpenBeneath(rootFolder, FlagFolderPart(rel)) == TRUE;
  };
  auto remove = [&](const std::string& rel) {
    CFolderHandle folder;
    if (folderOf(rel, folder) && folder.Remove(FlagLeafPart(rel))) changed.insert(FlagFolderPart(rel));
  };
  auto present = [&](const std::string& rel) {
    CFolderHandle folder;
    return folderOf(rel, folder) && folder.Exists(FlagLeafPart(rel));
  };
  auto putBack = [&](const Record& s) {
    CFolderHandle folder;
    // A name taken meanwhile keeps its file, and the picture stays aside
    // under its own name: nothing is lost either way.
    if (folderOf(s.path, folder) && folder.RenameNoReplace(FlagLeafPart(s.path), FlagLeafPart(s.original)))
      changed.insert(FlagFolderPart(s.path));
  };
  for (const Record& rec : contents.records)
    if (rec.kind == 'T') remove(rec.path);
  // Newest first, as the session would have undone them.
  for (size_t i = contents.records.size(); i-- > 0;) {
    const Record& rec = contents.records[i];
    if (unsure) {
      if (rec.kind == 'S' && present(rec.path) && !present(rec.original)) putBack(rec);
      continue;
    }
    if (!saved) {
      if (rec.kind == 'A') {
        // An add that replaced a picture: its copy goes only while the
        // replaced one is still aside. Once that is back under the name
        // (a settle killed after it), the file there is the original.
        const auto replaced = Replaced(keys, contents.records, i, rec.path);
        bool aside = replaced.empty();
        for (const Record* s : replaced) aside = aside || present(s->path);
        if (aside) remove(rec.path);
      }
      if (rec.kind == 'S' && present(rec.path)) putBack(rec);
      continue;
    }
    if (rec.kind == 'R' && !named(rec.path)) remove(rec.path);
    if (rec.kind == 'S' && present(rec.path)) {
      if (named(rec.original) && !present(rec.original))
        putBack(rec);
      else
        remove(rec.path);
    }
  }
  // Each folder that changed goes to the disk once, however many of its
  // pictures did, and before the journal that could settle it again goes.
  for (const std::string& f : changed) {
    CFolderHandle folder;
    if (folder.OpenBeneath(rootFolder, f)) folder.Sync();
  }
  if (beforeEnd) beforeEnd();
  rootFolder.Remove(kJournalOs);
  rootFolder.Sync();
  return Outcome::Settled;
}
