/*
 * Turns a picture's path into an open handle on its folder plus a slash-separated relative name,
 * whose last part callers then use with that handle. FlagReachPicture normalises a full path and
 * passes the result to FlagReachFolder, which checks it before opening the root and then the
 * folder beneath it. Paths refused by these checks set errno to EINVAL.
 */
#include "library/FlagFolderAccess.h"

#include <cerrno>

#include "library/FlagCategory.h"
#include "library/FlagJournal.h"
#include "platform/FileSystem.h"
#include "platform/NameMatch.h"
#include "platform/RelativePath.h"

std::string FlagFolderPart(const std::string& rel) {
  const size_t cut = rel.rfind('/');
  return cut == std::string::npos ? std::string() : rel.substr(0, cut);
}

std::string FlagLeafPart(const std::string& rel) {
  const size_t cut = rel.rfind('/');
  return cut == std::string::npos ? rel : rel.substr(cut + 1);
}

bool FlagIsInCategoryFolder(const std::string& rel) {
  size_t start = 0;
  for (;;) {
    const size_t end = rel.find('/', start);
    if (!CFolderHandle::IsPlainName(rel.substr(start, end == std::string::npos ? std::string::npos : end - start)))
      return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const size_t slash = rel.find('/');
  // A bare name such as "INDEX.FLG" has no folder part, so files of the root itself are refused
  // here.
  if (slash == std::string::npos) return false;
  const CNameKeys keys;
  std::vector<std::u16string> folderKeys;
  keys.KeysOf(rel.substr(0, slash), folderKeys);
  for (int c = 0; c < FLAG_CATEGORY_COUNT; ++c) {
    CString folder = FlagCategoryFolder(c);
    // The folder constant ends in a backslash, which must go before "Sub1\" can match the key of
    // "Sub1".
    const std::u16string key = AfxNameKey(folder.Left(folder.GetLength() - 1));
    for (const std::u16string& k : folderKeys)
      if (k == key) return true;
  }
  return false;
}

BOOL FlagReachFolder(const std::string& rootOs, const std::string& rel, CFolderHandle& folder) {
  if (!FlagIsInCategoryFolder(rel)) {
    errno = EINVAL;
    return FALSE;
  }
  CFolderHandle root;
  return root.Open(rootOs) && folder.OpenBeneath(root, FlagFolderPart(rel));
}

BOOL FlagReachPicture(const CString& root, const CString& path, CFolderHandle& folder, std::string& rel) {
  rel.clear();
  // The module's paths are the root, '\' and the rest; ".." in the rest is
  // taken as written (FlagPictureLocation), so that the walk below, which
  // climbs nowhere, follows the same way.
  const int n = root.GetLength();
  CString joined;
  // The length test comes first so that path[n] exists: with a root of 4 characters, the separator
  // is at index 4 and the rest starts at 5.
  if (path.GetLength() <= n + 1 || path.Left(n) != root || (path[n] != u'\\' && path[n] != u'/') ||
      !AfxJoinInside(CString(), path.Mid(n + 1), joined)) {
    errno = EINVAL;
    return FALSE;
  }
  const std::string rootOs = AfxOsPath(root);
  rel = CFlagJournal::Relative(rootOs, AfxOsPath(root + u"\\" + joined));
  if (rel.empty()) {
    errno = EINVAL;
    return FALSE;
  }
  // rel is already filled if this fails, so only the return value tells success.
  return FlagReachFolder(rootOs, rel, folder);
}
