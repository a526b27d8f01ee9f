// How a vokflag run opens the flag library. The module opens it only from
// the configuration (VokFlagOpen reads VokClient.ini), so a folder chosen for
// this run, or the built-in sample library, is handed over through a
// configuration of the run's own: a private Windows folder holding a
// VokClient.ini that names it, in force only while VokFlagOpen reads it.
// The user's own configuration is never written or changed.
#include "app/LibrarySession.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "module/VokFlagExports.h"
#include "platform/CString.h"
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

// Sets an environment variable until the end of the scope.
class EnvOverride {
public:
  EnvOverride(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old, m_had = true;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvOverride() {
    if (m_had)
      ::setenv(m_name.c_str(), m_old.c_str(), 1);
    else
      ::unsetenv(m_name.c_str());
  }

private:
  std::string m_name, m_old;
  bool m_had = false;
};

// VokFlagOpen on `folder`, through a private configuration that names it.
bool OpenFolder(const std::string& folder, std::string& error) {
  CString wide = CString::FromUtf8(folder);
  // The module reads the folder into 260 characters, terminator included,
  // and a line break would end the value early: either would open another
  // folder than the one asked for.
  if (wide.GetLength() > 259 || wide.Find(u'\n') >= 0 || wide.Find(u'\r') >= 0) {
    error = "the library folder name is too long or holds a line break: " + folder;
    return false;
  }
  std::string tmpl = (fs::temp_directory_path() / "vokflag-run-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    error = "cannot make a private configuration folder";
    return false;
  }
  int opened = 0;
  {
    // UTF-16 with its mark, so that no code page setting can change the
    // folder's name; the quotes keep spaces at either end.
    std::ofstream ini(fs::path(tmpl) / "VokClient.ini", std::ios::binary);
    std::u16string text = u"\uFEFF[DATA_PATH]\r\nFlag=\"" + wide.Str() + u"\"\r\n";
    for (char16_t c : text) ini.put(static_cast<char>(c & 0xFF)).put(static_cast<char>(c >> 8));
    ini.close();
    if (!ini) {
      error = "cannot write a private configuration";
    } else {
      EnvOverride windir("WINDIR", tmpl);
      opened = VokFlagOpen();
    }
  }
  std::error_code ec;
  fs::remove_all(tmpl, ec);
  if (!opened && error.empty()) error = "the flag library in " + folder + " cannot be opened";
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
                 sample.c_str());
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
    return CString(value).ToUtf8();
  }
  std::string sample = SampleLibraryFolder();
  if (sample.empty())
    error = "no flag library is configured (VokClient.ini, [DATA_PATH] Flag) and the built-in sample library is missing";
  return sample;
}

bool VokCloseLibraryForRun() { return VokFlagClose() == 1; }
