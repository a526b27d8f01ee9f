// Opening and closing the module file at run time runs its start-up and
// tear-down in their fixed order.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ExtensionModule.h"
#include "platform/Object.h"

namespace {
// The module's own events after `from`; host libraries that the module
// brings in with it register their classes first, which is not the module's
// order.
std::vector<std::string> Since(const std::vector<std::string>& all, size_t from) {
  std::vector<std::string> out;
  for (size_t i = from; i < all.size(); ++i)
    if (!out.empty() || all[i] == "raw entry hook" || all[i] == "term extension module") out.push_back(all[i]);
  return out;
}
}  // namespace

TEST(ModuleLoadOrder, OpenAndCloseAtRunTime) {
  ASSERT_EQ(CRuntimeClass::FromName("CVokFlagObj"), nullptr);
  size_t start = AfxGetLoadEvents().size();
  void* h = dlopen(VOK_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  auto loaded = Since(AfxGetLoadEvents(), start);
  EXPECT_EQ(loaded, (std::vector<std::string>{"raw entry hook", "class CVokFlagIndexObj", "class CVokFlagLibrary",
                                              "class CVokFlagObj", "flag library constructed",
                                              "init extension module", "dynlink library created"}));
  CRuntimeClass* c = CRuntimeClass::FromName("CVokFlagObj");
  ASSERT_NE(c, nullptr);
  CObject* o = c->CreateObject();
  ASSERT_NE(o, nullptr);
  EXPECT_STREQ(o->GetRuntimeClass()->m_lpszClassName, "CVokFlagObj");
  delete o;
  EXPECT_NE(dlsym(h, "VokFlagOpen"), nullptr);
  EXPECT_EQ(dlsym(h, "DllMain"), nullptr);  // the entry point is not an export
  EXPECT_EQ(dlsym(h, "_Z16GetModuleInstancev"), nullptr);

  size_t beforeClose = AfxGetLoadEvents().size();
  ASSERT_EQ(dlclose(h), 0);
  auto unloaded = Since(AfxGetLoadEvents(), beforeClose);
  EXPECT_EQ(unloaded, (std::vector<std::string>{"term extension module", "dynlink library destroyed",
                                                "flag library destroyed", "module unloaded"}));
  EXPECT_EQ(CRuntimeClass::FromName("CVokFlagObj"), nullptr);
}
