// A flag library of a user's own for the tests of several libraries in one
// process: made as a user makes one (vokflag library init and add), and its
// files taken down before and after, to show that a host that only reads it
// leaves it as it was.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// Makes the library `folder` with `program` (the built vokflag): one flag
// per pair, the identifier and its picture file, added in that order.
// Fails the test, and gives false, when a step fails.
bool MakeUserLibrary(const std::string& program, const std::string& folder,
                     const std::vector<std::pair<std::string, std::string>>& flags);

// Every file below a folder by its relative path: its bytes and its
// modification time in nanoseconds. Compares equal only when nothing was
// written, added, removed or touched.
struct FileState {
  std::vector<unsigned char> bytes;
  long long mtimeNs = 0;
  bool operator==(const FileState&) const = default;
};
std::map<std::string, FileState> FolderState(const std::string& folder);
