// A flag that cannot be painted: one line in OBS's log saying why, a
// transparent source, and OBS going on producing frames.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/obs/ObsTestSupport.h"
#include "tests/support/TempDir.h"

using namespace obstest;

namespace {

struct Fault {
  const char* label;
  const char* key;    // the setting that is wrong
  const char* value;  // relative names are made in a fresh folder
  const char* file;   // bytes written there first; null: nothing
  // The process's own line before the source's, for a library the process
  // cannot open (said once per process); null: none.
  const char* processLine = nullptr;
};

const Fault kFaults[] = {
    {"flag not in the library", "flag", "XYZ", nullptr},
    {"missing picture", "picture", "missing.png", nullptr},
    {"broken picture", "picture", "broken.png", "\x89PNG\r\n\x1a\n not really a picture"},
};

// A process opens the first flag library a flag asks for as its own (the
// host kit's choice; later ones are read apart), so the library's fault,
// which should be that opening's, has a test program run of its own: CTest
// runs every test in a process of its own.
const Fault kLibraryFault = {"missing library", "library", "no-library", nullptr, "there is no library folder "};

void ExpectFaultShown(const Fault& fault) {
  SCOPED_TRACE(fault.label);
  TempDir dir;
  std::string value = fault.value;
  if (std::string(fault.key) != "flag") value = dir.File(value);
  if (fault.file) WriteFileText(value, fault.file);

  const size_t before = PluginLogLines().size();
  obs_data_t* settings = FlagSettings(320, 200);
  obs_data_set_string(settings, fault.key, value.c_str());
  FrameTap tap;
  {
    OnAir air(vokobs::kSourceVersionedId, settings);
    obs_data_release(settings);
    ASSERT_NE(air.Source(), nullptr);
    // Long enough for the flag to be tried on many frames.
    ASSERT_TRUE(tap.WaitMore(15)) << "OBS stopped producing frames";
    for (const Frame& frame : tap.Frames()) ASSERT_EQ(PaintedPixels(frame.image), 0u) << "painted something";
  }

  const std::vector<std::string> lines = PluginLogLines();
  const size_t expected = fault.processLine ? 2 : 1;
  ASSERT_EQ(lines.size(), before + expected) << "one line for the fault, not one per frame";
  if (fault.processLine) {
    EXPECT_NE(lines[before].find(fault.processLine + value), std::string::npos) << lines[before];
  }
  const std::string& line = lines.back();
  EXPECT_NE(line.find("'flag under test'"), std::string::npos) << line;
  // The host kit's reason follows the source's name.
  EXPECT_GT(line.size(), line.find("': ") + 3) << line;
}

TEST(ObsFaults, OneLogLineTransparentAndOBSGoesOn) {
  std::string why;
  ASSERT_TRUE(ObsStarted(why)) << why;
  for (const Fault& fault : kFaults) ExpectFaultShown(fault);
}

TEST(ObsFaults, AMissingLibraryIsNamedOnceAndTheSourceSaysWhy) {
  std::string why;
  ASSERT_TRUE(ObsStarted(why)) << why;
  ExpectFaultShown(kLibraryFault);
}

}  // namespace
