#include "platform/PrivateProfile.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/Profile.h"

namespace fs = std::filesystem;

bool AfxRunWithPrivateProfile(LPCWSTR fileName, LPCWSTR section, LPCWSTR key, const CString& value,
                              const std::function<void()>& call, std::string& error) {
  // A longer value would be cut by the reader and a line break would end it
  // early: either would hand the module another value than the one meant.
  if (value.GetLength() > 259 || value.Find(u'\n') >= 0 || value.Find(u'\r') >= 0) {
    error = "the value is too long or holds a line break: " + value.ToUtf8();
    return false;
  }
  std::error_code ec;
  std::string folder = (fs::temp_directory_path(ec) / "vokflag-profile-XXXXXX").string();
  if (ec || !::mkdtemp(folder.data())) {
    error = "cannot make a private configuration folder";
    return false;
  }
  bool written = false;
  {
    std::ofstream ini(fs::path(folder) / CString(fileName).ToUtf8(), std::ios::binary);
    // The quotes keep spaces at either end of the value.
    std::u16string text = u"\uFEFF[" + CString(section).Str() + u"]\r\n" + CString(key).Str() + u"=\"" + value.Str() + u"\"\r\n";
    for (char16_t c : text) ini.put(static_cast<char>(c & 0xFF)).put(static_cast<char>(c >> 8));
    ini.close();
    written = static_cast<bool>(ini);
  }
  // Undone however the call ends: a call that throws must not leave the
  // whole process reading this configuration, nor the folder behind.
  struct Undo {
    const std::string& folder;
    bool pointed = false;
    ~Undo() {
      if (pointed) AfxSetWindowsFolder(CString());
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } undo{folder};
  if (!written) {
    error = "cannot write a private configuration";
    return false;
  }
  AfxSetWindowsFolder(CString::FromOsBytes(folder));
  undo.pointed = true;
  call();
  return true;
}
