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
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "module/VokFlagExports.h"
#include "platform/CString.h"
#include "platform/Profile.h"

namespace vokfrei0r {

namespace {
namespace fs = std::filesystem;

bool NothingConfigured() {
  WCHAR value[260];
  GetPrivateProfileStringW(u"DATA_PATH", u"Flag", u"ERROR", value, 260, u"VokClient.ini");
  return CString(value) == u"ERROR";
}

// The sample library installed with the plug-ins' shared library:
// lib/../share/vokflag/flags, in the build tree as when installed.
std::string SampleLibraryFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&OpenLibraryFolder), &info) || !info.dli_fname) return std::string();
  std::error_code ec;
  fs::path lib = fs::canonical(info.dli_fname, ec);
  if (ec) return std::string();
  fs::path folder = lib.parent_path().parent_path() / "share" / "vokflag" / "flags";
  return fs::exists(folder / "INDEX.FLG", ec) ? folder.string() : std::string();
}

bool OpenThroughOwnConfiguration(const std::string& folder) {
  CString wide = CString::FromUtf8(folder);
  // The module reads the value into 260 characters, terminator included, and
  // a line break would end it early: either would open another folder than
  // the one asked for.
  if (wide.GetLength() > 259 || wide.Find(u'\n') >= 0 || wide.Find(u'\r') >= 0) {
    std::fprintf(stderr, "vokflag: the library folder name is too long or holds a line break: %s\n", folder.c_str());
    return false;
  }
  std::string tmpl = (fs::temp_directory_path() / "vokflag-frei0r-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    std::fprintf(stderr, "vokflag: cannot make a private configuration folder\n");
    return false;
  }
  int opened = 0;
  {
    // UTF-16 with its mark, so that no code page setting changes the name;
    // the quotes keep spaces at either end.
    std::ofstream ini(fs::path(tmpl) / "VokClient.ini", std::ios::binary);
    std::u16string text = u"\uFEFF[DATA_PATH]\r\nFlag=\"" + wide.Str() + u"\"\r\n";
    for (char16_t c : text) ini.put(static_cast<char>(c & 0xFF)).put(static_cast<char>(c >> 8));
    ini.close();
    if (!ini) {
      std::fprintf(stderr, "vokflag: cannot write a private configuration\n");
    } else {
      AfxSetWindowsFolder(CString::FromUtf8(tmpl));
      opened = VokFlagOpen();
      AfxSetWindowsFolder(CString());
    }
  }
  std::error_code ec;
  fs::remove_all(tmpl, ec);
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
