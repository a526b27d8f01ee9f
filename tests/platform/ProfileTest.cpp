/*
 * Checks reading single values from ini files: how sections, keys and quotes are matched, how text
 * is decoded and cut to the buffer, and where a file is looked for. Test files are written to
 * temporary folders and read back mostly through Get, which also checks the returned length. A
 * bare file name goes to the folder set for the process, then WINDIR, then XDG_CONFIG_HOME, then
 * HOME. That folder and the environment are shared by the whole process, so each test that changes
 * them puts them back.
 */
#include "platform/Profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/TempDir.h"

namespace {
// Sets an environment variable for one scope, restoring it afterwards.
class EnvScope {
public:
  EnvScope(const char* name, const char* value) : m_name(name) {
    // m_had tells a variable that was unset from one set to an empty text, so the destructor can
    // restore either state.
    if (const char* old = std::getenv(name)) m_old = old, m_had = true;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvScope() {
    if (m_had)
      ::setenv(m_name.c_str(), m_old.c_str(), 1);
    else
      ::unsetenv(m_name.c_str());
  }

private:
  std::string m_name, m_old;
  bool m_had = false;
};

// The buffer has 300 units, so size must not exceed that.
CString Get(const CString& file, LPCWSTR section, LPCWSTR key, DWORD size = 260, LPCWSTR def = u"ERROR") {
  WCHAR buf[300];
  DWORD n = GetPrivateProfileStringW(section, key, def, buf, size, file);
  // The returned count is the length of the text without its terminator, for found values and
  // defaults alike.
  EXPECT_EQ(n, AfxWideLength(buf));
  return CString(buf);
}

std::vector<unsigned char> Utf16File(const std::u16string& text) {
  // Starts with the byte order mark FF FE, then writes each unit low byte first: U+65D7 becomes D7
  // 65.
  std::vector<unsigned char> b{0xFF, 0xFE};
  for (char16_t c : text) b.push_back(BYTE(c)), b.push_back(BYTE(c >> 8));
  return b;
}
}  // namespace

TEST(Profile, ValuesFollowTheProfileRules) {
  TempDir dir;
  // The header and key differ from the names asked for in case and spacing, and both still match.
  // The first matching section and the first matching key win, so the second Flag and the later
  // DATA_PATH section are passed over.
  WriteFileText(dir.File("a.ini"),
                "; a comment\n"
                "[Other]\nFlag=wrong section\n"
                "  [ data_path ]  \r\n"
                "  flag  =   \"C:\\Vok Data\\Flag\"   \r\n"
                "Flag=second key of the name\n"
                "Single='quoted'\n"
                "Mismatched=\"open\n"
                "Inner=a \"b\" c\n"
                "Empty=\n"
                "[DATA_PATH]\nOnlyLater=no\n");
  struct Case {
    const char* label;
    LPCWSTR section;
    LPCWSTR key;
    CString value;
  };
  const Case cases[] = {
      {"case, spaces and quotes", u"DATA_PATH", u"Flag", u"C:\\Vok Data\\Flag"},
      {"single quotes", u"data_path", u"SINGLE", u"quoted"},
      {"quotes that do not pair stay", u"DATA_PATH", u"Mismatched", u"\"open"},
      {"inner quotes stay", u"DATA_PATH", u"Inner", u"a \"b\" c"},
      {"empty value", u"DATA_PATH", u"Empty", u""},
      {"missing key", u"DATA_PATH", u"Nope", u"ERROR"},
      {"missing section", u"Nope", u"Flag", u"ERROR"},
      {"a later section of the same name does not count", u"DATA_PATH", u"OnlyLater", u"ERROR"},
      {"other section", u"Other", u"flag", u"wrong section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Get(dir.WFile("a.ini"), c.section, c.key), c.value);
  }
  EXPECT_EQ(Get(dir.WFile("missing.ini"), u"DATA_PATH", u"Flag"), CString(u"ERROR"));
  // Trailing spaces are stripped from the default, and a null default, tried next, reads as empty
  // text.
  EXPECT_EQ(Get(dir.WFile("missing.ini"), u"DATA_PATH", u"Flag", 260, u"dflt   "), CString(u"dflt"));
  EXPECT_EQ(Get(dir.WFile("missing.ini"), u"DATA_PATH", u"Flag", 260, nullptr), CString());
}

TEST(Profile, ValueIsCutToTheBuffer) {
  TempDir dir;
  WriteFileText(dir.File("a.ini"), "[S]\nK=" + std::string(400, 'x') + "\n");
  WCHAR buf[300];
  // 400 characters are cut to 259, which leaves one unit for the terminator. With a size of 1 only
  // the terminator fits, so the result is 0.
  EXPECT_EQ(GetPrivateProfileStringW(u"S", u"K", u"", buf, 260, dir.WFile("a.ini")), 259u);
  EXPECT_EQ(CString(buf), CString(u'x', 259));
  EXPECT_EQ(GetPrivateProfileStringW(u"S", u"K", u"", buf, 1, dir.WFile("a.ini")), 0u);
  EXPECT_EQ(buf[0], 0);
}

TEST(Profile, ReadsUtf16AndEightBitFiles) {
  TempDir dir;
  WriteFileBytes(dir.File("wide.ini"), Utf16File(u"[DATA_PATH]\r\nFlag=D:\\\u65D7\u5E1C\r\n"));
  EXPECT_EQ(Get(dir.WFile("wide.ini"), u"DATA_PATH", u"Flag"), CString(u"D:\\\u65D7\u5E1C"));
  // Eight-bit text that is not UTF-8 is decoded by the code page named here; in CP1252 the byte E9
  // is é.
  EnvScope cp("VOK_CODEPAGE", "CP1252");
  WriteFileBytes(dir.File("narrow.ini"), {'[', 'S', ']', '\n', 'K', '=', 0xE9, 't', 0xE9, '\n'});
  EXPECT_EQ(Get(dir.WFile("narrow.ini"), u"S", u"K"), CString(u"\u00E9t\u00E9"));
}

TEST(Profile, BareFileNamesAreLookedForInTheWindowsFolder) {
  // Each folder holds a different value under the same name, so the value read tells which folder
  // was used.
  TempDir win, xdg, home;
  WriteFileText(win.File("VokClient.ini"), "[DATA_PATH]\nFlag=from windir\n");
  WriteFileText(xdg.File("vok/VokClient.ini"), "[DATA_PATH]\nFlag=from xdg\n");
  WriteFileText(home.File(".config/vok/VokClient.ini"), "[DATA_PATH]\nFlag=from home\n");
  EnvScope h("HOME", home.Path().c_str());
  {
    // XDG_CONFIG_HOME and HOME are set as well, so this shows that WINDIR comes first. Each later
    // block takes one more variable away.
    EnvScope w("WINDIR", win.Path().c_str());
    EnvScope x("XDG_CONFIG_HOME", xdg.Path().c_str());
    EXPECT_EQ(Get(u"VokClient.ini", u"DATA_PATH", u"Flag"), CString(u"from windir"));
  }
  {
    EnvScope w("WINDIR", nullptr);
    EnvScope x("XDG_CONFIG_HOME", xdg.Path().c_str());
    EXPECT_EQ(Get(u"VokClient.ini", u"DATA_PATH", u"Flag"), CString(u"from xdg"));
  }
  {
    EnvScope w("WINDIR", nullptr);
    EnvScope x("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(Get(u"VokClient.ini", u"DATA_PATH", u"Flag"), CString(u"from home"));
    // A name with a folder is taken as it is.
    EXPECT_EQ(Get(win.WFile("VokClient.ini"), u"DATA_PATH", u"Flag"), CString(u"from windir"));
  }
}

TEST(Profile, AProcessWindowsFolderComesBeforeTheEnvironment) {
  TempDir win, own;
  WriteFileText(win.File("VokClient.ini"), "[DATA_PATH]\nFlag=from windir\n");
  WriteFileText(own.File("VokClient.ini"), "[DATA_PATH]\nFlag=from the host\n");
  EnvScope w("WINDIR", win.Path().c_str());
  AfxSetWindowsFolder(own.WPath());
  EXPECT_EQ(Get(u"VokClient.ini", u"DATA_PATH", u"Flag"), CString(u"from the host"));
  // An empty folder removes the setting and gives the environment its say again; without this,
  // later tests in the process would still read from own.
  AfxSetWindowsFolder(CString());
  EXPECT_EQ(Get(u"VokClient.ini", u"DATA_PATH", u"Flag"), CString(u"from windir"));
}

TEST(Profile, AProfileThatIsNotAFileOfProfileSizeGivesTheDefault) {
  TempDir dir;
  const std::string ini = dir.File("VokClient.ini");
  struct Case { const char* label; std::function<void()> make; };
  // Functions, because every case creates something different at the same path and must do so only
  // after the previous one is removed.
  const Case cases[] = {
      {"a folder", [&] { std::filesystem::create_directories(ini); }},
      {"a FIFO (reading would wait for a writer)", [&] { ASSERT_EQ(::mkfifo(ini.c_str(), 0666), 0); }},
      {"a link to /dev/zero (reading would never end)", [&] { std::filesystem::create_symlink("/dev/zero", ini); }},
      {"over 1 MiB", [&] { WriteFileText(ini, "[DATA_PATH]\nFlag=x\n" + std::string((1 << 20) + 1, ';')); }},
  };
  for (const Case& c : cases) {
    // For a link this removes the link itself and does not touch /dev/zero.
    std::filesystem::remove_all(ini);
    c.make();
    EXPECT_EQ(Get(CString::FromUtf8(ini), u"DATA_PATH", u"Flag"), CString(u"ERROR")) << c.label;
  }
  std::filesystem::remove_all(ini);
  // The two lines take 19 bytes, so the file is 13 bytes short of 1 MiB; the rejected one above is
  // 20 bytes over.
  WriteFileText(ini, "[DATA_PATH]\nFlag=x\n" + std::string((1 << 20) - 32, ';'));
  EXPECT_EQ(Get(CString::FromUtf8(ini), u"DATA_PATH", u"Flag"), CString(u"x")) << "up to 1 MiB is read";
}
