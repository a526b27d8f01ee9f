// The module's start-up code has run before main: these tests see what it
// left behind in a program that links the module's code.
#include <gtest/gtest.h>

#include <algorithm>

#include "library/FlagLibraryInstance.h"
#include "library/VokFlagLibrary.h"
#include "module/ModuleEntry.h"
#include "platform/ExtensionModule.h"
#include "platform/Resources.h"
#include "ui/ModuleResources.h"

namespace {
// The position of the first event equal to e, or events.size() when there is none, which is what
// the caller's ASSERT_LT catches.
size_t IndexOf(const std::vector<std::string>& events, const std::string& e) {
  return static_cast<size_t>(std::find(events.begin(), events.end(), e) - events.begin());
}
}  // namespace

TEST(ModuleLoad, StartUpRanInItsOrder) {
  auto events = AfxGetLoadEvents();
  const char* order[] = {"raw entry hook",        "class CVokFlagIndexObj", "class CVokFlagLibrary",
                         "class CVokFlagObj",     "flag library constructed", "init extension module",
                         "dynlink library created"};
  // Other events may lie between the listed ones, as only the relative order is checked. Starting
  // at 0 lets the first one stand at the very beginning.
  size_t last = 0;
  for (const char* e : order) {
    size_t at = IndexOf(events, e);
    ASSERT_LT(at, events.size()) << e << " did not happen";
    EXPECT_GE(at, last) << e << " came too early";
    last = at;
  }
}

// The library is one object for the whole process, so this holds only as long as no earlier test
// in the same process left it open or filled.
TEST(ModuleLoad, LibraryExistsClosedAndEmptyBeforeAnyTest) {
  CVokFlagLibrary& lib = GetFlagLibrary();
  EXPECT_FALSE(lib.IsOpen());
  EXPECT_FALSE(lib.IsModified());
  EXPECT_TRUE(lib.GetRootPath().IsEmpty());
  for (int c = 0; c < 6; ++c) EXPECT_TRUE(lib.GetFlagList(c)->IsEmpty());
  EXPECT_EQ(lib.GetRuntimeClass(), RUNTIME_CLASS(CVokFlagLibrary));
}

TEST(ModuleLoad, ClassesAreFoundByName) {
  for (const char* name : {"CVokFlagObj", "CVokFlagIndexObj", "CVokFlagLibrary"}) {
    CRuntimeClass* c = CRuntimeClass::FromName(name);
    // An unknown name gives null, so this must stop the test before c is used.
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(c->m_wSchema, 0u) << name;
    EXPECT_TRUE(c->IsDerivedFrom(RUNTIME_CLASS(CVokObject))) << name;
  }
}

TEST(ModuleLoad, InstanceCarriesTheStringTable) {
  HINSTANCE h = GetModuleInstance();
  ASSERT_NE(h, nullptr);
  // The module's code is linked into this program, so the handle must be the one found from the
  // address of one of its own functions.
  EXPECT_EQ(h, AfxInstanceFromAddress(reinterpret_cast<const void*>(&GetModuleInstance)));
  // The languages are Windows language ids: 1033 is US English, 2052 Simplified Chinese and 1028
  // Traditional Chinese.
  struct { UINT id; WORD lang; const char16_t* text; } cases[] = {
      {1, 1033, u"Flag ID Can Not Be Empty!"},
      {2, 2052, u"旗帜的标识已经存在！"},
      {4, 1028, u"初始化系統旗幟庫出現錯誤！"},
      {5, 1033, u"Invalid Flag!"},
      {5, 2052, u"旗帜无效！"},
      {5, 1028, u"旗幟無效！"},
  };
  for (auto& c : cases) {
    CString s;
    EXPECT_TRUE(AfxLoadString(h, c.id, c.lang, s)) << c.id;
    EXPECT_EQ(s, CString(c.text)) << c.id << " " << c.lang;
  }
  CString confirm;
  AfxLoadString(h, 3, 1033, confirm);
  // Only a middle part of message 3 is compared. Find gives -1 when the text is absent, and a
  // result above 0 also means that something stands before it.
  EXPECT_GT(confirm.Find(u"Correctly.\n\nWhether To Delete"), 0);
  const AFX_RESOURCE_TABLE* t = AfxFindResourceTable(h);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->nVersions, 3u);
  std::vector<WORD> languages;
  for (size_t i = 0; i < t->nVersions; ++i) {
    EXPECT_EQ(t->pVersions[i].dwFileType, VFT_DLL);
    // The project's version, as vokflag --version gives it.
    EXPECT_EQ(t->pVersions[i].dwFileVersionMS, (DWORD(VOK_VERSION_MAJOR) << 16) | DWORD(VOK_VERSION_MINOR));
    // Each half packs two 16-bit numbers. A version 1.2.3 would give 0x00010002 in the upper half
    // and 0x00030000 here, with the low word zero.
    EXPECT_EQ(t->pVersions[i].dwFileVersionLS, DWORD(VOK_VERSION_PATCH) << 16);
    languages.push_back(t->pVersions[i].wLanguage);
  }
  // Sorted first, so the test does not depend on the order of the versions in the table.
  std::sort(languages.begin(), languages.end());
  EXPECT_EQ(languages, (std::vector<WORD>{1028, 1033, 2052}));
  ASSERT_NE(t->pszManifest, nullptr);
  std::string manifest = t->pszManifest;
  // The line break is part of the search, so a longer value that merely begins the same way does
  // not match.
  EXPECT_NE(manifest.find("execution-level: asInvoker\n"), std::string::npos);
  EXPECT_NE(manifest.find("ui-access: false\n"), std::string::npos);
  EXPECT_NE(manifest.find("dpi-aware: true\n"), std::string::npos);
}
