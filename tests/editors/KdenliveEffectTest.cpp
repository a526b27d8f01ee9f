// The editors' description files of the frei0r filter as the editors read
// them: Kdenlive's effect file well-formed and shaped like the ones
// Kdenlive ships, MLT reading the filter's metadata, and a Kdenlive-style
// project with a keyframed box rendered by melt.
#include <gtest/gtest.h>

#include <expat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/editors/KdenliveXml.h"
#include "tests/editors/MeltOptions.h"
#include "tests/support/PngFile.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

// Output and errors in one text, as a failure message shows them.
ProgramOptions Merged() {
  ProgramOptions options;
  options.errIntoOut = true;
  return options;
}

const std::string kEffect = std::string(VOK_EDITOR_FILES_DIR) + "/kdenlive/effects/frei0r_vokflag.xml";
const std::string kMetadata = std::string(VOK_EDITOR_FILES_DIR) + "/mlt-7/frei0r/filter_frei0r.vokflag.yml";

TEST(KdenliveEffect, IsWellFormedForXmllint) {
  ProgramRun run = RunProgram({"xmllint", "--noout", kEffect}, Merged());
  EXPECT_EQ(run.code, 0) << run.out;
}

// Shaped like Kdenlive's own effects (KdenliveXml.h), its folder a file
// field like Kdenlive's own.
TEST(KdenliveEffect, IsShapedLikeKdenlivesOwnEffects) {
  ExpectShapedLikeKdenlivesEffects(kEffect, "url");
}

// The flag is chosen from the sample library by English name.
TEST(KdenliveEffect, FlagListNamesTheSampleFlags) {
  std::unique_ptr<Element> ours = LoadXml(kEffect);
  ASSERT_TRUE(ours);
  const Element* flag = nullptr;
  for (const Element* p : ours->All("parameter"))
    if (p->Attribute("name") == "flag") flag = p;
  ASSERT_TRUE(flag && flag->Child("paramlistdisplay"));
  std::string ids = flag->Attribute("paramlist");
  std::string shown = flag->Child("paramlistdisplay")->text;
  EXPECT_EQ(ids.substr(0, 4), "CHN;") << ids;
  EXPECT_NE(ids.find(";ICRC"), std::string::npos) << ids;
  EXPECT_EQ(std::count(ids.begin(), ids.end(), ';'), 14) << "fifteen flags";
  EXPECT_EQ(std::count(shown.begin(), shown.end(), ','), 14) << shown;
  EXPECT_EQ(shown.find("CHN"), std::string::npos) << "names, not identifiers: " << shown;
}

// melt reads the filter's titles from the metadata in MLT's data folder (a
// copy of the system's with the file added).
TEST(MltMetadata, MeltShowsTheFiltersTitles) {
  TempDir data;
  for (const auto& entry : std::filesystem::directory_iterator(VOK_MLT_SYSTEM_DATA_DIR)) {
    if (entry.path().filename() == "frei0r") continue;
    std::filesystem::create_directory_symlink(entry.path(), data.File(entry.path().filename().string()));
  }
  std::filesystem::create_directory(data.File("frei0r"));
  // The build's file stands in for one the installed package put there.
  for (const auto& entry : std::filesystem::directory_iterator(std::string(VOK_MLT_SYSTEM_DATA_DIR) + "/frei0r"))
    if (entry.path().filename() != "filter_frei0r.vokflag.yml")
      std::filesystem::create_symlink(entry.path(), data.File("frei0r/" + entry.path().filename().string()));
  std::filesystem::create_symlink(kMetadata, data.File("frei0r/filter_frei0r.vokflag.yml"));
  ProgramOptions options = WithPlugins();
  options.set.push_back({"MLT_DATA", data.Path()});
  ProgramRun run = RunProgram({"melt", "-query", "filter=frei0r.vokflag"}, options);
  ASSERT_EQ(run.code, 0) << run.out;
  for (const char* shown : {"title: Flag", "identifier: speed", "title: Wave speed", "- replace"})
    EXPECT_NE(run.out.find(shown), std::string::npos) << shown << "\n" << run.out;
}

// A project as Kdenlive saves it: a colour clip with the flag effect, the
// flag chosen from the list and `left` keyframed from 0 to half the width
// over the first 24 frames. melt renders the frames vokflag draw paints.
TEST(KdenliveProject, MeltRendersTheKeyframedFlag) {
  TempDir dir;
  const std::string project = R"(<?xml version="1.0" encoding="utf-8"?>
<mlt LC_NUMERIC="C" producer="main_bin" version="7.12.0">
 <profile description="320x240 25" width="320" height="240" progressive="1" sample_aspect_num="1" sample_aspect_den="1" display_aspect_num="4" display_aspect_den="3" frame_rate_num="25" frame_rate_den="1" colorspace="601"/>
 <producer id="producer0" in="00:00:00.000" out="00:00:00.960">
  <property name="length">25</property>
  <property name="mlt_service">color</property>
  <property name="resource">0x336699ff</property>
  <property name="kdenlive:id">2</property>
  <property name="kdenlive:clipname">Colour</property>
 </producer>
 <playlist id="playlist0">
  <entry producer="producer0" in="00:00:00.000" out="00:00:00.960">
   <filter id="filter0">
    <property name="mlt_service">frei0r.vokflag</property>
    <property name="kdenlive_id">frei0r.vokflag</property>
    <property name="flag">JPN</property>
    <property name="wave">0</property>
    <property name="left">00:00:00.000=0;00:00:00.960=0.5</property>
    <property name="top">00:00:00.000=0.1</property>
    <property name="box_width">0.3</property>
    <property name="box_height">0.3</property>
    <property name="mix">over</property>
    <property name="speed">0</property>
    <property name="fit">contain</property>
    <property name="kdenlive:collapsed">0</property>
   </filter>
  </entry>
 </playlist>
 <tractor id="tractor0" in="00:00:00.000" out="00:00:00.960">
  <track producer="playlist0"/>
 </tractor>
</mlt>
)";
  WriteFileText(dir.File("project.kdenlive"), project);
  ProgramOptions options = WithPlugins();
  // The sample library the build made, as the plug-ins find it unconfigured.
  options.set.push_back({"XDG_CONFIG_HOME", dir.File("config")});
  std::vector<std::string> cmd = {"melt", "-silent", "xml:" + dir.File("project.kdenlive"), "-consumer",
                                  "avformat:" + dir.File("f%02d.png"), "f=image2", "vcodec=png", "pix_fmt=rgba",
                                  "real_time=0"};
  ProgramRun run = RunProgram(cmd, options);
  ASSERT_EQ(run.code, 0) << CommandLine(cmd) << "\n" << run.out;
  // image2 numbers frames from 1.
  for (auto [frame, left] : {std::pair{0, 0}, std::pair{12, 80}, std::pair{24, 160}}) {
    SCOPED_TRACE(frame);
    BgraImage got;
    char name[32];
    std::snprintf(name, sizeof name, "f%02d.png", frame + 1);
    ASSERT_TRUE(ReadPng(dir.File(name), got)) << run.out;
    TempDir out;
    std::vector<std::string> draw = {VOK_PROGRAM_FILE, "draw", "--flag", "JPN", "--library", VOK_SAMPLE_LIBRARY,
                                     "--frame", "320x240", "--background", "FF336699", "--fit", "contain",
                                     "--rect", std::to_string(left) + ",24," + std::to_string(left + 96) + ",96",
                                     "-o", out.File("expected.png")};
    ProgramRun drawn = RunProgram(draw, Merged());
    ASSERT_EQ(drawn.code, 0) << drawn.out;
    BgraImage expected;
    ASSERT_TRUE(ReadPng(out.File("expected.png"), expected));
    ASSERT_EQ(got.pixels.size(), expected.pixels.size());
    int differ = 0;
    for (size_t i = 0; i < got.pixels.size(); ++i) differ += got.pixels[i] != expected.pixels[i];
    EXPECT_EQ(differ, 0);
  }
}

}  // namespace
