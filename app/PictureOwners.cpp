/*
 * Finds library pictures by comparing normalised locations instead of raw names, so different
 * spellings of one path match. Both lookups first use Location to turn away names that lead
 * outside the library.
 */
#include "app/PictureOwners.h"

#include "platform/FileSystem.h"
#include "platform/RelativePath.h"

namespace {
// Folders count from 1: category 0 is "Sub1", 5 is "Sub6".
CString CategoryFolder(int category) { return u"Sub" + CString::FromUtf8(std::to_string(category + 1)); }

// The picture's place relative to the library root, normalised; empty when
// the name leads outside.
CString Location(int category, const CString& picName) {
  CString joined;
  // A category out of range counts as 0; VokPictureOnDisk repeats this rule so that the path it
  // builds agrees with the location checked here.
  if (category < 0 || category > 5) category = 0;
  AfxJoinInside(CategoryFolder(category), picName, joined);
  return joined;
}
}  // namespace

std::optional<VokIndexEntry> VokPictureOwner(const std::string& folder, int category, const CString& picName) {
  const CString location = Location(category, picName);
  if (location.IsEmpty()) return std::nullopt;
  std::vector<VokIndexEntry> entries;
  std::string why;
  if (VokReadIndexEntries(folder, entries, why) != VokIndexRead::ok) return std::nullopt;
  for (const VokIndexEntry& e : entries)
    if (Location(e.category, e.picFile).CompareNoCase(location) == 0) return e;
  return std::nullopt;
}

std::optional<std::string> VokPictureOnDisk(const std::string& folder, int category, const CString& picName) {
  if (Location(category, picName).IsEmpty()) return std::nullopt;
  if (category < 0 || category > 5) category = 0;
  const CString path = CString::FromOsBytes(folder) + u"\\" + CategoryFolder(category) + u"\\" + picName;
  if (!AfxFileExists(path)) return std::nullopt;
  return AfxOsPath(path);
}
