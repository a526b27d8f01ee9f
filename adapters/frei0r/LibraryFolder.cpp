// The module opens the library only from its configuration (VokFlagOpen
// reads VokClient.ini from the Windows folder). A folder asked for with the
// `library` parameter, or the built-in sample library, is therefore handed
// over through a configuration of the plug-in's own: a private folder with a
// VokClient.ini naming it, in force as the Windows folder only while
// VokFlagOpen reads it. The user's configuration is never written. The
// private folder is set through the platform, not $WINDIR: video hosts run
// other threads meanwhile, and setenv is not safe beside their getenv.
#include "adapters/frei0r/LibraryFolder.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

#include "module/VokFlagExports.h"
#include "platform/CString.h"
#include "platform/PrivateProfile.h"
#include "platform/Profile.h"

namespace vokfrei0r {

namespace {
namespace fs = std::filesystem;

bool NothingConfigured() {
  WCHAR value[260];
  GetPrivateProfileStringW(u"DATA_PATH", u"Flag", u"ERROR", value, 260, u"VokClient.ini");
  return CString(value) == u"ERROR";
}

// The sample library installed with the plug-ins' shared library, found
// relative to it: from the private library folder when installed
// (VOK_LIBDIR_TO_SAMPLE), from lib/ in the build tree.
std::string SampleLibraryFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&OpenLibraryFolder), &info) || !info.dli_fname) return std::string();
  std::error_code ec;
  fs::path lib = fs::canonical(info.dli_fname, ec);
  if (ec) return std::string();
  for (const char* relative : {VOK_LIBDIR_TO_SAMPLE, "../share/vokflag/flags"}) {
    fs::path folder = (lib.parent_path() / relative).lexically_normal();
    if (fs::exists(folder / "INDEX.FLG", ec)) return folder.string();
  }
  return std::string();
}

bool OpenThroughOwnConfiguration(const std::string& folder) {
  int opened = 0;
  std::string error;
  if (!AfxRunWithPrivateProfile(u"VokClient.ini", u"DATA_PATH", u"Flag", CString::FromUtf8(folder),
                                [&] { opened = VokFlagOpen(); }, error)) {
    std::fprintf(stderr, "vokflag: the library folder cannot be handed to the module: %s\n", error.c_str());
    return false;
  }
  return opened == 1;
}
}  // namespace

bool OpenLibraryFolder(const std::string& folder) {
  if (!folder.empty()) return OpenThroughOwnConfiguration(folder);
  if (!NothingConfigured()) return VokFlagOpen() == 1;
  std::string sample = SampleLibraryFolder();
  if (sample.empty()) {
    std::fprintf(stderr, "vokflag: no flag library is configured (VokClient.ini, [DATA_PATH] Flag) and the built-in "
                         "sample library is missing\n");
    return false;
  }
  std::fprintf(stderr, "vokflag: no flag library is configured; using the built-in sample library in %s\n",
               sample.c_str());
  return OpenThroughOwnConfiguration(sample);
}

}  // namespace vokfrei0r
