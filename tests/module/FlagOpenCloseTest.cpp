// VokFlagOpen and VokFlagClose with a configuration of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "library/FlagLibraryInstance.h"
#include "library/VokFlagLibrary.h"
#include "module/VokFlagExports.h"
#include "platform/ScriptedPerson.h"
#include "tests/support/LibraryTestAccess.h"
#include "tests/support/TempDir.h"

namespace {
// Gives each test a WINDIR of its own, so the VokClient.ini that is read is the one Configure
// writes, or none at all. Messages go to the scripted person, where Shown can list them.
class FlagOpenClose : public ::testing::Test {
protected:
  FlagOpenClose() : scope(&person) {
    // The value is copied before setenv replaces it, since the pointer from getenv may not outlive
    // that call. hadWindir keeps a variable that was set but empty apart from one that was not
    // set.
    if (const char* w = std::getenv("WINDIR")) oldWindir = w, hadWindir = true;
    ::setenv("WINDIR", config.Path().c_str(), 1);
  }
  ~FlagOpenClose() override {
    if (hadWindir)
      ::setenv("WINDIR", oldWindir.c_str(), 1);
    else
      ::unsetenv("WINDIR");
  }
  void Configure(const std::string& folder) {
    WriteFileText(config.File("VokClient.ini"), "[DATA_PATH]\nFlag=" + folder + "\n");
  }
  // The string ids of the messages shown so far.
  std::vector<UINT> Shown() const {
    std::vector<UINT> ids;
    for (auto& m : person.Messages()) ids.push_back(m.stringId);
    return ids;
  }

  LibraryStateGuard guard;
  // Declared before scope, which is given its address: members are built in this order and
  // destroyed in reverse, so the person outlives the scope.
  CScriptedPerson person;
  CPersonScope scope;
  TempDir config, library;
  std::string oldWindir;
  bool hadWindir = false;
  CVokFlagLibrary& lib = GetFlagLibrary();
};
}  // namespace

TEST_F(FlagOpenClose, NothingConfiguredShowsMessage4AndLeavesTheLibraryAlone) {
  VokFlagLibraryTestAccess::Add(0, u"KEEP", u"k.png");
  EXPECT_EQ(VokFlagOpen(), 0);  // no VokClient.ini at all
  Configure("ERROR");
  EXPECT_EQ(VokFlagOpen(), 0);
  // One message for each failed open: the missing file and the value ERROR end the same way.
  EXPECT_EQ(Shown(), (std::vector<UINT>{4, 4}));
  EXPECT_EQ(person.Messages()[0].text, CString(u"Initialize System Flags Library Error!"));
  EXPECT_EQ(person.Messages()[0].style, 0u);
  EXPECT_FALSE(lib.IsOpen());
  EXPECT_NE(lib.FindFlag(u"KEEP"), nullptr) << "the lists were not touched";
}

TEST_F(FlagOpenClose, LowerCaseErrorIsAFolderName) {
  // Relative folders are taken from the working folder, as Open gets them.
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(library.Path());
  Configure("error");
  EXPECT_EQ(VokFlagOpen(), 1);
  EXPECT_EQ(lib.GetRootPath(), CString(u"error"));
  EXPECT_TRUE(Shown().empty());
  // The checks above are EXPECTs, which do not leave the test, so the working folder is put back
  // even when one fails.
  std::filesystem::current_path(old);
}

TEST_F(FlagOpenClose, SecondOpenDoesNotReload) {
  Configure(library.Path());
  ASSERT_EQ(VokFlagOpen(), 1);
  // Damaged while the library is open: the next open still returns 1 without a message, so it
  // cannot have read the file again.
  WriteFileText(library.File("INDEX.FLG"), "not an index");
  EXPECT_EQ(VokFlagOpen(), 1);
  EXPECT_TRUE(Shown().empty());
  // Nothing was modified, so closing leaves the damaged index in place for the open that follows.
  EXPECT_EQ(VokFlagClose(), 1);
  // Now the damaged index is read, and refused.
  EXPECT_EQ(VokFlagOpen(), 0);
  EXPECT_EQ(Shown(), (std::vector<UINT>{4}));
}

TEST_F(FlagOpenClose, CloseReportsAnIndexThatCouldNotBeWritten) {
  EXPECT_EQ(VokFlagClose(), 1) << "never opened";

  Configure(library.Path());
  ASSERT_EQ(VokFlagOpen(), 1);
  VokFlagLibraryTestAccess::Add(0, u"AAA", u"a.png");
  lib.SetModified();
  EXPECT_EQ(VokFlagClose(), 1);
  EXPECT_TRUE(PathExists(library.File("INDEX.FLG")));

  std::filesystem::create_directories(library.File("Sub1"));
  ASSERT_EQ(VokFlagOpen(), 1);  // AAA has no picture in Sub1: pruned, so modified
  ASSERT_TRUE(lib.IsModified());
  // The open wrote the pruned index itself; a change after it is Close's.
  VokFlagLibraryTestAccess::Add(0, u"BBB", u"b.png");
  lib.SetModified();
  std::filesystem::remove_all(library.Path());
  EXPECT_EQ(VokFlagClose(), 0);
  EXPECT_FALSE(lib.IsOpen());
  EXPECT_FALSE(lib.IsModified());
}
