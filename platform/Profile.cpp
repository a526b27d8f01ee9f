/*
 * Looks up one setting in a profile file. The file name becomes a path, the whole file is read and
 * decoded to UTF-16, and the text is scanned line by line for the section and key. Nothing is
 * cached, so each lookup sees the file as it is then. A file that is missing or unreadable leads
 * to the caller's default, not to an error. The folder override is the only state kept between
 * calls, and a mutex guards it.
 */
#include "platform/Profile.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace {

// The carriage return counts as blank, so trimming a line also removes what a CR LF ending leaves
// after the split at the line feed.
bool IsBlank(WCHAR c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f'; }

CString Trimmed(const CString& s) {
  int a = 0, b = s.GetLength();
  while (a < b && IsBlank(s[a])) ++a;
  while (b > a && IsBlank(s[b - 1])) --b;
  return s.Mid(a, b - a);
}

// A profile is a few lines; anything larger is not one.
constexpr ULONGLONG kMaxProfileBytes = ULONGLONG(1) << 20;

// The whole file; false when it is not a regular file, is larger than a
// profile can be, or cannot be read.
bool ReadProfileBytes(const CString& path, std::string& bytes) {
  CFile f;
  if (!f.Open(path, CFile::modeRead)) return false;
  try {
    ULONGLONG length = f.GetLength();
    if (length > kMaxProfileBytes) return false;
    bytes.resize(static_cast<size_t>(length));
    // The second resize cuts the buffer to the bytes really read, in case the file got shorter
    // after its length was taken.
    bytes.resize(f.Read(bytes.data(), static_cast<UINT>(length)));
    f.Close();
  } catch (CException* e) {
    // The exception arrives as a pointer, so whoever catches it must release it.
    e->Delete();
    return false;
  }
  return true;
}

// The whole file as UTF-16 text; empty when it cannot be read, which counts
// as no setting at all.
CString ReadProfileText(const CString& path) {
  std::string bytes;
  if (!ReadProfileBytes(path, bytes)) return CString();
  auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
    std::u16string wide;
    // Low byte first: 41 00 gives U+0041. An odd byte at the end has no partner and is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) wide.push_back(static_cast<char16_t>(byte(i) | (byte(i + 1) << 8)));
    return CString(wide);
  }
  if (bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
    std::u16string wide;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) wide.push_back(static_cast<char16_t>((byte(i) << 8) | byte(i + 1)));
    return CString(wide);
  }
  if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
    return CString::FromUtf8(std::string_view(bytes).substr(3));
  return AfxWideFromCodePage(bytes);
}

// The value of the first key of that name in the first section of that
// name; FALSE when there is none.
BOOL FindValue(const CString& text, const CString& section, const CString& key, CString& value) {
  bool inSection = false, sectionSeen = false;
  int pos = 0;
  const int n = text.GetLength();
  // Running up to and including n handles a last line without a line feed. After a final line feed
  // this gives one empty line, which is skipped.
  while (pos <= n) {
    int end = pos;
    while (end < n && text[end] != u'\n') ++end;
    CString line = Trimmed(text.Mid(pos, end - pos));
    pos = end + 1;
    if (line.IsEmpty() || line[0] == u';') continue;
    if (line[0] == u'[') {
      // A later section of the same name does not count: the first one wins.
      if (inSection) return FALSE;
      int close = line.Find(u']');
      // For "[vok]" the bracket is at 4, so three characters from 1 are taken. Without a closing
      // bracket the rest of the line is the name.
      CString name = Trimmed(close < 0 ? line.Mid(1) : line.Mid(1, close - 1));
      inSection = !sectionSeen && name.CompareNoCase(section) == 0;
      sectionSeen = sectionSeen || inSection;
      continue;
    }
    if (!inSection) continue;
    int eq = line.Find(u'=');
    // A line without an equals sign is a key with an empty value. It counts as found, so the
    // default is not used for it.
    CString name = Trimmed(eq < 0 ? line : line.Left(eq));
    if (name.CompareNoCase(key) != 0) continue;
    CString v = eq < 0 ? CString() : Trimmed(line.Mid(eq + 1));
    int len = v.GetLength();
    // Quotes come off after trimming, so spaces inside them survive. The length test keeps a
    // single quote character from being taken as both ends of a pair.
    if (len >= 2 && (v[0] == u'"' || v[0] == u'\'') && v[len - 1] == v[0]) v = v.Mid(1, len - 2);
    value = v;
    return TRUE;
  }
  return FALSE;
}

CString FromEnv(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? CString::FromOsBytes(v) : CString();
}

}  // namespace

namespace {
std::mutex& WindowsFolderMutex() {
  static std::mutex m;
  return m;
}
// Guarded by WindowsFolderMutex.
CString& WindowsFolderOverride() {
  static CString folder;
  return folder;
}
}  // namespace

void AfxSetWindowsFolder(const CString& folder) {
  std::lock_guard<std::mutex> lock(WindowsFolderMutex());
  WindowsFolderOverride() = folder;
}

CString AfxGetWindowsFolder() {
  {
    // The result is built while the lock is still held, so another thread cannot change the
    // override halfway through.
    std::lock_guard<std::mutex> lock(WindowsFolderMutex());
    if (!WindowsFolderOverride().IsEmpty()) return WindowsFolderOverride();
  }
  CString dir = FromEnv("WINDIR");
  if (!dir.IsEmpty()) return dir;
  dir = FromEnv("XDG_CONFIG_HOME");
  if (!dir.IsEmpty()) return dir + u"/vok";
  dir = FromEnv("HOME");
  if (!dir.IsEmpty()) return dir + u"/.config/vok";
  return CString();
}

CString AfxProfilePath(LPCWSTR fileName) {
  CString name(fileName);
  // A name with a separator is used as given, without the Windows folder.
  if (name.Find(u'\\') >= 0 || name.Find(u'/') >= 0) return name;
  CString folder = AfxGetWindowsFolder();
  if (folder.IsEmpty()) return CString();
  return folder + u"/" + name;
}

DWORD GetPrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR defaultValue, LPWSTR returnedString,
                               DWORD size, LPCWSTR fileName) {
  if (!appName || !keyName) AfxNotBuiltYet("GetPrivateProfileStringW listing sections or keys");
  if (!returnedString || size == 0) return 0;
  CString value;
  CString path = AfxProfilePath(fileName);
  if (path.IsEmpty() || !FindValue(ReadProfileText(path), appName, keyName, value)) {
    value = defaultValue;
    int len = value.GetLength();
    while (len > 0 && value[len - 1] == u' ') --len;
    value = value.Left(len);
  }
  DWORD n = static_cast<DWORD>(value.GetLength());
  // A size of 0 has returned above, so size - 1 cannot wrap. With size 5 and a value of 7
  // characters, 4 are copied and 4 is returned.
  if (n > size - 1) n = size - 1;
  for (DWORD i = 0; i < n; ++i) returnedString[i] = value[static_cast<int>(i)];
  returnedString[n] = 0;
  return n;
}
