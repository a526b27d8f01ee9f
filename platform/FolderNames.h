// One reading of a folder, so that many names can be looked up in it for
// the price of one listing: the keys (platform/NameMatch.h) of everything it
// holds, in every spelling of the folder that the platform takes for it
// ("Sub1" and "SUB1" side by side are read together).
#pragma once

#include <string>
#include <unordered_set>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CFolderNames {
public:
  // Reads every spelling of the folder. FALSE when none of them is there
  // or one could not be read in full: nothing can be proven absent then,
  // and Holds gives TRUE for every name.
  BOOL Read(LPCWSTR folder);
  // Read for each of count folders into names[i]; folders that resolve to
  // one parent (a library's category folders) list it once between them.
  static void ReadEach(const CString folders[], CFolderNames names[], int count);
  // TRUE when an entry of the folder is a spelling of the name.
  BOOL Holds(const CString& name) const;
  // The keys of all entries, for lookups of the caller's own (AfxNameKey).
  const std::unordered_set<std::u16string>& Keys() const { return m_keys; }

private:
  bool m_complete = false;
  std::unordered_set<std::u16string> m_keys;
};
