// A library read apart from the process's: the flags of another folder than
// the one the module opened, found as the module finds them and painted as
// their picture files, so that they paint the same bytes as in a process of
// their own. Its index is read, never written; nothing of it is pruned,
// settled or locked: a picture that is missing only makes its flag fail.
#pragma once

#include <string>
#include <vector>

#include "hostkit/LibraryIndex.h"
#include "platform/CString.h"
#include "platform/FileSystem.h"

namespace vokhostkit {

// Where the module would find the picture of an index entry of category
// list `category` in the library at `folder`: the folder, the category's
// folder ("Sub1" to "Sub6") and the picture name. Empty for an empty name
// and for one that leads outside the library (a separator that climbs out,
// a drive colon, a NUL), which never becomes a path.
CString ApartPicturePath(const std::string& folder, int category, const CString& picFile);

// One library's index as last read, kept while INDEX.FLG keeps its identity.
class ApartLibrary {
public:
  // The picture of flag `flagId` (matched ignoring ASCII case, first in
  // category order, as the module finds it) in the library at `folder`,
  // reading its index again only when the folder or the index's identity
  // changed. An entry whose picture is gone is passed over as an open would
  // prune it, without pruning it. Empty with `why` set when there is no
  // index, it cannot be read, the flag is not in it or its picture name
  // leads outside the library; a picture that is missing gives its path (its
  // reason comes from painting it). Runs the module's classes: hold the
  // gate.
  CString FindPicture(const std::string& folder, const std::string& flagId, std::string& why);
  // True when the index is what FindPicture last read (one status call).
  bool IndexUnchanged() const;

private:
  void Load(const std::string& folder);

  std::string m_folder;
  bool m_loaded = false;
  bool m_present = false;
  AFX_FILE_IDENTITY m_identity;
  VokIndexRead m_read = VokIndexRead::failed;
  std::string m_error;
  std::vector<VokIndexEntry> m_entries;
  // The entries named as the flag last asked for, in index order.
  bool m_matched = false;
  std::string m_matchedId;
  std::vector<size_t> m_matches;
};

}  // namespace vokhostkit
