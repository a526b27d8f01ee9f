// Writing and reading INDEX.JNL; settling it is FlagJournalSettle.cpp.
#include "library/FlagJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "library/FlagFolderAccess.h"
#include "library/FlagLibraryFiles.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/OsFileCalls.h"

namespace {
const char kMagic[8] = {'V', 'O', 'K', 'J', 'N', 'L', '2', '\n'};
// Journals of earlier versions: the same head length, an identity stamp.
const char kMagicV1[8] = {'V', 'O', 'K', 'J', 'N', 'L', '1', '\n'};
// The magic, whether the index was there, its SHA-256 (or, version 1, its
// device, inode, size and modification time).
const size_t kHeadBytes = 8 + 1 + 32;
const char kJournalOs[] = "INDEX.JNL";
const char kIndexOs[] = "INDEX.FLG";

void PutU32(std::string& out, size_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The bytes written and on the disk before the change they record is made.
bool WriteAll(int fd, const std::string& bytes) {
  if (!AfxOsWriteAll(fd, bytes.data(), bytes.size())) return false;
  return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

struct Reader {
  const std::string& bytes;
  size_t pos = 0;
  bool Text(std::string& s) {
    if (bytes.size() - pos < 4) return false;
    size_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<size_t>(static_cast<unsigned char>(bytes[pos + i])) << (8 * i);
    pos += 4;
    if (bytes.size() - pos < n) return false;
    s = bytes.substr(pos, n);
    pos += n;
    return true;
  }
};
}  // namespace

std::string CFlagJournal::Relative(const std::string& rootOs, const std::string& pathOs) {
  const std::string prefix = rootOs + "/";
  if (pathOs.compare(0, prefix.size(), prefix) != 0) return std::string();
  std::string rel = pathOs.substr(prefix.size());
  return FlagIsInCategoryFolder(rel) ? rel : std::string();
}

BOOL CFlagJournal::DigestIndex(const CFolderHandle& root, bool& exists, CSha256::Digest& digest,
                               const AFX_FILE_STAMP* expected) {
  digest = CSha256::Digest{};
  // Read through a link, as the index itself is (a save replaces a link's
  // target); reading changes nothing.
  const int fd = ::openat(root.Descriptor(), kIndexOs, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    exists = false;
    return errno == ENOENT && (!expected || !expected->exists);
  }
  exists = true;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok && expected)
    ok = expected->exists && expected->dev == st.st_dev && expected->ino == st.st_ino && expected->size == st.st_size &&
         expected->mtimeNs == st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec &&
         expected->ctimeNs == st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
  if (ok) ok = CSha256::OfDescriptor(fd, digest);
  ::close(fd);
  return ok ? TRUE : FALSE;
}

CFlagJournal::~CFlagJournal() {
  if (m_fd >= 0) ::close(m_fd);
}

BOOL CFlagJournal::Begin(const CString& root, const AFX_FILE_STAMP& indexRead) {
  End();
  if (!m_root.Open(AfxOsPath(root))) return FALSE;
  bool exists = false;
  CSha256::Digest digest;
  // The session's changes go with the index it read: one written since is
  // another's, and the save would refuse it anyway.
  if (!DigestIndex(m_root, exists, digest, &indexRead)) {
    m_root.Close();
    return FALSE;
  }
  std::string head(kMagic, sizeof kMagic);
  head.push_back(exists ? '\1' : '\0');
  head.append(reinterpret_cast<const char*>(digest.data()), digest.size());
  // Never through a name that is there already: under the lock a journal
  // still there is one the open could not settle, and a link put in its
  // place must not lead the journal into another file.
  m_fd = m_root.CreateFile(kJournalOs, 0644);
  if (m_fd < 0) {
    SetLastError(AfxErrorFromErrno(errno));
    m_root.Close();
    return FALSE;
  }
  // Whoever opens the library next settles it, whatever their umask.
  ::fchmod(m_fd, 0644);
  // The journal's own name must be on the disk before any change it
  // records can be.
  if (!WriteAll(m_fd, head) || !m_root.Sync()) {
    // Why (a full disk, say) outlives the clean-up, for the editor to say.
    SetLastError(AfxErrorFromErrno(errno));
    End();
    return FALSE;
  }
  return TRUE;
}

BOOL CFlagJournal::Note(char kind, const std::string& path, const std::string& original) {
  if (m_fd < 0 || !FlagIsInCategoryFolder(path) || (kind == 'S' && !FlagIsInCategoryFolder(original))) return FALSE;
  std::string rec(1, kind);
  PutU32(rec, path.size());
  rec += path;
  if (kind == 'S') {
    PutU32(rec, original.size());
    rec += original;
  }
  if (WriteAll(m_fd, rec)) return TRUE;
  SetLastError(AfxErrorFromErrno(errno));
  return FALSE;
}

void CFlagJournal::End() {
  if (m_fd < 0) return;
  ::close(m_fd);
  m_fd = -1;
  m_root.Remove(kJournalOs);
  m_root.Close();
}

CFlagJournal::Parsed CFlagJournal::Parse(const std::string& bytes, Contents& contents) {
  contents = Contents();
  const bool v2 = std::memcmp(bytes.data(), kMagic, std::min(bytes.size(), sizeof kMagic)) == 0;
  const bool v1 = std::memcmp(bytes.data(), kMagicV1, std::min(bytes.size(), sizeof kMagicV1)) == 0;
  if (!v1 && !v2) return Parsed::NotOurs;
  if (bytes.size() < kHeadBytes) return Parsed::Unfinished;
  contents.version = v2 ? 2 : 1;
  contents.indexExisted = bytes[8] != 0;
  if (v2) std::memcpy(contents.indexDigest.data(), bytes.data() + 9, contents.indexDigest.size());
  Reader r{bytes, kHeadBytes};
  // A record cut off by a kill was never acted on: it is left out.
  while (r.pos < bytes.size()) {
    Record rec;
    rec.kind = bytes[r.pos++];
    if (rec.kind != 'S' && rec.kind != 'A' && rec.kind != 'T' && rec.kind != 'R') return Parsed::NotOurs;
    if (!r.Text(rec.path)) break;
    if (rec.kind == 'S' && !r.Text(rec.original)) break;
    contents.records.push_back(rec);
  }
  return Parsed::Ours;
}
