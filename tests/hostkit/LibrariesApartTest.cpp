// Several libraries in one process: the first library flag opens the
// process's library; an instance set to another folder has that one read
// apart, painted as the module paints its flag, its reasons said once, and
// its files left exactly as they were (a missing picture is not pruned).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "hostkit/FlagSession.h"
#include "hostkit/LibraryUse.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyPicture.h"
#include "tests/support/UserLibrary.h"

namespace {

using vokhostkit::BoxUnit;
using vokhostkit::FlagSession;
using vokhostkit::HostFrame;

constexpr int kW = 48, kH = 32;
const std::string kSample = std::string(VOK_BINARY_DIR) + "/share/vokflag/flags";

// Puts another name in place of a picture name in an index file, as an
// index written elsewhere may hold it (a string of the archive: FF FE FF,
// its length, UTF-16).
bool ReplacePictureName(std::vector<unsigned char>& bytes, const std::u16string& from, const std::u16string& to) {
  auto form = [](const std::u16string& text) {
    std::vector<unsigned char> b = {0xFF, 0xFE, 0xFF, static_cast<unsigned char>(text.size())};
    for (char16_t c : text) b.insert(b.end(), {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8)});
    return b;
  };
  const std::vector<unsigned char> old = form(from), now = form(to);
  auto at = std::search(bytes.begin(), bytes.end(), old.begin(), old.end());
  if (at == bytes.end()) return false;
  at = bytes.erase(at, at + std::ptrdiff_t(old.size()));
  bytes.insert(at, now.begin(), now.end());
  return true;
}

uint32_t PixelAt(const std::vector<uint8_t>& bgra, int x, int y) {
  const uint8_t* p = &bgra[(size_t(y) * kW + size_t(x)) * 4];
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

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

// Picture names are followed as the module follows them: in any letter
// case, through folders of their own while they stay inside the library,
// and never out of it.
TEST_F(LibrariesApart, PictureNamesAreFollowedOnlyInsideTheLibrary) {
  Instance country(kSample, "CHN");
  ASSERT_TRUE(country.Paint().result.painted);
  const std::string names = dir.File("names");
  WriteFileBytes(dir.File("in.bmp"), MakeTinyBmp(2, 2, 0x00FF00));
  WriteFileBytes(dir.File("esc.bmp"), MakeTinyBmp(2, 2, 0x0000FF));
  ASSERT_TRUE(MakeUserLibrary(VOK_PROGRAM_FILE, names,
                              {{"CHN", kSample + "/Sub1/JPN.png"}, {"IN", dir.File("in.bmp")},
                               {"ESC", dir.File("esc.bmp")}}));
  std::vector<unsigned char> index = ReadFileBytes(names + "/INDEX.FLG");
  ASSERT_TRUE(ReplacePictureName(index, u"in.bmp", u"x\\in.bmp"));
  ASSERT_TRUE(ReplacePictureName(index, u"esc.bmp", u"..\\..\\esc.bmp"));
  WriteFileBytes(names + "/INDEX.FLG", index);
  std::filesystem::create_directories(names + "/Sub1/x");
  std::filesystem::rename(names + "/Sub1/in.bmp", names + "/Sub1/x/in.bmp");
  std::filesystem::rename(names + "/Sub1", names + "/sUB1");

  Instance jpn(names, "CHN"), inside(names, "IN"), outside(names, "ESC");
  const Painted chn = jpn.Paint();
  EXPECT_TRUE(chn.result.painted) << chn.result.reason;
  const Painted in = inside.Paint();
  EXPECT_TRUE(in.result.painted) << in.result.reason;
  EXPECT_EQ(PixelAt(in.pixels, kW / 2, kH / 2), 0x00FF00u);
  const Painted out = outside.Paint();
  EXPECT_FALSE(out.result.painted);
  EXPECT_NE(out.result.reason.find("leads outside the library folder"), std::string::npos) << out.result.reason;
  EXPECT_EQ(out.pixels, std::vector<uint8_t>(out.pixels.size(), 0));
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
