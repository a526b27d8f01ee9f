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

// An XML element as the tests look at it, read with expat.
struct Element {
  std::string name, text;
  std::map<std::string, std::string> attributes;
  std::vector<std::unique_ptr<Element>> children;

  const Element* Child(const std::string& childName) const {
    for (const auto& c : children)
      if (c->name == childName) return c.get();
    return nullptr;
  }
  std::vector<const Element*> All(const std::string& childName) const {
    std::vector<const Element*> found;
    for (const auto& c : children)
      if (c->name == childName) found.push_back(c.get());
    return found;
  }
  std::string Attribute(const std::string& key) const {
    auto it = attributes.find(key);
    return it == attributes.end() ? std::string() : it->second;
  }
  bool Has(const std::string& key) const { return attributes.count(key) != 0; }
};

// The root element of an XML file; null when it cannot be read.
std::unique_ptr<Element> LoadXml(const std::string& path) {
  std::vector<unsigned char> bytes = ReadFileBytes(path);
  if (bytes.empty()) return nullptr;
  struct Reader {
    std::unique_ptr<Element> root;
    std::vector<Element*> open;
  } reader;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &reader);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attrs) {
        auto* r = static_cast<Reader*>(data);
        auto element = std::make_unique<Element>();
        element->name = name;
        for (int i = 0; attrs[i]; i += 2) element->attributes[attrs[i]] = attrs[i + 1];
        Element* raw = element.get();
        if (r->open.empty()) {
          r->root = std::move(element);
        } else {
          r->open.back()->children.push_back(std::move(element));
        }
        r->open.push_back(raw);
      },
      [](void* data, const XML_Char*) { static_cast<Reader*>(data)->open.pop_back(); });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
    auto* r = static_cast<Reader*>(data);
    if (!r->open.empty()) r->open.back()->text.append(text, size_t(length));
  });
  const bool ok = XML_Parse(parser, reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), 1) != XML_STATUS_ERROR;
  XML_ParserFree(parser);
  return ok ? std::move(reader.root) : nullptr;
}

std::vector<std::string> ChildNames(const Element& node) {
  std::vector<std::string> names;
  for (const auto& child : node.children) names.push_back(child->name);
  return names;
}

std::set<std::string> AttributeNames(const Element& node) {
  std::set<std::string> names;
  for (const auto& [key, value] : node.attributes) names.insert(key);
  return names;
}

TEST(KdenliveEffect, IsWellFormedForXmllint) {
  ProgramRun run = RunProgram({"xmllint", "--noout", kEffect}, Merged());
  EXPECT_EQ(run.code, 0) << run.out;
}

// Against Kdenlive's own frei0r_alphaspot.xml: the same root and head, a
// parameter per frei0r parameter, each with a <name>; a list with its
// shown names. Every parameter kind and attribute is one that Kdenlive's
// shipped effects use for that kind, every child one they use in a
// parameter.
TEST(KdenliveEffect, IsShapedLikeKdenlivesOwnEffects) {
  std::unique_ptr<Element> ours = LoadXml(kEffect);
  ASSERT_TRUE(ours);
  const std::string reference = std::string(VOK_KDENLIVE_EFFECTS_DIR) + "/frei0r_alphaspot.xml";
  std::unique_ptr<Element> theirs = LoadXml(reference);
  ASSERT_TRUE(theirs) << reference << " (package kdenlive-data)";
  const Element& effect = *ours;
  const Element& their = *theirs;
  ASSERT_EQ(effect.name, "effect");
  ASSERT_EQ(their.name, "effect");
  EXPECT_EQ(AttributeNames(effect), AttributeNames(their));
  EXPECT_EQ(effect.Attribute("tag"), "frei0r.vokflag");
  EXPECT_EQ(effect.Attribute("id"), "frei0r.vokflag");
  std::vector<std::string> head = ChildNames(effect), theirHead = ChildNames(their);
  head.resize(3);
  theirHead.resize(3);
  EXPECT_EQ(head, theirHead) << "name, description, author";

  // What Kdenlive's shipped effects use, kind by kind.
  std::map<std::string, std::set<std::string>> shippedAttributes;
  std::set<std::string> shippedChildren;
  for (const auto& entry : std::filesystem::directory_iterator(VOK_KDENLIVE_EFFECTS_DIR)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
    std::unique_ptr<Element> doc = LoadXml(entry.path().string());
    if (!doc || doc->name != "effect") continue;
    for (const Element* p : doc->All("parameter")) {
      std::string type = p->Attribute("type");
      for (const std::string& a : AttributeNames(*p)) shippedAttributes[type].insert(a);
      for (const std::string& c : ChildNames(*p)) shippedChildren.insert(c);
    }
  }
  const std::vector<std::string> frei0rOrder = {"flag", "wave", "left", "top", "box_width", "box_height",
                                                "mix", "picture", "library", "speed", "fit"};
  std::vector<std::string> names;
  std::map<std::string, std::string> typeOf;
  for (const Element* p : effect.All("parameter")) {
    std::string name = p->Attribute("name"), type = p->Attribute("type");
    names.push_back(name);
    typeOf[name] = type;
    SCOPED_TRACE(name);
    ASSERT_TRUE(shippedAttributes.count(type)) << "a kind Kdenlive has: " << type;
    for (const std::string& a : AttributeNames(*p)) EXPECT_TRUE(shippedAttributes[type].count(a)) << a;
    for (const std::string& c : ChildNames(*p)) EXPECT_TRUE(shippedChildren.count(c)) << c;
    EXPECT_TRUE(p->Child("name")) << "a title";
    // A file field starts empty; everything else starts at the table's default.
    if (type != "url") {
      EXPECT_TRUE(p->Has("default")) << "a default";
    }
    if (type == "list") {
      EXPECT_TRUE(p->Child("paramlistdisplay"));
      EXPECT_GT(p->Attribute("paramlist").size(), 0u);
    }
  }
  EXPECT_EQ(names, frei0rOrder);
  const std::map<std::string, std::string> kinds = {
      {"flag", "list"},       {"wave", "bool"},       {"left", "animated"}, {"top", "animated"},
      {"box_width", "animated"},  {"box_height", "animated"}, {"mix", "list"},      {"picture", "url"},
      {"library", "url"},     {"speed", "animated"},  {"fit", "list"}};
  EXPECT_EQ(typeOf, kinds);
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
