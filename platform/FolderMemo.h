// A memo of folder listings for the spelling lookup of paths (PathCase.cpp).
// A name that is not there as spelled is looked for among its folder's
// entries, and so is each folder above it; a command that asks for many
// such names (a document of thousands of flags whose pictures are missing)
// would read the same folders once a name. While a CFolderMemoScope lives
// on a thread, that thread's lookups read each folder once and then find a
// name's spellings through a table of the entries' keys.
//
// A memoised listing is used again only while the folder's status (device,
// inode, modification and change times) is what it was when it was read,
// and never when the folder had changed shortly before it was read (a file
// system's clock may not tick between that change and the next). A scope
// suits a command that reads and changes nothing it then looks up again;
// outside a scope every lookup reads the folder afresh.
#pragma once

#include <string>
#include <vector>

class CFolderMemoScope {
public:
  // Starts memoising listings on this thread; nested scopes share the
  // outermost one's memo.
  CFolderMemoScope();
  // The outermost scope forgets every listing.
  ~CFolderMemoScope();
  CFolderMemoScope(const CFolderMemoScope&) = delete;
  CFolderMemoScope& operator=(const CFolderMemoScope&) = delete;
};

// The entries of `folder` ("" for the working folder) other than `name`
// that are spellings of it (platform/NameMatch.h), sorted byte by byte;
// false when the folder cannot be read in full. Through the thread's memo
// when a scope is active.
bool AfxFindSpellings(const std::string& folder, const std::string& name, std::vector<std::string>& matches);
