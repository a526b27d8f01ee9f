// Feeds arbitrary bytes to the journal's reader and its check, as an open
// does with an INDEX.JNL that anyone who may write the library folder could
// have written. Whatever the bytes, reading never crashes, and a journal
// the check lets through holds only records our sessions write: paths
// inside a category folder, of their kind's naming.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "library/FlagFolderAccess.h"
#include "library/FlagJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CFlagJournal::Contents contents;
  if (CFlagJournal::Parse(bytes, contents) != CFlagJournal::Parsed::Ours) return 0;
  // The index is taken to name every picture whose name starts with a
  // capital letter: the check must refuse what would touch one.
  auto named = [](const std::string& rel) {
    const std::string leaf = FlagLeafPart(rel);
    return !leaf.empty() && leaf[0] >= 'A' && leaf[0] <= 'Z';
  };
  for (bool saved : {false, true}) {
    if (!CFlagJournal::CheckRecords(contents, saved, named).empty()) continue;
    for (const CFlagJournal::Record& r : contents.records) {
      if (!FlagIsInCategoryFolder(r.path)) std::abort();
      if ((r.kind == 'T' || r.kind == 'S') && named(r.path)) std::abort();
      if (r.kind == 'S' && FlagFolderPart(r.path) != FlagFolderPart(r.original)) std::abort();
    }
  }
  return 0;
}
