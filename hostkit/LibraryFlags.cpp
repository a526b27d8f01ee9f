// The flags a host offers in its chooser, read as vokflag's library list
// reads them: through the module's own index reading, never opening the
// library as the process's.
#include "hostkit/FlagHost.h"
#include "hostkit/LibraryChoice.h"
#include "hostkit/LibraryIndex.h"
#include "hostkit/ModuleGate.h"
#include "hostlibs/VokPicture/PictureFormats.h"

namespace vokhostkit {

std::vector<LibraryFlag> ListLibraryFlags(const std::string& folder, std::string& error) {
  error.clear();
  const std::string chosen = LibraryFolderFor(folder, error);
  if (chosen.empty()) return {};
  std::vector<VokIndexEntry> entries;
  {
    // The index is read by the module's classes, which expect one thread.
    auto held = ModuleGate::Enter();
    const VokIndexRead read = VokReadIndexEntries(chosen, entries, error);
    if (read == VokIndexRead::noIndex) error = chosen + " holds no INDEX.FLG";
    if (read != VokIndexRead::ok) return {};
  }
  std::vector<LibraryFlag> flags;
  flags.reserve(entries.size());
  for (const VokIndexEntry& e : entries)
    flags.push_back({e.flagId.ToUtf8(), e.engName.ToUtf8(), e.chnName.ToUtf8(), "Sub" + std::to_string(e.category + 1)});
  return flags;
}

std::string PictureFilePatterns() { return vokpic::PictureFilePatterns(" "); }

}  // namespace vokhostkit
