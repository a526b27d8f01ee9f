/*
 * Checks how a flag object is written to XML and read back, including incomplete documents and
 * failures while writing. Tests set the four fields, store the flag to text or load it from
 * hand-written text, then compare the exact output or the resulting fields. Relocation requests
 * and node creation faults are kept by the test host outside the flag, so the fixture switches
 * recording on and off and tests clear the faults they set.
 */
#include <gtest/gtest.h>

#include <string>

#include "flag/VokFlagObj.h"
#include "hostapi/VokModuleRC.h"
#include "hostapi/VokPublicApi.h"
#include "hostapi/VokXMLDOMDocObj.h"
#include "tests/support/XMLTestSupport.h"

namespace {
// Relocation requests are recorded so that tests can see which paths were
// handed to the service.
class FlagXMLTest : public XMLNodeCountingTest {
protected:
  void SetUp() override {
    XMLNodeCountingTest::SetUp();
    vokhosttest::RecordRelocateRequests(true);
  }
  void TearDown() override {
    // Recording stops before the base class tears down, the reverse of SetUp, so the setting does
    // not leak into other tests.
    vokhosttest::RecordRelocateRequests(false);
    XMLNodeCountingTest::TearDown();
  }
};

std::string Store(CVokFlagObj& flag) { return StoreXML(flag); }
void LoadInto(CVokFlagObj& flag, const std::string& xml) { LoadXMLInto(flag, xml); }

void Set(CVokFlagObj& f, int src, const char16_t* lib, const char16_t* pic, int map) {
  f.SrcMode = src;
  f.SrcLibID = lib;
  f.SrcPicFile = pic;
  f.MapMode = map;
}
}  // namespace

TEST_F(FlagXMLTest, ADefaultObjectWritesItsFourFieldsThenTheBasePart) {
  CVokFlagObj flag;
  // The whole text is compared, which pins the attribute order, the version, the empty picture
  // attribute and the BaseObject element that is written even without content.
  EXPECT_EQ(Store(flag),
            "<?xml version=\"1.0\"?>\n"
            "<doc>\n"
            "  <CVokFlagObj Version=\"0\">\n"
            "    <DataMember SrcMode=\"1\" SrcLibID=\"CHN\" SrcPicFile=\"\" MapMode=\"0\" />\n"
            "    <BaseObject />\n"
            "  </CVokFlagObj>\n"
            "</doc>\n");
}

TEST_F(FlagXMLTest, ModesKeepTheirLow16BitsSignExtended) {
  struct Case {
    const char* label;
    int stored;
    int readBack;
  };
  // 65537 is 0x10001, whose low 16 bits are 1; 65535 is 0xFFFF, which reads back as -1 once the
  // sign bit is extended. Values from -32768 to 32767 survive unchanged.
  const Case cases[] = {{"most negative", -32768, -32768}, {"minus one", -1, -1}, {"zero", 0, 0},
                        {"largest", 32767, 32767},        {"65537 wraps", 65537, 1}, {"65535 is -1", 65535, -1}};
  for (const Case& c : cases) {
    CVokFlagObj flag, back;
    Set(flag, c.stored, u"USA", u"", c.stored);
    // The target starts with values that no case expects, so a field the load failed to set cannot
    // pass by accident.
    Set(back, 7, u"old", u"", 7);
    LoadInto(back, Store(flag));
    EXPECT_EQ(back.SrcMode, c.readBack) << c.label;
    EXPECT_EQ(back.MapMode, c.readBack) << c.label;
    EXPECT_EQ(back.SrcLibID, CString(u"USA")) << c.label;
  }
}

TEST_F(FlagXMLTest, MissingPartsAreHandledOneByOne) {
  struct Case {
    const char* label;
    const char* body;  // under <doc>
    int srcMode;
    const char16_t* libId;
    const char16_t* picFile;
    int mapMode;
  };
  // The object starts as SrcMode 2, "old", "old.png", MapMode 3.
  const Case cases[] = {
      {"no flag element: unchanged", "<Other/>", 2, u"old", u"old.png", 3},
      {"no DataMember: fields kept", "<CVokFlagObj Version=\"0\"><BaseObject/></CVokFlagObj>", 2, u"old", u"old.png", 3},
      {"no BaseObject: fields read",
       "<CVokFlagObj><DataMember SrcMode=\"1\" SrcLibID=\"GBR\" SrcPicFile=\"\" MapMode=\"1\"/></CVokFlagObj>", 1, u"GBR",
       u"", 1},
      {"no SrcMode: 0, not the default 1",
       "<CVokFlagObj><DataMember SrcLibID=\"GBR\" SrcPicFile=\"p.png\" MapMode=\"4\"/></CVokFlagObj>", 0, u"GBR",
       u"p.png", 4},
      {"empty DataMember: zeros and empty texts", "<CVokFlagObj><DataMember/></CVokFlagObj>", 0, u"", u"", 0},
      {"unreadable number: 0", "<CVokFlagObj><DataMember SrcMode=\"two\" MapMode=\"1e3\"/></CVokFlagObj>", 0, u"", u"", 0},
      {"other version and order",
       "<CVokFlagObj Version=\"5\"><BaseObject/><DataMember MapMode=\"1\" SrcPicFile=\"a\" SrcLibID=\"b\" SrcMode=\"2\"/>"
       "</CVokFlagObj>", 2, u"b", u"a", 1},
  };
  // The counter runs on across loads, so the test compares it with its value before the loop
  // instead of with zero.
  int conversions = vokhosttest::VersionConvertCalls();
  for (const Case& c : cases) {
    CVokFlagObj flag;
    // None of the starting values is zero or empty, which separates a field that was kept (2,
    // "old") from one that was reset because its attribute was missing (0, ""). An absent
    // DataMember keeps all four; a present one overwrites all four.
    Set(flag, 2, u"old", u"old.png", 3);
    LoadInto(flag, std::string("<doc>") + c.body + "</doc>");
    EXPECT_EQ(flag.SrcMode, c.srcMode) << c.label;
    EXPECT_EQ(flag.SrcLibID, CString(c.libId)) << c.label;
    EXPECT_EQ(flag.SrcPicFile, CString(c.picFile)) << c.label;
    EXPECT_EQ(flag.MapMode, c.mapMode) << c.label;
  }
  EXPECT_EQ(vokhosttest::VersionConvertCalls(), conversions) << "XML loading never converts versions";
}

TEST_F(FlagXMLTest, OnlyANonEmptyPictureFileIsOfferedForRelocation) {
  CVokFlagObj flag;
  LoadInto(flag, "<doc><CVokFlagObj><DataMember SrcMode=\"1\" SrcLibID=\"CHN\" SrcPicFile=\"lib.png\"/></CVokFlagObj></doc>");
  // Taking the requests also empties the record, so the second count further down does not include
  // this one.
  auto asked = vokhosttest::TakeRelocateRequests();
  ASSERT_EQ(asked.size(), 1u) << "a library flag's stored path is offered too";
  EXPECT_EQ(asked[0], CString(u"lib.png"));

  // The empty path must add no request. Of the three loads up to the next check, only the one with
  // a flag element and the kept path may add one.
  LoadInto(flag, "<doc><CVokFlagObj><DataMember SrcMode=\"2\" SrcPicFile=\"\"/></CVokFlagObj></doc>");
  // Without DataMember the kept path is offered again.
  Set(flag, 2, u"", u"kept.png", 0);
  LoadInto(flag, "<doc><CVokFlagObj/></doc>");
  LoadInto(flag, "<doc/>");
  asked = vokhosttest::TakeRelocateRequests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], CString(u"kept.png"));
}

TEST_F(FlagXMLTest, ANodeThatCannotBeMadeEndsTheWritingWhereItStands) {
  struct Case {
    const char* label;
    // With 2, <doc> and the flag element succeed and DataMember fails; BaseObject is then absent
    // as well, which shows that writing stops instead of moving on to the next node.
    int skip;  // creations that succeed before one fails; the first is <doc>
    const char* flagXml;
  };
  const Case cases[] = {
      {"flag element", 1, ""},
      {"DataMember", 2, "  <CVokFlagObj Version=\"0\" />\n"},
      {"BaseObject", 3,
       "  <CVokFlagObj Version=\"0\">\n"
       "    <DataMember SrcMode=\"2\" SrcLibID=\"\" SrcPicFile=\"a.png\" MapMode=\"1\" />\n"
       "  </CVokFlagObj>\n"},
  };
  for (const Case& c : cases) {
    CVokFlagObj flag;
    Set(flag, 2, u"", u"a.png", 1);
    // Armed just before Store, because the count starts here and any node created earlier would
    // shift which one fails.
    vokhosttest::FailXMLNodeCreation(c.skip);
    std::string body = c.flagXml;
    // A <doc> without children is written in the short form on one line, so the case with no flag
    // element needs its own expected text.
    std::string expected = "<?xml version=\"1.0\"?>\n" + (body.empty() ? std::string("<doc />\n") : "<doc>\n" + body + "</doc>\n");
    EXPECT_EQ(Store(flag), expected) << c.label;
    // Cleared in each round so that a leftover fault cannot reach the next case.
    vokhosttest::ResetXMLFaults();
  }
}
