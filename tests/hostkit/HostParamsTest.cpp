// The one table of the flag's host parameters, and the README's table of
// them, which must say the same.
#include "hostkit/HostParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vokhostkit::HostParam;
using vokhostkit::HostParamType;

// The README's kind column for a parameter.
std::string KindWord(const HostParam& p) {
  switch (p.type) {
    case HostParamType::Bool: return "bool";
    case HostParamType::Number: return "number";
    // Choice parameters land here as well, so this table calls them "text", while the GStreamer
    // table below tells an enum from a string.
    default: return "text";
  }
}

// The README's default column: off/on, a number as written, `text` or empty.
std::string DefaultWord(const HostParam& p) {
  if (p.type == HostParamType::Bool) return p.numberDefault != 0 ? "on" : "off";
  if (p.type == HostParamType::Number) {
    std::ostringstream s;
    // The stream's default format drops trailing zeros, so a default of 1.0 must stand in the
    // README as "1" and 0.5 as "0.5".
    s << p.numberDefault;
    return s.str();
  }
  // The first character is read without a null check, so every text default must be a real string;
  // EntriesAreWholeAndFoundByName holds the table to that.
  return *p.textDefault ? std::string("`") + p.textDefault + "`" : std::string("empty");
}

TEST(HostParams, TheReadmeTableSaysWhatTheTableHolds) {
  std::ifstream readme(std::string(VOK_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(readme) << "README.md not found";
  // | 0 | `flag` | text | `CHN` | what |
  const std::regex row(R"(^\| (\d+) \| `([a-z_]+)` \| ([a-z]+)[^|]* \| ([^|]+) \| .+\|$)");
  const auto params = vokhostkit::HostParams();
  size_t seen = 0;
  for (std::string line; std::getline(readme, line);) {
    std::smatch m;
    // Headings, prose and the other tables do not fit the pattern and are passed over. A parameter
    // row with a broken layout is passed over too, and then shows as a gap in the numbers or in
    // the final count.
    if (!std::regex_match(line, m, row)) continue;
    const size_t index = std::stoul(m[1]);
    // This has to stop the test, not just note a failure, because the index read from the README
    // is used on the table next.
    ASSERT_LT(index, params.size()) << line;
    // The rows matched so far give the number expected next: after rows 0 and 1, a row numbered 3
    // stops here with 2 expected. Repeated and swapped rows are caught the same way.
    ASSERT_EQ(index, seen) << "rows in the table's order: " << line;
    const HostParam& p = params[index];
    EXPECT_EQ(m[2].str(), p.name) << line;
    EXPECT_EQ(m[3].str(), KindWord(p)) << line;
    EXPECT_EQ(m[4].str(), DefaultWord(p)) << line;
    ++seen;
  }
  // Rows missing from the end leave no gap for the loop to notice; only the count shows them.
  EXPECT_EQ(seen, params.size()) << "the README lists every parameter";
}

// The README's section between the heading `from` and the next heading.
std::vector<std::string> ReadmeSection(const std::string& from) {
  std::ifstream readme(std::string(VOK_SOURCE_DIR) + "/README.md");
  std::vector<std::string> lines;
  bool in = false;
  for (std::string line; std::getline(readme, line);) {
    // Each second-level heading switches collecting on or off, and only an exact match switches it
    // on. A "### " line does not begin with "## ", so subsections stay in. A missing file or
    // heading yields an empty list, which the callers assert against.
    if (line.rfind("## ", 0) == 0) in = line == from;
    else if (in) lines.push_back(line);
  }
  return lines;
}

std::string Shown(double v) {
  std::ostringstream s;
  // Ten digits keep large whole limits plain: 1000000 would come out as 1e+06 at the default
  // precision of six.
  s << std::setprecision(10) << v;
  return s.str();
}

// GStreamer's table names each property the elements register with its
// kind, range and default; OBS's names each setting the source stores.
TEST(HostParams, TheReadmesGStreamerAndObsTablesNameTheRows) {
  const std::vector<std::string> gst = ReadmeSection("## In GStreamer pipelines");
  ASSERT_FALSE(gst.empty());
  for (const HostParam& p : vokhostkit::HostParams()) {
    if (!p.gst.offered) continue;
    const std::string name = std::string("`") + vokhostkit::GstName(p) + "`";
    const std::string* row = nullptr;
    // A row may describe two properties, as "| `a`, `b` |", so the name may open the row or close
    // its first cell. The backticks belong to the name, which keeps a name from matching a longer
    // one that starts with it.
    for (const std::string& line : gst)
      if (line.rfind("| " + name, 0) == 0 || line.find(", " + name + " |") != std::string::npos) row = &line;
    ASSERT_NE(row, nullptr) << name << " has no row";
    std::string kind, value;
    switch (p.type) {
      case HostParamType::Bool: kind = "boolean", value = p.numberDefault != 0 ? "true" : "false"; break;
      case HostParamType::Number:
        // A property counted in pixels has its own integer range and default, apart from those of
        // the shared parameter.
        kind = p.gst.pixels ? "integer, " + Shown(p.gst.min) + " to " + Shown(p.gst.max)
                            : "double, " + Shown(p.min) + " to " + Shown(p.max);
        value = Shown(p.gst.pixels ? p.gst.pixelDefault : p.numberDefault);
        break;
      case HostParamType::Choice: kind = "enum", value = std::string("`") + p.textDefault + "`"; break;
      default: kind = "string", value = *p.textDefault ? std::string("`") + p.textDefault + "`" : "empty"; break;
    }
    // The kind has no closing bar, so its cell may go on with more words; the default on the next
    // line must fill its cell.
    EXPECT_NE(row->find("| " + kind), std::string::npos) << *row;
    EXPECT_NE(row->find("| " + value + " |"), std::string::npos) << *row;
  }
  const std::vector<std::string> obs = ReadmeSection("## On air with OBS Studio");
  ASSERT_FALSE(obs.empty());
  for (const HostParam& p : vokhostkit::HostParams()) {
    if (!p.obs.offered) continue;
    bool named = false;
    const std::string key = std::string("`") + vokhostkit::ObsName(p) + "`";
    for (const std::string& line : obs)
      named = named || (line.rfind("| ", 0) == 0 && line.find(key) != std::string::npos);
    EXPECT_TRUE(named) << vokhostkit::ObsName(p) << " has no row in OBS's table";
  }
}

// The frei0r names are what an MLT project stores; MLT's XML writer (MLT 7,
// src/modules/xml/consumer_xml.c) leaves out these names and any starting
// with "_", so a parameter under one of them would be gone after a save.
TEST(HostParams, MltProjectsKeepEveryName) {
  // Holding these as std::string makes the comparison below go by content and not by pointer.
  const std::string dropped[] = {"mlt", "mlt_type", "in", "out", "id", "title", "root", "width", "height"};
  for (const HostParam& p : vokhostkit::HostParams()) {
    SCOPED_TRACE(p.name);
    EXPECT_NE(p.name[0], '_');
    EXPECT_NE(std::string(p.name).rfind("meta.", 0), 0u) << "left out when MLT saves without metadata";
    for (const std::string& name : dropped) EXPECT_NE(p.name, name);
  }
}

TEST(HostParams, EntriesAreWholeAndFoundByName) {
  const auto params = vokhostkit::HostParams();
  ASSERT_EQ(params.size(), size_t(vokhostkit::kHostParamCount));
  const char* const order[] = {"flag", "wave",    "left",    "top",   "box_width", "box_height",
                               "mix",  "picture", "library", "speed", "fit"};
  for (size_t i = 0; i < params.size(); ++i) {
    const HostParam& p = params[i];
    EXPECT_STREQ(p.name, order[i]) << "hosts pass parameters by position";
    // Comparing addresses also rules out duplicate names, since one lookup result cannot equal two
    // entries.
    EXPECT_EQ(vokhostkit::FindHostParam(p.name), &p);
    ASSERT_NE(p.help, nullptr);
    EXPECT_GT(std::string(p.help).size(), 10u) << p.name;
    EXPECT_EQ(std::string(p.help).find('\n'), std::string::npos) << p.name;
    ASSERT_NE(p.textDefault, nullptr) << p.name;
    if (p.type == HostParamType::Number) {
      EXPECT_LT(p.min, p.max) << p.name;
      EXPECT_GE(p.numberDefault, p.min) << p.name;
      EXPECT_LE(p.numberDefault, p.max) << p.name;
    }
    if (p.type == HostParamType::Choice) {
      ASSERT_NE(p.choices, nullptr) << p.name;
      // The default must match the first choice letter for letter, although HostParamAccepts
      // ignores case.
      EXPECT_STREQ(p.choices[0], p.textDefault) << p.name << ": the default comes first";
    }
  }
  EXPECT_EQ(vokhostkit::FindHostParam("colour"), nullptr);
  EXPECT_EQ(vokhostkit::FindHostParam(nullptr), nullptr);
  EXPECT_EQ(vokhostkit::FindHostParam("Flag"), nullptr) << "names are exact";
}

// Choices are matched in any letter case but must be on the list, free text takes even an empty
// string, and a Bool takes no text at all, not even "1".
TEST(HostParams, AcceptsTextsByType) {
  const HostParam& mix = *vokhostkit::FindHostParam("mix");
  const HostParam& fit = *vokhostkit::FindHostParam("fit");
  const HostParam& flag = *vokhostkit::FindHostParam("flag");
  const HostParam& wave = *vokhostkit::FindHostParam("wave");
  struct Case {
    const HostParam& param;
    const char* text;
    bool accepted;
  } const cases[] = {
      {mix, "over", true},   {mix, "REPLACE", true}, {mix, "sideways", false}, {mix, "", false},
      {fit, "Contain", true}, {fit, "cover", false},  {flag, "anything", true}, {flag, "", true},
      {wave, "1", false},     {mix, nullptr, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vokhostkit::HostParamAccepts(c.param, c.text), c.accepted)
        << c.param.name << " " << (c.text ? c.text : "(null)");
}

}  // namespace
