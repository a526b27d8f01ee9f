// How a vokflag run opens the flag library. The module opens it only from
// the configuration (VokFlagOpen reads VokClient.ini), so a folder chosen for
// this run, or the built-in sample library, is handed over through a
// configuration of the run's own: a private Windows folder holding a
// VokClient.ini that names it, in force only while VokFlagOpen reads it.
// The user's own configuration is never written or changed.
#include "app/LibrarySession.h"


#include <cstdio>
#include <filesystem>

#include "module/VokFlagExports.h"
#include "platform/CString.h"
#include "platform/PrintableText.h"
#include "platform/PrivateProfile.h"
#include "platform/Profile.h"

namespace {
namespace fs = std::filesystem;

// The sample library installed beside the program: bin/../share/vokflag/flags.
std::string SampleLibraryFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string();
  fs::path folder = exe.parent_path().parent_path() / "share" / "vokflag" / "flags";
  return fs::exists(folder / "INDEX.FLG", ec) ? folder.string() : std::string();
}

bool NothingConfigured() {
  WCHAR value[260];
  GetPrivateProfileStringW(u"DATA_PATH", u"Flag", u"ERROR", value, 260, u"VokClient.ini");
  return CString(value) == u"ERROR";
}

// VokFlagOpen on `folder`, through a private configuration that names it.
bool OpenFolder(const std::string& folder, std::string& error) {
  int opened = 0;
  if (!AfxRunWithPrivateProfile(u"VokClient.ini", u"DATA_PATH", u"Flag", CString::FromOsBytes(folder),
                                [&] { opened = VokFlagOpen(); }, error)) {
    error = "the library folder cannot be handed to the module: " + error;
    return false;
  }
  if (!opened) error = "the flag library in " + folder + " cannot be opened";
  return opened != 0;
}
}  // namespace

bool VokOpenLibraryForRun(const std::optional<std::string>& folder, std::string& error) {
  error.clear();
  if (folder) return OpenFolder(*folder, error);
  if (!NothingConfigured()) {
    if (VokFlagOpen()) return true;
    error = "the configured flag library cannot be opened (VokClient.ini, [DATA_PATH] Flag)";
    return false;
  }
  std::string sample = SampleLibraryFolder();
  if (sample.empty()) {
    error = "no flag library is configured (VokClient.ini, [DATA_PATH] Flag) and the built-in sample library is missing";
    return false;
  }
  static bool told = false;
  if (!told) {
    std::fprintf(stderr, "vokflag: no flag library is configured; using the built-in sample library in %s\n",
                 AfxPrintable(sample).c_str());
    told = true;
  }
  return OpenFolder(sample, error);
}

std::string VokLibraryFolderForRun(const std::optional<std::string>& folder, std::string& error) {
  error.clear();
  if (folder) return *folder;
  if (!NothingConfigured()) {
    WCHAR value[260];
    GetPrivateProfileStringW(u"DATA_PATH", u"Flag", u"ERROR", value, 260, u"VokClient.ini");
    return CString(value).ToOsBytes();
  }
  std::string sample = SampleLibraryFolder();
  if (sample.empty())
    error = "no flag library is configured (VokClient.ini, [DATA_PATH] Flag) and the built-in sample library is missing";
  return sample;
}

bool VokLibraryChosenForRun(const std::optional<std::string>& folder) { return folder || !NothingConfigured(); }

bool VokCloseLibraryForRun() { return VokFlagClose() == 1; }
