// How a vokflag run opens the flag library: by the host kit's choice (the
// folder given, else the configured one, else the built-in sample library),
// recorded with the module gate so that the host kit's reasons agree.
#include "app/LibrarySession.h"

#include <filesystem>

#include "hostkit/LibraryChoice.h"
#include "hostkit/ModuleGate.h"
#include "module/VokFlagExports.h"
#include "platform/CString.h"
#include "platform/FileSystem.h"

bool VokOpenLibraryForRun(const std::optional<std::string>& folder, std::string& error) {
  auto held = vokhostkit::ModuleGate::Enter();
  const bool open = vokhostkit::OpenLibraryFolder(folder.value_or(std::string()), error);
  vokhostkit::ModuleGate::LibraryOpened(held, open);
  return open;
}

std::string VokLibraryFolderForRun(const std::optional<std::string>& folder, std::string& error) {
  return vokhostkit::LibraryFolderFor(folder.value_or(std::string()), error);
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
