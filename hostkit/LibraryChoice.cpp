// The module opens the library only from its configuration (VokFlagOpen
// reads VokClient.ini from the Windows folder). A folder asked for by the
// user, or the built-in sample library, is therefore handed over through a
// configuration of the host's own: a private folder with a VokClient.ini
// naming it, in force as the Windows folder only while VokFlagOpen reads it.
// The user's configuration is never written. The private folder is set
// through the platform, not $WINDIR: video hosts run other threads
// meanwhile, and setenv is not safe beside their getenv.
#include "hostkit/LibraryChoice.h"

#include <dlfcn.h>

#include <atomic>
#include <filesystem>

#include "hostkit/HostNotices.h"
#include "module/VokFlagExports.h"
#include "platform/CString.h"
#include "platform/FileSystem.h"
#include "platform/PrintableText.h"
#include "platform/PrivateProfile.h"
#include "platform/Profile.h"

namespace vokhostkit {

namespace {
namespace fs = std::filesystem;

const char* const kNothingConfigured = "no flag library is configured (VokClient.ini, [DATA_PATH] Flag)";

bool OpenThroughOwnConfiguration(const std::string& folder, std::string& error) {
  // The module opens a folder that is not there as an empty library, after
  // which every flag would be "not in the library": say what is wrong.
  if (!AfxFolderExists(CString::FromOsBytes(folder))) {
    error = "there is no library folder " + AfxPrintable(folder);
    return false;
  }
  int opened = 0;
  std::string why;
  if (!AfxRunWithPrivateProfile(u"VokClient.ini", u"DATA_PATH", u"Flag", CString::FromOsBytes(folder),
                                [&] { opened = VokFlagOpen(); }, why)) {
    error = "the library folder cannot be handed to the module: " + why;
    return false;
  }
  if (opened != 1) error = "the flag library \"" + folder + "\" could not be opened";
  return opened == 1;
}

std::atomic<bool> g_quiet{false};

// Said once per process, whichever host opens or reads the sample library,
// unless the host was asked to be quiet.
void NoteSampleLibrary(const std::string& folder) {
  static std::atomic<bool> told{false};
  if (!told.exchange(true) && !g_quiet.load())
    Notice(NoticeKind::Note,
           "no flag library is configured; using the built-in sample library in " + AfxPrintable(folder));
}
}  // namespace

std::string ConfiguredLibraryFolder() {
  WCHAR value[260];
  GetPrivateProfileStringW(u"DATA_PATH", u"Flag", u"ERROR", value, 260, u"VokClient.ini");
  const CString folder(value);
  return folder == u"ERROR" ? std::string() : folder.ToOsBytes();
}

void QuietNotes(bool quiet) { g_quiet = quiet; }

std::string SampleLibraryFolder() {
  // Every host links the host kit's library, found relative to it: from the
  // private library folder of an installation (VOK_LIBDIR_TO_SAMPLE, which
  // the build computes from the install folders), or from lib/ of the build
  // tree. The plug-ins' own files may lie elsewhere (the frei0r plug-ins in
  // ~/.frei0r-1/lib).
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&SampleLibraryFolder), &info) || !info.dli_fname) return std::string();
  std::error_code ec;
  const fs::path lib = fs::canonical(info.dli_fname, ec);
  if (ec) return std::string();
  for (const char* relative : {VOK_LIBDIR_TO_SAMPLE, "../share/vokflag/flags"}) {
    const fs::path folder = (lib.parent_path() / relative).lexically_normal();
    if (fs::exists(folder / "INDEX.FLG", ec)) return folder.string();
  }
  return std::string();
}

std::string LibraryFolderFor(const std::string& folder, std::string& error) {
  error.clear();
  if (!folder.empty()) return folder;
  std::string configured = ConfiguredLibraryFolder();
  if (!configured.empty()) return configured;
  std::string sample = SampleLibraryFolder();
  if (sample.empty()) error = std::string(kNothingConfigured) + " and the built-in sample library is missing";
  return sample;
}

bool LibraryChosen(const std::string& folder) { return !folder.empty() || !ConfiguredLibraryFolder().empty(); }

bool OpenLibraryFolder(const std::string& folder, std::string& error) {
  error.clear();
  if (!folder.empty()) return OpenThroughOwnConfiguration(folder, error);
  if (!ConfiguredLibraryFolder().empty()) {
    if (VokFlagOpen() == 1) return true;
    error = "the configured flag library could not be opened (VokClient.ini, [DATA_PATH] Flag)";
    return false;
  }
  const std::string sample = LibraryFolderFor(folder, error);
  if (sample.empty()) return false;
  NoteSampleLibrary(sample);
  return OpenThroughOwnConfiguration(sample, error);
}

}  // namespace vokhostkit
