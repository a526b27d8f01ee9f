// What the host kit reads of a library for a host's chooser, and the names
// of the picture formats a host's file chooser offers.
#include "hostkit/FlagHost.h"
#include "hostkit/LibraryChoice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TempDir.h"

namespace {

std::string BuiltSampleLibrary() { return std::string(VOK_BINARY_DIR) + "/share/vokflag/flags"; }

// The sample library is found beside the host kit's own library, as the
// build and an installation lay them out.
TEST(LibraryChoice, TheSampleLibraryLiesBesideTheHostKit) {
  ASSERT_TRUE(std::filesystem::exists(BuiltSampleLibrary() + "/INDEX.FLG")) << "the sample library is not built";
  EXPECT_EQ(std::filesystem::canonical(vokhostkit::SampleLibraryFolder()),
            std::filesystem::canonical(BuiltSampleLibrary()));
  std::string error;
  EXPECT_EQ(vokhostkit::LibraryFolderFor("/some/folder", error), "/some/folder");
  EXPECT_EQ(error, "");
  EXPECT_TRUE(vokhostkit::LibraryChosen("/some/folder"));
}

TEST(LibraryChoice, ListsTheFlagsOfALibraryWithoutOpeningIt) {
  std::string error;
  const std::vector<vokhostkit::LibraryFlag> flags = vokhostkit::ListLibraryFlags(BuiltSampleLibrary(), error);
  ASSERT_FALSE(flags.empty()) << error;
  EXPECT_EQ(error, "");
  bool chn = false;
  for (const vokhostkit::LibraryFlag& f : flags) {
    EXPECT_FALSE(f.id.empty());
    EXPECT_FALSE(f.englishName.empty()) << f.id;
    EXPECT_EQ(f.category.rfind("Sub", 0), 0u) << f.id;
    chn = chn || f.id == "CHN";
  }
  EXPECT_TRUE(chn) << "the sample library holds CHN";

  TempDir dir;
  EXPECT_TRUE(vokhostkit::ListLibraryFlags(dir.Path(), error).empty());
  EXPECT_NE(error.find("no INDEX.FLG"), std::string::npos) << error;
  std::ofstream(dir.File("INDEX.FLG")) << "not an index";
  EXPECT_TRUE(vokhostkit::ListLibraryFlags(dir.Path(), error).empty());
  EXPECT_NE(error.find("INDEX.FLG"), std::string::npos) << error;
  EXPECT_TRUE(vokhostkit::ListLibraryFlags(dir.File("missing"), error).empty());
  EXPECT_FALSE(error.empty());
}

TEST(LibraryChoice, PictureFilePatternsNameEveryFormatRead) {
  const std::string patterns = vokhostkit::PictureFilePatterns();
  for (const char* p : {"*.bmp", "*.png", "*.jpg", "*.jpeg", "*.gif"})
    EXPECT_NE(patterns.find(p), std::string::npos) << p << " in " << patterns;
  EXPECT_EQ(patterns.find(';'), std::string::npos) << patterns;
}

}  // namespace
