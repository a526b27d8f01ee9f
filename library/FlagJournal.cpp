#include "library/FlagJournal.h"

#include <cstring>
#include <set>

#include "library/FlagLibraryFiles.h"
#include "platform/Exceptions.h"
#include "platform/FileExact.h"
#include "platform/FileReplace.h"
#include "platform/FileSystem.h"

namespace {
const char kMagic[8] = {'V', 'O', 'K', 'J', 'N', 'L', '1', '\n'};
// A journal records one session's changes; anything larger is not one.
const ULONGLONG kMaxJournalBytes = 64ull << 20;
// The magic and the stamp of the index the session read.
const ULONGLONG kHeadBytes = 8 + 33;

void PutU64(std::string& out, unsigned long long v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU32(std::string& out, size_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

struct Reader {
  const std::string& bytes;
  size_t pos = 0;
  bool Take(size_t n, unsigned long long& v) {
    if (bytes.size() - pos < n) return false;
    v = 0;
    for (size_t i = 0; i < n; ++i) v |= static_cast<unsigned long long>(static_cast<unsigned char>(bytes[pos + i])) << (8 * i);
    pos += n;
    return true;
  }
  bool Text(std::string& s) {
    unsigned long long n;
    if (!Take(4, n) || bytes.size() - pos < n) return false;
    s = bytes.substr(pos, n);
    pos += n;
    return true;
  }
};

std::string StampBytes(const AFX_FILE_STAMP& s) {
  std::string out(1, s.exists ? '\1' : '\0');
  PutU64(out, static_cast<unsigned long long>(s.dev));
  PutU64(out, static_cast<unsigned long long>(s.ino));
  PutU64(out, static_cast<unsigned long long>(s.size));
  PutU64(out, static_cast<unsigned long long>(s.mtimeNs));
  return out;
}

// A relative path of the journal that stays inside its library: a folder
// and a name (a picture name may hold folders of its own), no part empty
// or a dot.
bool IsInside(const std::string& rel) {
  if (rel.find('\0') != std::string::npos || rel.find('/') == std::string::npos) return false;
  size_t start = 0;
  for (;;) {
    const size_t end = rel.find('/', start);
    const std::string part = rel.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}
}  // namespace

std::string CFlagJournal::Relative(const std::string& rootOs, const std::string& pathOs) {
  const std::string prefix = rootOs + "/";
  if (pathOs.compare(0, prefix.size(), prefix) != 0) return std::string();
  std::string rel = pathOs.substr(prefix.size());
  return IsInside(rel) ? rel : std::string();
}

BOOL CFlagJournal::Begin(const CString& root, const AFX_FILE_STAMP& indexRead) {
  End();
  m_path = root + u"\\" + kJournalName;
  std::string head(kMagic, sizeof kMagic);
  head += StampBytes(indexRead);
  // Under the lock a journal still there is one that could not be read as
  // ours; the name is the library's, and a link put there must not lead
  // the journal into another file.
  DeleteFileW(m_path);
  try {
    if (!m_file.Open(m_path, CFile::modeCreate | CFile::modeWrite)) return FALSE;
    m_file.Write(head.data(), static_cast<UINT>(head.size()));
    m_file.Flush();
  } catch (CException* e) {
    e->Delete();
    End();
    return FALSE;
  }
  // The journal's own name must be on the disk before any change it
  // records can be.
  AfxOsSyncFolder(AfxOsFolderOf(AfxOsPath(m_path)));
  return TRUE;
}

BOOL CFlagJournal::Note(char kind, const std::string& path, const std::string& original) {
  if (!m_file.IsOpen() || !IsInside(path) || (kind == 'S' && !IsInside(original))) return FALSE;
  std::string rec(1, kind);
  PutU32(rec, path.size());
  rec += path;
  if (kind == 'S') {
    PutU32(rec, original.size());
    rec += original;
  }
  try {
    m_file.Write(rec.data(), static_cast<UINT>(rec.size()));
    m_file.Flush();
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

void CFlagJournal::End() {
  if (m_file.IsOpen()) m_file.Abort();
  if (!m_path.IsEmpty()) DeleteFileW(m_path);
  m_path.Empty();
}

BOOL CFlagJournal::Read(const CString& root, AFX_FILE_STAMP& indexRead, std::vector<Record>& records) {
  records.clear();
  CFile file;
  if (!file.Open(root + u"\\" + kJournalName, CFile::modeRead)) return FALSE;
  std::string bytes;
  try {
    const ULONGLONG length = file.GetLength();
    if (length > kMaxJournalBytes) return FALSE;
    bytes.resize(static_cast<size_t>(length));
    if (!bytes.empty()) bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
    file.Close();
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  if (bytes.size() < kHeadBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return FALSE;
  Reader r{bytes, sizeof kMagic};
  unsigned long long exists, dev, ino, size, mtime;
  r.Take(1, exists);
  r.Take(8, dev);
  r.Take(8, ino);
  r.Take(8, size);
  r.Take(8, mtime);
  indexRead = AFX_FILE_STAMP();
  indexRead.exists = exists != 0;
  indexRead.dev = static_cast<dev_t>(dev);
  indexRead.ino = static_cast<ino_t>(ino);
  indexRead.size = static_cast<off_t>(size);
  indexRead.mtimeNs = static_cast<long long>(mtime);
  // A record cut off by a kill was never acted on: it is left out.
  for (;;) {
    unsigned long long kind;
    Record rec;
    if (!r.Take(1, kind) || !r.Text(rec.path)) break;
    rec.kind = static_cast<char>(kind);
    if (rec.kind == 'S' && !r.Text(rec.original)) break;
    if ((rec.kind != 'S' && rec.kind != 'A' && rec.kind != 'T' && rec.kind != 'R') || !IsInside(rec.path) ||
        (rec.kind == 'S' && !IsInside(rec.original)))
      return FALSE;  // not written by us: nothing in it is touched
    records.push_back(rec);
  }
  return TRUE;
}

BOOL CFlagJournal::Recover(const CString& root, const std::function<bool(const std::string&)>& named) {
  AFX_FILE_STAMP then, now;
  std::vector<Record> records;
  if (!Read(root, then, records)) {
    // Killed while it was being begun: shorter than its head, it records
    // nothing, and no change was made after it.
    CFile file;
    if (file.Open(root + u"\\" + kJournalName, CFile::modeRead) && file.GetLength() < kHeadBytes) {
      file.Close();
      DeleteFileW(root + u"\\" + kJournalName);
      return TRUE;
    }
    return FALSE;
  }
  if (!AfxGetFileStamp(root + u"\\" + kIndexFileName, now)) return FALSE;  // cannot tell: leave it all for later
  const bool saved = !(now.exists == then.exists && now.dev == then.dev && now.ino == then.ino &&
                       now.size == then.size && now.mtimeNs == then.mtimeNs);
  const std::string rootOs = AfxOsPath(root);
  auto full = [&](const std::string& rel) { return rootOs + "/" + rel; };
  for (const Record& rec : records)
    if (rec.kind == 'T') AfxOsRemove(full(rec.path));
  // Newest first, as the session would have undone them.
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    const std::string path = full(it->path);
    if (it->kind == 'A' && !saved) AfxOsRemove(path);
    if (it->kind == 'R' && saved && !named(it->path)) AfxOsRemove(path);
    if (it->kind != 'S' || !AfxOsExists(path)) continue;
    const std::string original = full(it->original);
    const bool back = !saved || (named(it->original) && !AfxOsExists(original));
    if (back) {
      // A name taken meanwhile keeps its file, and the picture stays
      // aside under its own name: nothing is lost either way.
      AfxOsRenameNoReplace(path, original);
    } else {
      AfxOsRemove(path);
    }
  }
  // Each folder that changed goes to the disk once, however many of its
  // pictures did.
  std::set<std::string> changed;
  for (const Record& rec : records)
    if (rec.kind == 'S' || rec.kind == 'A') changed.insert(AfxOsFolderOf(full(rec.path)));
  for (const std::string& folder : changed) AfxOsSyncFolder(folder);
  DeleteFileW(root + u"\\" + kJournalName);
  return TRUE;
}
