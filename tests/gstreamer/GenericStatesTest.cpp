// GStreamer's own generic test of state changes (tests/gstreamer/generic),
// run over a registry that holds the build's plug-in alone: GStreamer's
// system plug-in folder is pointed at the build's, the user's plug-ins are
// left out, and the registry file is the test's own, so the user's cache is
// neither read nor rewritten. The test program picks the elements of the
// plug-ins whose source package is ours; its debug lines say which ones it
// took, so a run that found none cannot pass as a run that tested them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gstreamer/GstTestSupport.h"
#include "tests/support/HostToolSanitizers.h"
#include "tests/support/TempDir.h"

namespace {

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(GenericStates, GStreamersStateTestPassesOnEveryElement) {
  TempDir dir;
  ProgramOptions options;
  options.set = {{"GST_PLUGIN_SYSTEM_PATH", VOK_GST_PLUGIN_DIR},
                 {"GST_REGISTRY", dir.File("registry.bin")},
                 {"GST_REGISTRY_FORK", "no"},
                 {"GST_DEBUG", "check:5"},
                 {"GST_DEBUG_NO_COLOR", "1"},
                 // The elements are painted with nothing configured: the
                 // sample library, as a first-time user has it.
                 {"WINDIR", dir.File("windows")}};
  options.unset = {"GST_PLUGIN_PATH", "GST_PLUGIN_PATH_1_0", "GST_STATE_IGNORE_ELEMENTS", "CK_RUN_CASE",
                   "CK_RUN_SUITE"};
  AddHostToolSanitizers(options);
  options.timeoutSeconds = 300;
  ProgramRun run = RunProgram({VOK_GST_GENERIC_STATES}, options);
  EXPECT_EQ(run.code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("100%: Checks: 3, Failures: 0, Errors: 0"), std::string::npos) << run.out << run.err;
  // Each of the three orders of state changes makes each element once.
  for (const char* element : {"vokflagoverlay", "vokflagsrc"})
    EXPECT_EQ(Count(run.err, std::string("testing element ") + element), 3) << element << "\n" << run.err;
  EXPECT_EQ(Count(run.err, "testing element "), 6) << "elements of other plug-ins were tested:\n" << run.err;
}

// GStreamer's test looks only for crashes and GLib's criticals and
// warnings; it does not look at what the changes return. The same three
// orders here, in this process, must each succeed and arrive.
TEST(GenericStates, EveryChangeOfTheGenericOrdersSucceeds) {
  StartGStreamer();
  const GstState R = GST_STATE_READY, P = GST_STATE_PAUSED, L = GST_STATE_PLAYING, N = GST_STATE_NULL;
  const struct {
    const char* label;
    std::vector<GstState> states;
  } orders[] = {
      {"up and down", {R, P, L, P, R, N, P, R, L, P, N}},
      {"up", {R, P, R, P, L, P, R, N}},
      {"down", {R, P, L, P, L, P, R, P, L, P, R, N}},
  };
  for (const char* name : {"vokflagoverlay", "vokflagsrc"}) {
    for (const auto& order : orders) {
      GstElement* element = gst_element_factory_make(name, nullptr);
      ASSERT_NE(element, nullptr) << name;
      for (size_t i = 0; i < order.states.size(); ++i) {
        const GstState to = order.states[i];
        EXPECT_NE(gst_element_set_state(element, to), GST_STATE_CHANGE_FAILURE)
            << name << ", " << order.label << ", change " << i << " to " << gst_element_state_get_name(to);
        GstState now = GST_STATE_VOID_PENDING;
        EXPECT_NE(gst_element_get_state(element, &now, nullptr, 5 * GST_SECOND), GST_STATE_CHANGE_FAILURE);
        EXPECT_EQ(now, to) << name << ", " << order.label << ", change " << i;
      }
      gst_object_unref(element);
    }
  }
}
