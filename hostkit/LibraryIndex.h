// The entries of a library's index file as the module reads them: an object
// of the runtime class "CVokFlagLibrary" reads INDEX.FLG with its Serialize
// and writes its XML form, from which the entries are taken. A host thus
// sees exactly what the module reads, through the framework only.
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"

struct VokIndexEntry {
  int category;
  int position;
  CString flagId, picFile, chnName, engName;
};

enum class VokIndexRead { ok, noIndex, failed };

// Reads folder/INDEX.FLG into entries, category by category. noIndex when
// the folder exists and holds no index (the library is empty); failed with
// one line in error (naming the file once) otherwise. It runs the module's
// classes: hold the module gate where other threads may reach the module.
VokIndexRead VokReadIndexEntries(const std::string& folder, std::vector<VokIndexEntry>& entries, std::string& error);
