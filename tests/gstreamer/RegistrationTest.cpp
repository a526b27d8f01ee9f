// Both elements register exactly the table's rows that GStreamer is
// offered, as GStreamer itself holds them (the class's property definitions,
// which gst-inspect-1.0 prints): name, nick, blurb, kind, range, default and
// an enum's values, and no flag property besides.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "hostkit/HostParams.h"
#include "tests/gstreamer/GstTestSupport.h"

namespace {

using vokhostkit::HostParam;
using vokhostkit::HostParamType;

// The ASSERT lines here leave only this helper, so after a mismatch the caller goes on to the next
// row. Each one checks the property's kind before the cast macros below it read fields that only
// that kind has.
void ExpectPropertyIsTheRow(GParamSpec* property, const HostParam& p) {
  EXPECT_STREQ(g_param_spec_get_nick(property), p.gst.nick);
  EXPECT_STREQ(g_param_spec_get_blurb(property), p.gst.blurb ? p.gst.blurb : p.help);
  EXPECT_TRUE(property->flags & G_PARAM_READWRITE);
  switch (p.type) {
    case HostParamType::Bool: {
      ASSERT_TRUE(G_IS_PARAM_SPEC_BOOLEAN(property));
      // A gboolean and a number are compared as truth values, so any nonzero default in the row
      // counts as TRUE.
      EXPECT_EQ(G_PARAM_SPEC_BOOLEAN(property)->default_value != FALSE, p.numberDefault != 0);
      break;
    }
    case HostParamType::Number:
      // A pixel row is registered as an integer with its own range and default from the gst part;
      // other numbers are doubles and use the row's general ones.
      if (p.gst.pixels) {
        ASSERT_TRUE(G_IS_PARAM_SPEC_INT(property));
        EXPECT_EQ(G_PARAM_SPEC_INT(property)->minimum, p.gst.min);
        EXPECT_EQ(G_PARAM_SPEC_INT(property)->maximum, p.gst.max);
        EXPECT_EQ(G_PARAM_SPEC_INT(property)->default_value, p.gst.pixelDefault);
      } else {
        ASSERT_TRUE(G_IS_PARAM_SPEC_DOUBLE(property));
        EXPECT_EQ(G_PARAM_SPEC_DOUBLE(property)->minimum, p.min);
        EXPECT_EQ(G_PARAM_SPEC_DOUBLE(property)->maximum, p.max);
        EXPECT_EQ(G_PARAM_SPEC_DOUBLE(property)->default_value, p.numberDefault);
      }
      EXPECT_TRUE(property->flags & GST_PARAM_CONTROLLABLE);
      break;
    case HostParamType::Choice: {
      ASSERT_TRUE(G_IS_PARAM_SPEC_ENUM(property));
      GEnumClass* values = G_PARAM_SPEC_ENUM(property)->enum_class;
      EXPECT_STREQ(G_ENUM_CLASS_TYPE_NAME(values), p.gst.enumName);
      int count = 0;
      // The list of choices ends at a null pointer, and the same index picks the choice's
      // registered value from choiceFacets.
      for (; p.choices[count]; ++count) {
        GEnumValue* v = g_enum_get_value_by_nick(values, p.choices[count]);
        ASSERT_NE(v, nullptr) << p.choices[count];
        EXPECT_EQ(v->value, p.choiceFacets[count].value);
      }
      // Every choice was found above, so an equal count means the enum has no value beyond the
      // row's.
      EXPECT_EQ(int(values->n_values), count);
      // The property holds its default as a number while the row holds it as text, so it is turned
      // back into its nick first.
      const GEnumValue* d = g_enum_get_value(values, G_PARAM_SPEC_ENUM(property)->default_value);
      ASSERT_NE(d, nullptr);
      EXPECT_STREQ(d->value_nick, p.textDefault);
      break;
    }
    default:
      ASSERT_TRUE(G_IS_PARAM_SPEC_STRING(property));
      // An empty default in the row must be registered as null: EXPECT_STREQ takes two nulls as
      // equal, but null and "" as different.
      EXPECT_STREQ(G_PARAM_SPEC_STRING(property)->default_value, *p.textDefault ? p.textDefault : nullptr);
      break;
  }
}

TEST(GstRegistration, BothElementsRegisterTheTablesRows) {
  StartGStreamer();
  for (const char* element : {"vokflagoverlay", "vokflagsrc"}) {
    SCOPED_TRACE(element);
    GstElement* made = gst_element_factory_make(element, nullptr);
    ASSERT_NE(made, nullptr);
    GObjectClass* klass = G_OBJECT_GET_CLASS(made);
    // Names seen in the table, kept for the reverse check below.
    std::set<std::string> rows;
    for (const HostParam& p : vokhostkit::HostParams()) {
      if (!p.gst.offered) continue;
      SCOPED_TRACE(p.name);
      rows.insert(vokhostkit::GstName(p));
      GParamSpec* property = g_object_class_find_property(klass, vokhostkit::GstName(p));
      ASSERT_NE(property, nullptr);
      ExpectPropertyIsTheRow(property, p);
    }
    // The element's own properties are the table's, and the source's is-live.
    guint n = 0;
    GParamSpec** properties = g_object_class_list_properties(klass, &n);
    for (guint i = 0; i < n; ++i) {
      // The owner type leaves out properties inherited from the base classes, which the list also
      // holds.
      if (properties[i]->owner_type == G_OBJECT_TYPE(made) && !rows.count(properties[i]->name)) {
        EXPECT_STREQ(properties[i]->name, "is-live") << "a property the table lacks";
      }
    }
    // Only the array is the caller's to free; the property definitions belong to the class.
    g_free(properties);
    gst_object_unref(made);

    // gst-inspect-1.0 shows each as "name : blurb".
    ProgramRun inspect = RunProgram({"gst-inspect-1.0", element}, ToolOptions());
    ASSERT_EQ(inspect.code, 0) << inspect.out;
    for (const HostParam& p : vokhostkit::HostParams()) {
      if (!p.gst.offered) continue;
      const std::string name = vokhostkit::GstName(p);
      // The spaces on both sides keep a short name from matching inside a longer one: "  x " is
      // not found in "  max ".
      const size_t at = inspect.out.find("  " + name + " ");
      ASSERT_NE(at, std::string::npos) << name << "\n" << inspect.out;
      const std::string line = inspect.out.substr(at, inspect.out.find('\n', at) - at);
      EXPECT_NE(line.find(std::string(": ") + (p.gst.blurb ? p.gst.blurb : p.help)), std::string::npos) << line;
    }
  }
}

}  // namespace
