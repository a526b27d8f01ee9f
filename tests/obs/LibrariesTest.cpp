// Two flag sources of one OBS with two libraries, side by side in one
// scene: the first opens its library as the process's, the second reads its
// own apart; each shows what vokflag draw paints from its own library, lists
// its own library's flags, and the second library's files stay as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/obs/ObsTestSupport.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/UserLibrary.h"

using namespace obstest;

namespace {

// The canvas that ObsHarness.cpp sets up is 640x400, so two halves of 320 fill its width.
// Reference spells the same size as "320x400", and the two must change together, since
// CompareFrame refuses images of different sizes.
constexpr int kHalf = 320, kH = 400;

// With left = 320 this copies columns 320 to 639 of each row. The caller must keep left + kHalf
// within the canvas's width.
BgraImage Half(const BgraImage& canvas, int left) {
  BgraImage half;
  half.width = kHalf;
  half.height = canvas.height;
  for (int y = 0; y < canvas.height; ++y)
    for (int x = 0; x < kHalf; ++x) half.pixels.push_back(canvas.At(left + x, y));
  return half;
}

// Both calls write to the same file name, so the picture is read into memory before returning. The
// checks are EXPECT because gtest's ASSERT cannot be used in a function that returns a value.
BgraImage Reference(const std::string& library, const TempDir& dir) {
  const std::string png = dir.File("reference.png");
  const std::vector<std::string> command = {VOK_PROGRAM_FILE, "draw", "--library", library, "--flag", "CHN",
                                            "--fit", "stretch", "--frame", "320x400", "-o", png};
  const ProgramRun run = RunProgram(command);
  BgraImage image;
  EXPECT_EQ(run.code, 0) << CommandLine(command) << ": " << run.err;
  EXPECT_TRUE(ReadPng(png, image));
  return image;
}

// The flag, fit and size match those Reference passes to the program, or the pixels could not be
// compared. The caller owns the source returned and releases it.
obs_source_t* FlagSource(const char* name, const std::string& library) {
  obs_data_t* settings = FlagSettings(kHalf, kH);
  obs_data_set_string(settings, "library", library.c_str());
  obs_data_set_string(settings, "flag", "CHN");
  obs_data_set_string(settings, "fit", "stretch");
  obs_source_t* source = obs_source_create(vokobs::kSourceVersionedId, name, settings, nullptr);
  obs_data_release(settings);
  return source;
}

// The suffix makes a disabled entry differ from its plain name, so comparing with "CHN" also
// checks that the entry can be chosen.
std::vector<std::string> ListedFlags(obs_source_t* source) {
  std::vector<std::string> flags;
  obs_properties_t* props = obs_source_properties(source);
  obs_property_t* list = obs_properties_get(props, "flag");
  for (size_t i = 0; list && i < obs_property_list_item_count(list); ++i)
    flags.push_back(std::string(obs_property_list_item_string(list, i)) +
                    (obs_property_list_item_disabled(list, i) ? " (disabled)" : ""));
  obs_properties_destroy(props);
  return flags;
}

TEST(ObsLibraries, TwoSourcesShowTheFlagsOfTheirOwnLibraries) {
  std::string why;
  ASSERT_TRUE(ObsStarted(why)) << why;
  TempDir dir;
  const std::string club = dir.File("club");
  // The club's library files Sweden's picture under CHN. Both sources ask for the same code, so
  // one that read the other's library would show the wrong pixels.
  ASSERT_TRUE(MakeUserLibrary(VOK_PROGRAM_FILE, club,
                              {{"CHN", std::string(VOK_SAMPLE_LIBRARY) + "/Sub1/SWE.png"},
                               {"OLY", std::string(VOK_SAMPLE_LIBRARY) + "/Sub2/OLY.png"}}));
  const BgraImage want[2] = {Reference(VOK_SAMPLE_LIBRARY, dir), Reference(club, dir)};
  ASSERT_NE(want[0].pixels, want[1].pixels) << "two different flags";
  // Taken after Reference has run on this library, so that only what happens from here on counts
  // as a change.
  const auto before = FolderState(club);

  obs_source_t* sources[2] = {FlagSource("country flag", VOK_SAMPLE_LIBRARY), FlagSource("club flag", club)};
  ASSERT_TRUE(sources[0] && sources[1]);
  obs_scene_t* scene = obs_scene_create("two libraries");
  for (int s = 0; s < 2; ++s) {
    obs_sceneitem_t* item = obs_scene_add(scene, sources[s]);
    const vec2 at = {{{float(s * kHalf), 0.0f}}};
    obs_sceneitem_set_pos(item, &at);
  }
  FrameTap tap;
  obs_set_output_source(0, obs_scene_get_source(scene));
  Frame frame;
  bool both = false;
  // The wait ends after 90 rounds at the latest, well under the 150 frames a tap keeps by default,
  // so Last can still give a recent frame.
  for (int i = 0; i < 90 && !both; ++i) {
    ASSERT_TRUE(tap.WaitMore(1)) << "OBS stopped producing frames";
    both = tap.Last(frame) && PaintedPixels(Half(frame.image, 0)) > 0 && PaintedPixels(Half(frame.image, kHalf)) > 0;
  }
  EXPECT_TRUE(both) << "a flag never showed";
  ASSERT_TRUE(tap.WaitMore(3));
  ASSERT_TRUE(tap.Last(frame));
  const CanvasBlend blend;
  ASSERT_TRUE(blend.Ok()) << blend.Why();
  EXPECT_EQ(CompareFrame(Half(frame.image, 0), want[0], blend, 0), "") << "the country source";
  EXPECT_EQ(CompareFrame(Half(frame.image, kHalf), want[1], blend, 0), "") << "the club source";

  EXPECT_EQ(ListedFlags(sources[1]), (std::vector<std::string>{"CHN", "OLY"})) << "the club's own list";
  EXPECT_EQ(ListedFlags(sources[0]).size(), 15u) << "the sample library's list";

  // The output lets go of the scene before the test gives back its own references.
  obs_set_output_source(0, nullptr);
  obs_scene_release(scene);
  for (obs_source_t* source : sources) obs_source_release(source);
  EXPECT_EQ(FolderState(club), before) << "the club's library was written to";
}

}  // namespace
