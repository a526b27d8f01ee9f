#include "platform/FolderNames.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/FileExact.h"
#include "platform/FileSystem.h"
#include "platform/NameMatch.h"
#include "platform/OsFileCalls.h"

namespace {
bool ListInto(const std::string& folder, const CNameKeys& keys, std::unordered_set<std::u16string>& into) {
  std::vector<std::u16string> found;
  return AfxOsEachEntry(folder.c_str(), [&](const std::string& name) {
    keys.KeysOf(name, found);
    for (std::u16string& k : found) into.insert(std::move(k));
  });
}

std::string Parent(const std::string& path, std::string& leaf) {
  size_t cut = path.find_last_not_of('/');
  std::string trimmed = cut == std::string::npos ? path : path.substr(0, cut + 1);
  size_t slash = trimmed.rfind('/');
  leaf = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  return AfxOsFolderOf(trimmed);
}
}  // namespace

BOOL CFolderNames::Read(LPCWSTR folder) {
  m_keys.clear();
  m_complete = false;
  std::string leaf;
  const std::string parent = Parent(AfxOsPath(folder), leaf);
  if (leaf.empty() || leaf == "." || leaf == "..") return FALSE;
  const CNameKeys keys;
  const std::u16string wanted = AfxNameKey(CString::FromUtf8(leaf));
  std::vector<std::string> spellings;
  const bool read = AfxOsEachEntry(parent.c_str(), [&](const std::string& name) {
    if (name == leaf || keys.Matches(name, wanted)) spellings.push_back(name);
  });
  if (!read) return FALSE;
  bool any = false;
  for (const std::string& s : spellings) {
    const std::string path = parent + "/" + s;
    struct stat st;
    if (AfxOsStat(path.c_str(), &st) != 0) return FALSE;
    if (!S_ISDIR(st.st_mode)) continue;
    if (!ListInto(path, keys, m_keys)) return FALSE;
    any = true;
  }
  m_complete = any;
  return any ? TRUE : FALSE;
}

BOOL CFolderNames::Holds(const CString& name) const {
  if (!m_complete) return TRUE;
  return m_keys.count(AfxNameKey(name)) ? TRUE : FALSE;
}
