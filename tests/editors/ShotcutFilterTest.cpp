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
  for (const char* file : {"meta.qml", "ui.qml", "vui.qml", "flags.js"}) {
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

}  // namespace
