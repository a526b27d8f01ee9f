// Several libraries in one process: the first library flag opens the
// process's library; an instance set to another folder has that one read
// apart, painted as the module paints its flag, its reasons said once, and
// its files left exactly as they were (a missing picture is not pruned).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hostkit/FlagSession.h"
#include "hostkit/LibraryUse.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/UserLibrary.h"

namespace {

using vokhostkit::BoxUnit;
using vokhostkit::FlagSession;
using vokhostkit::HostFrame;

constexpr int kW = 48, kH = 32;
const std::string kSample = std::string(VOK_BINARY_DIR) + "/share/vokflag/flags";

struct Painted {
  vokhostkit::PaintResult result;
  std::vector<uint8_t> pixels;
};

struct Instance {
  std::vector<std::string> said;
  FlagSession session{BoxUnit::Pixels, [this](const std::string& line) { said.push_back(line); }};
  double now = 50;
  Instance(const std::string& library, const std::string& flag, const std::string& picture = std::string()) {
    session.SetClockForTesting([this] { return now; });
    session.SetText("library", library.c_str());
    session.SetText("flag", flag.c_str());
    session.SetText("picture", picture.c_str());
    session.SetText("fit", "stretch");
  }
  Painted Paint() {
    Painted p;
    p.pixels.assign(size_t(kW) * kH * 4, 0);
    HostFrame frame{p.pixels.data(), kW, kH, kW * 4, vokhostkit::PixelOrder::BGRA};
    p.result = session.Paint(0, nullptr, frame);
    return p;
  }
};

class LibrariesApart : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kSample + "/INDEX.FLG")) << "the sample library is not built";
    // The club library: its CHN is another picture than the sample's, and
    // GONE's picture is taken away after it was added.
    ASSERT_TRUE(MakeUserLibrary(VOK_PROGRAM_FILE, club,
                                {{"CHN", kSample + "/Sub1/JPN.png"}, {"GONE", kSample + "/Sub1/FRA.png"}}));
    ASSERT_TRUE(std::filesystem::remove(club + "/Sub1/FRA.png"));
    ASSERT_TRUE(MakeUserLibrary(VOK_PROGRAM_FILE, empty, {}));
  }
  TempDir dir;
  const std::string club = dir.File("club"), empty = dir.File("empty");
};

TEST_F(LibrariesApart, AnotherLibrarysFlagIsPaintedWithoutTouchingIt) {
  Instance country(kSample, "CHN");
  const Painted first = country.Paint();
  ASSERT_TRUE(first.result.painted) << first.result.reason;
  const vokhostkit::LibraryUse own = country.session.LibraryInUse();
  EXPECT_TRUE(own.processLibrary);
  EXPECT_EQ(std::filesystem::canonical(own.folder), std::filesystem::canonical(kSample));

  const auto before = FolderState(club);
  Instance clubs(club, "chn");  // found ignoring case, as the module finds it
  const vokhostkit::LibraryUse apart = clubs.session.LibraryInUse();
  EXPECT_FALSE(apart.processLibrary);
  EXPECT_EQ(apart.folder, club);
  const Painted second = clubs.Paint();
  ASSERT_TRUE(second.result.painted) << second.result.reason;
  EXPECT_TRUE(clubs.said.empty());
  EXPECT_NE(second.pixels, first.pixels) << "the club's CHN is another picture";
  // The module's Draw asks a library flag and a picture-file flag only for
  // their picture's path, so the club's flag paints as its picture does.
  Instance asFile(kSample, "CHN", club + "/Sub1/JPN.png");
  EXPECT_EQ(second.pixels, asFile.Paint().pixels);
  EXPECT_EQ(FolderState(club), before) << "a library read apart is never written, locked or pruned";
  EXPECT_TRUE(country.Paint().result.painted) << "the process's library still paints";
}

TEST_F(LibrariesApart, WhyAnotherLibrarysFlagIsNotPaintedIsSaidOnce) {
  Instance country(kSample, "CHN");
  ASSERT_TRUE(country.Paint().result.painted);
  const auto before = FolderState(club);
  struct Case {
    const char* label;
    std::string library, flag, says;
  } const cases[] = {
      {"flag not in it", club, "XYZ", "the flag \"XYZ\" of the library \"" + club + "\" is not painted: it is not in"},
      {"picture missing", club, "GONE", club + "/Sub1/FRA.png"},
      {"no index", empty, "CHN", "the library holds no INDEX.FLG"},
      {"no folder", dir.File("nowhere"), "CHN", "there is no library folder " + dir.File("nowhere")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Instance flag(c.library, c.flag);
    EXPECT_FALSE(flag.Paint().result.painted);
    flag.now += 2;  // past the retry's second: tried again, not said again
    const Painted again = flag.Paint();
    EXPECT_FALSE(again.result.painted);
    ASSERT_EQ(flag.said.size(), 1u);
    EXPECT_NE(flag.said[0].find(c.says), std::string::npos) << flag.said[0];
    EXPECT_NE(flag.said[0].find("\"" + c.flag + "\""), std::string::npos) << flag.said[0];
    EXPECT_EQ(again.pixels, std::vector<uint8_t>(again.pixels.size(), 0)) << "nothing painted";
  }
  EXPECT_EQ(FolderState(club), before) << "GONE stays in the index: a library read apart is not pruned";
}

// The club's index is watched like the process's: a flag added to it is
// painted at the next frame, without waiting for the retry's second.
TEST_F(LibrariesApart, AFlagAddedToTheOtherLibraryIsPaintedAtOnce) {
  Instance country(kSample, "CHN");
  ASSERT_TRUE(country.Paint().result.painted);
  Instance later(club, "ITA");
  EXPECT_FALSE(later.Paint().result.painted);
  const std::vector<std::string> add = {VOK_PROGRAM_FILE, "library", "add", kSample + "/Sub1/ITA.png",
                                        "--id", "ITA", "--library", club};
  const ProgramRun run = RunProgram(add);
  ASSERT_EQ(run.code, 0) << run.err;
  const Painted now = later.Paint();
  EXPECT_TRUE(now.result.painted) << now.result.reason;
}

}  // namespace
