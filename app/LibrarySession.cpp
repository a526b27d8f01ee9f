// How a vokflag run opens the flag library: by the host kit's choice (the
// folder given, else the configured one, else the built-in sample library),
// recorded with the module gate so that the host kit's reasons agree.
#include "app/LibrarySession.h"

#include <filesystem>

#include "app/Command.h"
#include "hostkit/LibraryChoice.h"
#include "hostkit/ModuleGate.h"
#include "module/VokFlagExports.h"
#include "platform/CString.h"
#include "platform/FileSystem.h"

namespace {
// Said once a run, whichever way the command reaches the sample library.
void NoteSampleLibrary(const std::string& folder) {
  static bool told = false;
  if (told) return;
  told = true;
  VokNote("no flag library is configured; using the built-in sample library in " + folder);
}

// Why a chosen folder holds no library: it is not there, or not a folder.
// The module opens such a folder as an empty library, so that every flag
// would just be "not in the library"; the host says what is wrong instead.
// Empty when it is a folder.
std::string MissingFolder(const std::optional<std::string>& given, const std::string& folder) {
  const CString path = CString::FromOsBytes(folder);
  if (AfxFolderExists(path)) return std::string();
  const std::string origin = given ? " (--library)" : " (VokClient.ini, [DATA_PATH] Flag)";
  const bool something = GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
  return "the flag library folder " + AfxOsPath(path) + origin + (something ? " is not a folder" : " does not exist");
}
}  // namespace

bool VokOpenLibraryForRun(const std::optional<std::string>& folder, std::string& error) {
  const std::string chosen = VokLibraryFolderForRun(folder, error);
  if (chosen.empty()) return false;
  // The sample library is handed over by name, so that the note is this
  // run's own and said once; a configured one the module reads itself.
  const std::string handed = folder ? *folder : VokLibraryChosenForRun(folder) ? std::string() : chosen;
  auto held = vokhostkit::ModuleGate::Enter();
  const bool open = vokhostkit::OpenLibraryFolder(handed, error);
  vokhostkit::ModuleGate::LibraryOpened(held, open);
  return open;
}

std::string VokLibraryFolderForRun(const std::optional<std::string>& folder, std::string& error) {
  std::string chosen = vokhostkit::LibraryFolderFor(folder.value_or(std::string()), error);
  if (chosen.empty()) return chosen;
  if (!VokLibraryChosenForRun(folder)) {
    NoteSampleLibrary(chosen);
    return chosen;
  }
  error = MissingFolder(folder, chosen);
  return error.empty() ? chosen : std::string();
}

bool VokLibraryChosenForRun(const std::optional<std::string>& folder) {
  return vokhostkit::LibraryChosen(folder.value_or(std::string()));
}

bool VokCloseLibraryForRun() {
  auto held = vokhostkit::ModuleGate::Enter();
  vokhostkit::ModuleGate::LibraryOpened(held, false);
  return VokFlagClose() == 1;
}

std::string VokSampleLibraryFolder() { return vokhostkit::SampleLibraryFolder(); }

bool VokIsSampleLibrary(const std::string& folder) {
  const std::string sample = vokhostkit::SampleLibraryFolder();
  if (sample.empty() || folder.empty()) return false;
  std::error_code ec;
  return std::filesystem::equivalent(AfxOsPath(CString::FromOsBytes(folder)), sample, ec) && !ec;
}
