// vokflag prints its text in the locale's character set: under GB18030
// and Big5 locales (made for the test with localedef) names, messages and
// the module's own texts arrive in that set, a character the set lacks as
// an escape; PNG bytes on standard output stay as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/integration/VokflagRun.h"
#include "tests/support/PngFile.h"
#include "tests/support/TempDir.h"

namespace {
const std::string kSample = VOK_SAMPLE_LIBRARY;

// Locales of their own, in a folder that LOCPATH names.
class LocaleOutput : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    s_locales = new TempDir;
    for (const char* locale : {"zh_CN GB18030 zh_CN.GB18030", "zh_TW BIG5 zh_TW.BIG5"}) {
      const std::string s = locale;
      const size_t a = s.find(' '), b = s.rfind(' ');
      const ProgramRun r = RunProgram({"localedef", "-i", s.substr(0, a), "-f", s.substr(a + 1, b - a - 1),
                                       s_locales->File(s.substr(b + 1))});
      ASSERT_TRUE(r.code == 0 || r.code == 1) << "localedef (package locales) failed: " << r.err;
      ASSERT_TRUE(std::filesystem::exists(s_locales->File(s.substr(b + 1)))) << r.err;
    }
  }
  static void TearDownTestSuite() {
    delete s_locales;
    s_locales = nullptr;
  }

  // vokflag under the locale, with the module's texts in `language`.
  static ProgramRun Run(const TempDir& dir, const std::string& locale, const std::vector<std::string>& args,
                        const std::string& language = "1033") {
    std::vector<std::string> command = {VOK_PROGRAM_FILE};
    command.insert(command.end(), args.begin(), args.end());
    ProgramOptions options;
    options.folder = dir.Path();
    options.set = {{"WINDIR", dir.File("nowin")}, {"LOCPATH", s_locales->Path()}, {"LC_ALL", locale},
                   {"VOK_LANGUAGE", language}};
    return RunProgram(command, options);
  }

  // UTF-8 text in that set, as iconv writes it.
  static std::string Encoded(const TempDir& dir, const std::string& utf8, const char* charset) {
    WriteFileText(dir.File("utf8.txt"), utf8);
    const ProgramRun r = RunProgram({"iconv", "-f", "UTF-8", "-t", charset, dir.File("utf8.txt")});
    EXPECT_EQ(r.code, 0) << r.err;
    return r.out;
  }

  static TempDir* s_locales;
};
TempDir* LocaleOutput::s_locales = nullptr;

TEST_F(LocaleOutput, NamesAndMessagesArriveInTheLocalesSet) {
  TempDir dir;
  const ProgramRun utf8 = VokflagIn(dir, {"library", "list", "--library", kSample});
  ASSERT_EQ(utf8.code, 0) << utf8.err;
  ASSERT_NE(utf8.out.find("\xe4\xb8\xad\xe5\x9b\xbd"), std::string::npos);  // 中国

  const ProgramRun gb = Run(dir, "zh_CN.GB18030", {"library", "list", "--library", kSample});
  ASSERT_EQ(gb.code, 0) << gb.err;
  EXPECT_EQ(gb.out, Encoded(dir, utf8.out, "GB18030"));

  // Big5 has 中 but not the simplified 国: it comes as its escape, and the
  // line keeps its fields.
  const ProgramRun big5 = Run(dir, "zh_TW.BIG5", {"library", "search", "CHN", "--library", kSample});
  ASSERT_EQ(big5.code, 0) << big5.err;
  EXPECT_EQ(big5.out, Encoded(dir, "CHN\t\xe4\xb8\xad", "BIG5") + "\\u56fd\tChina\n");

  // The module's own message, in Simplified Chinese, on stderr.
  std::filesystem::copy(kSample, dir.File("lib"), std::filesystem::copy_options::recursive);
  const ProgramRun taken = Run(dir, "zh_CN.GB18030",
                               {"library", "add", kSample + "/Sub1/CHN.png", "--id", "chn", "--library", dir.File("lib")},
                               "2052");
  EXPECT_EQ(taken.code, 1);
  const ProgramRun takenUtf8 = Run(dir, "C", {"library", "add", kSample + "/Sub1/CHN.png", "--id", "chn", "--library",
                                              dir.File("lib")},
                                   "2052");
  ASSERT_NE(takenUtf8.err.find("vokflag: \xe6\x97\x97"), std::string::npos) << takenUtf8.err;  // 旗
  EXPECT_EQ(taken.err, Encoded(dir, takenUtf8.err, "GB18030"));
}

// JSON is read by programs, and its text is UTF-8 in every locale.
TEST_F(LocaleOutput, JsonStaysUtf8) {
  TempDir dir;
  ASSERT_EQ(VokflagIn(dir, {"doc", "new", "-o", "d.vfd", "--library", kSample}).code, 0);
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"library", "list", "--json", "--library", kSample},
        std::vector<std::string>{"doc", "show", "d.vfd", "--json", "--library", kSample}}) {
    const ProgramRun utf8 = VokflagIn(dir, command);
    ASSERT_EQ(utf8.code, 0) << utf8.err;
    const ProgramRun gb = Run(dir, "zh_CN.GB18030", command);
    EXPECT_EQ(gb.code, 0) << gb.err;
    EXPECT_EQ(gb.out, utf8.out) << command[1];
  }
}

TEST_F(LocaleOutput, PngOnStandardOutputIsNotConverted) {
  TempDir dir;
  const std::vector<std::string> draw = {"draw", "--picture", kSample + "/Sub1/CHN.png", "--frame", "40x30", "-o", "-"};
  const ProgramRun utf8 = VokflagIn(dir, draw);
  const ProgramRun gb = Run(dir, "zh_CN.GB18030", draw);
  ASSERT_EQ(gb.code, 0) << gb.err;
  EXPECT_EQ(gb.out, utf8.out);
  WriteFileText(dir.File("gb.png"), gb.out);
  BgraImage p;
  EXPECT_TRUE(ReadPng(dir.File("gb.png"), p));
}
}  // namespace
