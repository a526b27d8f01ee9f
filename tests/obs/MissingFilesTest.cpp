// What the source tells OBS's dialog of missing files: its picture file and
// its library folder, each only when set and not there; and the place the
// user chooses in the dialog becoming the setting.
#include <gtest/gtest.h>

#include "tests/obs/ObsTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyPicture.h"

using namespace obstest;

namespace {

class ObsMissingFiles : public testing::Test {
protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(ObsStarted(why)) << why;
    m_picture = m_dir.File("there.bmp");
    WriteFileBytes(m_picture, MakeTinyBmp(16, 10, 0x00FF00));
  }

  // A source with these two settings (relative names are made in the
  // test's folder).
  obs_source_t* Make(const std::string& picture, const std::string& library) {
    obs_data_t* settings = FlagSettings(64, 40);
    obs_data_set_string(settings, "picture", picture.c_str());
    obs_data_set_string(settings, "library", library.c_str());
    obs_source_t* source = obs_source_create(vokobs::kSourceVersionedId, "moved flag", settings, nullptr);
    obs_data_release(settings);
    return source;
  }

  TempDir m_dir;
  std::string m_picture;
};

std::vector<std::string> MissingPaths(obs_source_t* source) {
  std::vector<std::string> paths;
  obs_missing_files_t* files = obs_source_get_missing_files(source);
  for (size_t i = 0; i < obs_missing_files_count(files); ++i)
    paths.push_back(obs_missing_file_get_path(obs_missing_files_get_file(files, int(i))));
  obs_missing_files_destroy(files);
  return paths;
}

TEST_F(ObsMissingFiles, ListsThePictureAndTheLibraryOnlyWhenSetAndNotThere) {
  const std::string gone = m_dir.File("gone.png"), lost = m_dir.File("lost-library");
  struct Case {
    const char* label;
    std::string picture, library;
    std::vector<std::string> missing;
  };
  const Case cases[] = {
      {"nothing set", "", "", {}},
      {"both there", m_picture, VOK_SAMPLE_LIBRARY, {}},
      {"picture gone", gone, VOK_SAMPLE_LIBRARY, {gone}},
      {"library gone", "", lost, {lost}},
      {"both gone", gone, lost, {gone, lost}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    obs_source_t* source = Make(c.picture, c.library);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(MissingPaths(source), c.missing);
    obs_source_release(source);
  }
}

TEST_F(ObsMissingFiles, ThePlaceChosenBecomesTheSetting) {
  struct Case {
    const char* label;
    const char* key;     // the setting whose file is missing
    std::string chosen;  // what the user picks in the dialog
    std::string stored;  // what the setting then holds
  };
  const std::string index = std::string(VOK_SAMPLE_LIBRARY) + "/INDEX.FLG";
  const Case cases[] = {
      {"a picture file", "picture", m_picture, m_picture},
      {"the library's folder", "library", VOK_SAMPLE_LIBRARY, VOK_SAMPLE_LIBRARY},
      // OBS's dialog chooses files: one in the library stands for its folder.
      {"a file in the library", "library", index, VOK_SAMPLE_LIBRARY},
      {"the entry cleared", "picture", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const bool picture = std::string(c.key) == "picture";
    const std::string missing = m_dir.File(picture ? "moved.png" : "moved-library");
    obs_source_t* source = Make(picture ? missing : "", picture ? VOK_SAMPLE_LIBRARY : missing);
    ASSERT_NE(source, nullptr);
    obs_missing_files_t* files = obs_source_get_missing_files(source);
    ASSERT_EQ(obs_missing_files_count(files), 1u);
    obs_missing_file_t* file = obs_missing_files_get_file(files, 0);
    EXPECT_EQ(obs_missing_file_get_path(file), missing);
    EXPECT_STREQ(obs_missing_file_get_source_name(file), "moved flag");
    obs_missing_file_issue_callback(file, c.chosen.c_str());
    obs_missing_files_destroy(files);

    obs_data_t* settings = obs_source_get_settings(source);
    EXPECT_EQ(obs_data_get_string(settings, c.key), c.stored);
    obs_data_release(settings);
    EXPECT_TRUE(MissingPaths(source).empty());
    obs_source_release(source);
  }
}

// The source takes the new place at once: a moved picture found again is
// painted.
TEST_F(ObsMissingFiles, TheSourcePaintsFromThePlaceChosen) {
  obs_data_t* settings = FlagSettings(64, 40);
  obs_data_set_string(settings, "picture", m_dir.File("moved.bmp").c_str());
  OnAir air(vokobs::kSourceVersionedId, settings);
  obs_data_release(settings);
  ASSERT_NE(air.Source(), nullptr);
  FrameTap tap;
  ASSERT_TRUE(tap.WaitMore(5));
  Frame frame;
  ASSERT_TRUE(tap.Last(frame));
  EXPECT_EQ(PaintedPixels(frame.image), 0u);

  obs_missing_files_t* files = obs_source_get_missing_files(air.Source());
  ASSERT_EQ(obs_missing_files_count(files), 1u);
  obs_missing_file_issue_callback(obs_missing_files_get_file(files, 0), m_picture.c_str());
  obs_missing_files_destroy(files);
  // OBS applies the new setting at a later tick; on a loaded machine (a
  // sanitizer build beside other tests) that can take a few seconds.
  ASSERT_TRUE(WaitPainted(tap, 600));
  ASSERT_TRUE(tap.Last(frame));
  EXPECT_EQ(frame.image.At(32, 20), 0xFF00FF00u);
}

}  // namespace
