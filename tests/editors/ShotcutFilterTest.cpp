// Shotcut's filter folder: each QML file passes qmllint, and the flag
// chooser's list is the sample library's.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

// Output and errors in one text, as a failure message shows them.
ProgramOptions Merged() {
  ProgramOptions options;
  options.errIntoOut = true;
  return options;
}

const std::string kFolder = std::string(VOK_EDITOR_FILES_DIR) + "/shotcut/qml/filters/vokflag";

TEST(ShotcutFilter, QmlPassesQmllint) {
  for (const char* file : {"meta.qml", "ui.qml", "vui.qml", "flags.js", "params.js"}) {
    ProgramRun run = RunProgram({"qmllint", kFolder + "/" + file}, Merged());
    EXPECT_EQ(run.code, 0) << file << "\n" << run.out;
  }
}

TEST(ShotcutFilter, ChooserListsTheSampleFlags) {
  std::vector<unsigned char> bytes = ReadFileBytes(kFolder + "/flags.js");
  std::string list(bytes.begin(), bytes.end());
  EXPECT_NE(list.find("var ids = ['CHN', 'JPN'"), std::string::npos) << list;
  EXPECT_NE(list.find("var names = ["), std::string::npos) << list;
}

// A new filter starts at the table's defaults, as every other host does.
TEST(ShotcutFilter, NewFiltersStartAtTheTablesDefaults) {
  std::vector<unsigned char> bytes = ReadFileBytes(kFolder + "/params.js");
  const std::string params(bytes.begin(), bytes.end());
  for (const char* shown : {"'flag': 'CHN'", "'wave': 0", "'left': 0.05", "'box_width': 0.3", "'speed': 0",
                            "'fit': 'contain'", "'speed': {min: -10, max: 10}"})
    EXPECT_NE(params.find(shown), std::string::npos) << shown << "\n" << params;
  bytes = ReadFileBytes(kFolder + "/ui.qml");
  const std::string ui(bytes.begin(), bytes.end());
  EXPECT_NE(ui.find("Params.defaults[presetParameters[i]]"), std::string::npos) << "the panel takes them";
}

}  // namespace
