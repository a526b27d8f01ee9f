// The properties dialog as OBS builds it: the flag list of the library,
// refilled when the library changes; the file chooser's formats; the names
// in the plug-in's languages.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>

#include "tests/obs/ObsTestSupport.h"
#include "tests/support/TempDir.h"

using namespace obstest;

namespace {

// The texts are copies, so rows read before a list is refilled can still be compared after it.
struct Item {
  std::string label, value;
  bool disabled;
};

// Reads the rows in list order. It is meant for lists with string values: both texts go straight
// into std::string, which must not be built from null.
std::vector<Item> ListItems(obs_property_t* list) {
  std::vector<Item> items;
  for (size_t i = 0; i < obs_property_list_item_count(list); ++i)
    items.push_back({obs_property_list_item_name(list, i), obs_property_list_item_string(list, i),
                     obs_property_list_item_disabled(list, i)});
  return items;
}

class ObsProperties : public testing::Test {
protected:
  void SetUp() override {
    std::string why;
    // A fatal failure in SetUp keeps the test body from running, so the bodies below use OBS
    // without checking again that it started.
    ASSERT_TRUE(ObsStarted(why)) << why;
  }
};

TEST_F(ObsProperties, FlagListIsTheLibrarysAndFollowsIt) {
  obs_data_t* settings = FlagSettings(640, 400);
  obs_source_t* source = obs_source_create(vokobs::kSourceVersionedId, "listed", settings, nullptr);
  ASSERT_NE(source, nullptr);
  obs_properties_t* props = obs_source_properties(source);
  obs_property_t* flag = obs_properties_get(props, "flag");
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(obs_property_list_type(flag), OBS_COMBO_TYPE_LIST) << "an editable combo would store the label";

  std::vector<Item> items = ListItems(flag);
  // Fatal, because the checks below index up to items[14], the last of 15 rows; a shorter list
  // would be read past its end.
  ASSERT_EQ(items.size(), 15u) << "the sample library's flags";
  EXPECT_EQ(items[0].value, "CHN");
  EXPECT_EQ(items[0].label, "CHN  China");
  EXPECT_EQ(items[14].value, "ICRC");

  // Another library: its own list, and the stored flag it lacks kept.
  TempDir dir;
  // Nothing is written at this path, so the library cannot be read and the list has to explain
  // that instead of showing flags.
  obs_data_set_string(settings, "library", dir.File("none").c_str());
  obs_property_t* library = obs_properties_get(props, "library");
  // Changing the settings object does not run the property's modified callback. This call does, as
  // the dialog would after an edit, and the list read next is the same property object, so `flag`
  // needs no new lookup.
  EXPECT_TRUE(obs_property_modified(library, settings)) << "the dialog is asked to refresh";
  items = ListItems(flag);
  ASSERT_EQ(items.size(), 2u);
  // The first row only carries the message: disabled, so it cannot be picked, and with an empty
  // value. The flag from the settings follows as a normal row, so the selection still has an entry
  // to match.
  EXPECT_TRUE(items[0].disabled) << items[0].label;
  EXPECT_EQ(items[0].value, "");
  EXPECT_NE(items[0].label.find("cannot be read"), std::string::npos) << items[0].label;
  EXPECT_EQ(items[1].value, "CHN");
  EXPECT_FALSE(items[1].disabled);

  obs_property_t* picture = obs_properties_get(props, "picture");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(obs_property_path_type(picture), OBS_PATH_FILE);
  const std::string filter = obs_property_path_filter(picture);
  for (const char* pattern : {"*.png", "*.jpg", "*.bmp"}) EXPECT_NE(filter.find(pattern), std::string::npos) << filter;
  EXPECT_EQ(obs_property_path_type(library), OBS_PATH_DIRECTORY);

  obs_property_t* speed = obs_properties_get(props, "speed");
  EXPECT_EQ(obs_property_float_type(speed), OBS_NUMBER_SLIDER);
  EXPECT_EQ(obs_property_float_min(speed), -5.0);
  EXPECT_EQ(obs_property_float_max(speed), 5.0);
  obs_property_t* fit = obs_properties_get(props, "fit");
  ASSERT_EQ(obs_property_list_item_count(fit), 2u);
  EXPECT_STREQ(obs_property_list_item_string(fit, 0), "contain");
  EXPECT_STREQ(obs_property_list_item_string(fit, 1), "stretch");
  EXPECT_EQ(obs_property_get_type(obs_properties_get(props, "wave")), OBS_PROPERTY_BOOL);

  // The property pointers fetched above belong to `props` and end with it, so this comes after the
  // last check that uses them.
  obs_properties_destroy(props);
  obs_source_release(source);
  obs_data_release(settings);
}

TEST_F(ObsProperties, DefaultsAreTheHostKitsAndA640x400Source) {
  // The defaults come from the source type, without creating a source. No user values are set on
  // them, so the plain getters below return the defaults.
  obs_data_t* defaults = obs_get_source_defaults(vokobs::kSourceVersionedId);
  ASSERT_NE(defaults, nullptr);
  EXPECT_STREQ(obs_data_get_string(defaults, "flag"), "CHN");
  EXPECT_STREQ(obs_data_get_string(defaults, "library"), "");
  EXPECT_STREQ(obs_data_get_string(defaults, "picture"), "");
  EXPECT_STREQ(obs_data_get_string(defaults, "fit"), "contain");
  EXPECT_FALSE(obs_data_get_bool(defaults, "wave"));
  EXPECT_EQ(obs_data_get_double(defaults, "speed"), 0.0);
  EXPECT_EQ(obs_data_get_int(defaults, "width"), 640);
  EXPECT_EQ(obs_data_get_int(defaults, "height"), 400);
  obs_data_release(defaults);
}

// Every language file names every key the English one does, so no label
// falls back to a bare key.
TEST_F(ObsProperties, EveryLanguageHasEveryName) {
  // Splits each line at its first '=' and skips lines without one. The text keeps its quotes, so
  // Flag="Flag" gives the key Flag and a text of six characters. A file that cannot be opened
  // gives an empty map.
  auto keys = [](const std::string& name) {
    std::map<std::string, std::string> found;
    std::ifstream in(std::string(VOK_OBS_PLUGIN_DATA) + "/locale/" + name);
    std::string line;
    while (std::getline(in, line))
      if (size_t eq = line.find('='); eq != std::string::npos) found[line.substr(0, eq)] = line.substr(eq + 1);
    return found;
  };
  const auto english = keys("en-US.ini");
  // Without this an unreadable English file would let the loop over its keys pass with nothing
  // checked.
  ASSERT_FALSE(english.empty());
  EXPECT_STREQ(obs_source_get_display_name(vokobs::kSourceVersionedId), "Flag");
  for (const char* language : {"zh-CN.ini", "zh-TW.ini"}) {
    const auto other = keys(language);
    for (const auto& [key, text] : english) EXPECT_TRUE(other.count(key)) << language << " lacks " << key;
    // Together with the loop above, equal sizes mean equal key sets: a translation with one extra
    // key passes the loop but fails here.
    EXPECT_EQ(other.size(), english.size()) << language;
  }
  EXPECT_EQ(keys("zh-CN.ini")["Flag"], "\"旗帜\"");
  EXPECT_EQ(keys("zh-TW.ini")["Flag"], "\"旗幟\"");
}

}  // namespace

namespace {

// Settings from a scene collection written by hand or by another version:
// sides outside the range are taken at the nearest allowed size and an
// unknown fit as the default, while the stored values stay as written.
TEST_F(ObsProperties, OutOfRangeSettingsAreClampedNotRewritten) {
  // One side lies below the range and the other above it, so both limits show in one source: 0
  // becomes 1 and 100000 becomes 8192.
  obs_data_t* settings = FlagSettings(0, 100000);
  obs_data_set_string(settings, "fit", "sideways");
  obs_source_t* source = obs_source_create(vokobs::kSourceVersionedId, "odd", settings, nullptr);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(obs_source_get_width(source), 1u);
  EXPECT_EQ(obs_source_get_height(source), 8192u);
  // This call returns a reference of its own, which is released separately from `settings`.
  obs_data_t* stored = obs_source_get_settings(source);
  EXPECT_EQ(obs_data_get_int(stored, "width"), 0);
  EXPECT_EQ(obs_data_get_int(stored, "height"), 100000);
  EXPECT_STREQ(obs_data_get_string(stored, "fit"), "sideways");
  obs_data_release(stored);
  obs_source_release(source);
  obs_data_release(settings);
}

}  // namespace

namespace {

// The defaults describe a failed lookup: when either property is missing the texts stay empty and
// `info` stays false, which a caller can assert on.
struct StatusLines {
  std::string library, paint;
  obs_text_info_type paintType = OBS_TEXT_INFO_NORMAL;
  bool info = false;  // both are info texts
};

// Builds the properties anew on each call, so the lines tell the source's state at that moment.
// The descriptions are copied into strings before the properties that own them are destroyed.
StatusLines StatusOf(obs_source_t* source) {
  StatusLines lines;
  obs_properties_t* props = obs_source_properties(source);
  obs_property_t* library = obs_properties_get(props, "library_in_use");
  obs_property_t* paint = obs_properties_get(props, "paint_status");
  if (library && paint) {
    lines.library = obs_property_description(library);
    lines.paint = obs_property_description(paint);
    lines.paintType = obs_property_text_info_type(paint);
    lines.info = obs_property_text_type(library) == OBS_TEXT_INFO && obs_property_text_type(paint) == OBS_TEXT_INFO;
  }
  obs_properties_destroy(props);
  return lines;
}

// The foot of the properties says which library paints and what the last
// frame's paint gave: painted, or the host kit's reason, as a warning.
TEST_F(ObsProperties, StatusLinesSayWhichLibraryPaintsAndWhyNot) {
  const auto english = EnglishTexts();
  struct Case {
    const char* label;
    const char* flag;
    // Picks the wait and the expected line while on air, and later which flag the source is
    // switched to.
    bool painted;
  };
  for (const Case& c : {Case{"a flag of the library", "JPN", true}, Case{"a flag the library lacks", "XYZ", false}}) {
    SCOPED_TRACE(c.label);
    obs_data_t* settings = FlagSettings(320, 200);
    obs_data_set_string(settings, "flag", c.flag);
    obs_source_t* source = obs_source_create(vokobs::kSourceVersionedId, "status", settings, nullptr);
    // The source holds its settings itself, so the test's reference can go at once, even if the
    // assertion below ends the test.
    obs_data_release(settings);
    ASSERT_NE(source, nullptr);

    // Read before the source is put in a scene on the output, so no frame has asked it to paint
    // yet.
    StatusLines lines = StatusOf(source);
    ASSERT_TRUE(lines.info) << "two info texts at the foot";
    EXPECT_EQ(lines.library, english.at("LibraryInUse") + ": " + VOK_SAMPLE_LIBRARY);
    EXPECT_EQ(lines.paint, english.at("PaintStatus.NotShown"));

    {
      // Shown for a while: painted, or tried on many frames.
      obs_scene_t* scene = obs_scene_create("status scene");
      obs_scene_add(scene, source);
      obs_set_output_source(0, obs_scene_get_source(scene));
      FrameTap tap;
      // With the unknown flag WaitPainted could only run out its frames and return false, so that
      // case just lets ten more frames pass.
      if (c.painted) ASSERT_TRUE(WaitPainted(tap));
      else ASSERT_TRUE(tap.WaitMore(10));
      lines = StatusOf(source);
      if (c.painted) {
        EXPECT_EQ(lines.paint, english.at("PaintStatus.Painted"));
        EXPECT_EQ(lines.paintType, OBS_TEXT_INFO_NORMAL);
      } else {
        const std::string prefix = english.at("PaintStatus.NotPainted") + ": ";
        // rfind with position 0 tries only the start of the text, so this means "begins with". The
        // reason that follows is not compared in full.
        EXPECT_EQ(lines.paint.rfind(prefix, 0), 0u) << lines.paint;
        EXPECT_NE(lines.paint.find("XYZ"), std::string::npos) << "the host kit's reason names the flag: " << lines.paint;
        EXPECT_EQ(lines.paintType, OBS_TEXT_INFO_WARNING);
      }
      // Takes the source off the output before the update below. If it were still shown, a new
      // frame would renew the paint's outcome and the line would not stay at "changed".
      obs_set_output_source(0, nullptr);
      obs_scene_release(scene);
    }

    // Changed while nobody sees it: the line says the last frame is not
    // the settings' any more.
    obs_data_t* change = obs_data_create();
    // The flag is swapped for the other case's, JPN for XYZ or XYZ for JPN, so the settings differ
    // from the last frame's in both cases.
    obs_data_set_string(change, "flag", c.painted ? "XYZ" : "JPN");
    obs_source_update(source, change);
    obs_data_release(change);
    // OBS hands a video source its new settings at its next tick.
    FrameTap tap;
    ASSERT_TRUE(tap.WaitMore(3));
    EXPECT_EQ(StatusOf(source).paint, english.at("PaintStatus.Changed"));
    obs_source_release(source);
  }
}

// An open dialog is asked to load the properties again (OBS's
// "update_properties" signal) when the paint's outcome changes, and only
// then: not on every frame, nor for a setting that paints as before.
TEST_F(ObsProperties, DialogReloadsWhenTheOutcomeChanges) {
  const auto english = EnglishTexts();
  obs_data_t* settings = FlagSettings(320, 200);
  obs_data_set_string(settings, "flag", "JPN");
  OnAir air(vokobs::kSourceVersionedId, settings);
  obs_data_release(settings);
  ASSERT_NE(air.Source(), nullptr);
  // Atomic because the signal can be raised on an OBS thread while the test reads the count.
  std::atomic<int> reloads{0};
  signal_handler_t* signals = obs_source_get_signal_handler(air.Source());
  // Captures nothing, so that it converts to the plain function pointer OBS takes; the counter
  // arrives through `data`.
  auto count = [](void* data, calldata_t*) { ++*static_cast<std::atomic<int>*>(data); };
  signal_handler_connect(signals, "update_properties", count, &reloads);
  FrameTap tap;
  ASSERT_TRUE(WaitPainted(tap));
  ASSERT_TRUE(tap.WaitMore(10));
  EXPECT_EQ(reloads, 1) << "once for the first paint, not per frame";

  // A null `text` selects the integer setter; otherwise `number` is ignored. Only the given key is
  // sent, and the others keep their values. The wait at the end gives the new settings time to be
  // painted before the caller reads the count.
  auto change = [&](const char* key, const char* text, long long number) {
    obs_data_t* c = obs_data_create();
    if (text) obs_data_set_string(c, key, text);
    else obs_data_set_int(c, key, number);
    obs_source_update(air.Source(), c);
    obs_data_release(c);
    ASSERT_TRUE(tap.WaitMore(10));
  };
  // The width goes from 320 to 300, which needs a new paint, but the outcome is still "painted",
  // so the count stays at 1.
  change("width", nullptr, 300);
  EXPECT_EQ(reloads, 1) << "painted as before";
  // The outcome turns from painted to not painted, which raises the count from 1 to 2.
  change("flag", "XYZ", 0);
  EXPECT_EQ(reloads, 2);
  const StatusLines lines = StatusOf(air.Source());
  EXPECT_EQ(lines.paint.rfind(english.at("PaintStatus.NotPainted"), 0), 0u) << lines.paint;
  // Needed before the test ends: `reloads` is declared after `air` and so destroyed first, and a
  // signal in between would write to a dead counter. Disconnecting takes the same callback and
  // data as connecting.
  signal_handler_disconnect(signals, "update_properties", count, &reloads);
}

TEST_F(ObsProperties, LibraryLineForAPictureAndAnUnreadableLibrary) {
  const auto english = EnglishTexts();
  TempDir dir;
  struct Case {
    const char* label;
    // The expected beginning of the library line; strings rather than literals, because the paths
    // and locale texts are only known at run time.
    std::string picture, library, line;
  };
  const std::string lost = dir.File("lost-library");
  const Case cases[] = {
      {"a picture file", dir.File("any.png"), VOK_SAMPLE_LIBRARY, english.at("LibraryInUse.Picture")},
      {"a library that is not there", "", lost, english.at("LibraryInUse") + ": " + lost + ". " +
                                                    english.at("LibraryUnreadable") + ": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    obs_data_t* settings = FlagSettings(320, 200);
    obs_data_set_string(settings, "picture", c.picture.c_str());
    obs_data_set_string(settings, "library", c.library.c_str());
    obs_source_t* source = obs_source_create(vokobs::kSourceVersionedId, "library line", settings, nullptr);
    obs_data_release(settings);
    ASSERT_NE(source, nullptr);
    const std::string line = StatusOf(source).library;
    // Compares only as much as the case gives: the unreadable library's line goes on after the
    // last ": " with a reason that is not fixed here.
    EXPECT_EQ(line.substr(0, c.line.size()), c.line);
    // A picture's line must match to its end. Its library is the readable sample, so this also
    // shows that the picture's text replaces the library's path instead of being added to it.
    if (!c.picture.empty()) {
      EXPECT_EQ(line, c.line);
    }
    obs_source_release(source);
  }
}

}  // namespace
