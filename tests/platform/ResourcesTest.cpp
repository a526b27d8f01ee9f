/*
 * Checks string resources looked up by instance, number and language, and how the language is
 * chosen from a locale name or the VOK_LANGUAGE setting. A table must be registered for an
 * instance before its strings can be found.
 */
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// Number 8 has no Chinese text, which is what makes the fallback to English visible.
const AFX_STRING_RESOURCE kStrings[] = {
    {LANG_ID_ENGLISH_US, 7, u"Seven"},
    {LANG_ID_ENGLISH_US, 8, u"Eight"},
    {LANG_ID_CHINESE_SIMPLIFIED, 7, u"七"},
};
const AFX_RESOURCE_TABLE kTable = {kStrings, 3, nullptr, 0, nullptr, 0, nullptr};
// A made-up address that points to nothing; it serves as a key for the lookup.
HINSTANCE FakeInstance() { return reinterpret_cast<HINSTANCE>(0x1000); }
}  // namespace

TEST(Resources, LanguageFromLocaleNames) {
  // A bare zh names no region and gets English, and a number is taken as the language itself.
  struct { const char* name; WORD lang; } cases[] = {
      {"zh_CN.UTF-8", 2052}, {"zh_SG", 2052}, {"zh_TW.UTF-8", 1028}, {"zh_HK", 1028}, {"zh_MO", 1028},
      {"zh-TW", 1028},      {"zh", 1033},         {"en_US.UTF-8", 1033}, {"C", 1033},     {"", 1033},       {"2052", 2052},
      {"1028", 1028},       {"fr_FR", 1033},
  };
  for (auto& c : cases) EXPECT_EQ(AfxLanguageFromName(c.name), c.lang) << c.name;
}

TEST(Resources, StringsComeByInstanceWithEnglishFallback) {
  AfxRegisterResourceTable(FakeInstance(), &kTable);
  CString s;
  EXPECT_TRUE(AfxLoadString(FakeInstance(), 7, LANG_ID_CHINESE_SIMPLIFIED, s));
  EXPECT_EQ(s, CString(u"七"));
  EXPECT_TRUE(AfxLoadString(FakeInstance(), 8, LANG_ID_CHINESE_SIMPLIFIED, s));
  EXPECT_EQ(s, CString(u"Eight"));
  EXPECT_FALSE(AfxLoadString(FakeInstance(), 9, s));
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_FALSE(AfxLoadString(reinterpret_cast<HINSTANCE>(0x2000), 7, s));

  WCHAR buf[4];
  EXPECT_EQ(LoadStringW(FakeInstance(), 8, buf, 4), 3);  // cut to the buffer
  EXPECT_EQ(CString(buf), CString(u"Eig"));
  // Registering null removes the table, so later tests do not find it.
  AfxRegisterResourceTable(FakeInstance(), nullptr);
  EXPECT_EQ(AfxFindResourceTable(FakeInstance()), nullptr);
}

TEST(Resources, SettingOverridesTheLocale) {
  setenv("VOK_LANGUAGE", "zh_TW", 1);
  EXPECT_EQ(AfxGetResourceLanguage(), 1028);
  // The new value must show at once, so the language from the previous call cannot be kept.
  setenv("VOK_LANGUAGE", "1033", 1);
  EXPECT_EQ(AfxGetResourceLanguage(), 1033);
}
