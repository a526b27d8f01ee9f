// Flags of the categories that the dialog does not show (2 to 5): the
// library commands report them as out of reach and leave them alone. The
// library is written with the module's own code, then the program runs on
// it.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/LibraryTestAccess.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyPicture.h"

namespace {

std::pair<int, std::string> Vokflag(const std::string& args) {
  ProgramOptions options;
  options.errIntoOut = true;
  ProgramRun run = RunShell(ShellQuote(VOK_PROGRAM_FILE) + " library " + args, options);
  return {run.code, run.out};
}

TEST(UnreachableCategoryTest, FlagsOfOtherCategoriesAreReportedAndKept) {
  LibraryStateGuard guard;
  TempDir root;
  for (int c = 1; c <= 6; ++c) std::filesystem::create_directories(root.File("Sub" + std::to_string(c)));
  WriteFileBytes(root.File("Sub4/far.bmp"), MakeTinyBmp(2, 2, 0x808080));
  CVokFlagLibrary& lib = GetFlagLibrary();
  ASSERT_EQ(lib.Open(root.WPath()), 1);
  VokFlagLibraryTestAccess::Add(3, u"FAR", u"far.bmp");
  lib.SetModified();
  ASSERT_EQ(lib.Close(), 1);
  const auto index = ReadFileBytes(root.File("INDEX.FLG"));
  ASSERT_FALSE(index.empty());

  const std::string at = " --library '" + root.Path() + "'";
  for (const std::string& action : {std::string("delete far --yes"), std::string("rename FAR --id NEAR")}) {
    auto [code, out] = Vokflag(action + at);
    EXPECT_EQ(code, 1) << action << "\n" << out;
    EXPECT_NE(out.find("categories 2 to 5"), std::string::npos) << action << "\n" << out;
  }
  auto [code, out] = Vokflag("delete NOPE --yes" + at);
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("no flag NOPE"), std::string::npos) << out;
  EXPECT_TRUE(PathExists(root.File("Sub4/far.bmp")));
  EXPECT_EQ(ReadFileBytes(root.File("INDEX.FLG")), index);
}

}  // namespace
