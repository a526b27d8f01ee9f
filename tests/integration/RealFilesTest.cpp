// Real files as users have them: libraries copied from a system that
// ignores letter case, folders that are briefly unreadable or gone, index
// files that are links, read-only or group-shared, several programs at
// once, and files that are not files. Each row is a small fixture that
// once lost or changed bytes the user did not ask to change, or hung.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyPicture.h"

namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

using Outcome = ProgramRun;
using Env = std::vector<std::pair<std::string, std::string>>;

// A run that takes longer than this has hung; it is then killed (code -1).
constexpr int kHangSeconds = 20;
constexpr int kHung = -1;

class RealFiles : public ::testing::Test {
protected:
  void SetUp() override {
    lib = dir.File("lib");
    fs::copy(VOK_SAMPLE_LIBRARY, lib, fs::copy_options::recursive);
    index = ReadFileBytes(Index());
    WriteFileBytes(dir.File("pic.bmp"), MakeTinyBmp(4, 10, 0x3050A0));
  }
  std::string Index() const { return lib + "/INDEX.FLG"; }

  // Runs vokflag in the test's folder with no configured library and the
  // settings given; asNobody runs it as an unprivileged user when the test
  // runs as root.
  Outcome Run(const std::vector<std::string>& args, const Env& env = {}, bool asNobody = false) {
    ProgramOptions options;
    options.folder = dir.Path();
    options.timeoutSeconds = kHangSeconds;
    options.set = env;
    options.set.emplace_back("WINDIR", dir.File("nowin"));
    std::vector<std::string> command;
    if (asNobody && ::geteuid() == 0) command = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    command.push_back(VOK_PROGRAM_FILE);
    command.insert(command.end(), args.begin(), args.end());
    return RunProgram(command, options);
  }
  Outcome Library(std::vector<std::string> args) {
    args.insert(args.begin(), "library");
    args.push_back("--library");
    args.push_back(lib);
    return Run(args);
  }
  std::string Listed() { return Library({"list"}).out; }

  TempDir dir;
  std::string lib;
  Bytes index;
};

bool Lists(const std::string& listing, const std::string& id) { return listing.find("\t" + id + "\t") != std::string::npos; }

TEST_F(RealFiles, NamesInOtherLetterCaseAreFoundAndNothingIsPruned) {
  struct Case { const char* label; const char* from; const char* to; };
  const Case cases[] = {
      {"category folder in capitals", "Sub1", "SUB1"},
      {"picture in capitals", "Sub1/CHN.png", "Sub1/CHN.PNG"},
      {"category folder in small letters", "Sub2", "sub2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(lib);
    fs::copy(VOK_SAMPLE_LIBRARY, lib, fs::copy_options::recursive);
    fs::rename(lib + "/" + c.from, lib + "/" + c.to);
    for (const char* id : {"CHN", "EU"}) {
      Outcome drawn = Run({"draw", "--flag", id, "--library", lib, "-o", "out.png"});
      EXPECT_EQ(drawn.code, 0) << id << ": " << drawn.err;
    }
    ASSERT_EQ(Run({"doc", "new", "-o", "d.vfd", "--flag", "CHN"}).code, 0);
    EXPECT_EQ(Run({"doc", "show", "d.vfd", "--library", lib}).code, 0);
    std::string listed = Listed();
    EXPECT_TRUE(Lists(listed, "CHN") && Lists(listed, "EU")) << listed;
    EXPECT_EQ(ReadFileBytes(Index()), index) << "the index is left as it was";
  }
}

TEST_F(RealFiles, AFolderThatCannotBeReadPrunesNothing) {
  // The fault shows only when the run may write the index: the library is
  // open to everyone, and an unprivileged user meets the unreadable folder.
  // An unprivileged user must be able to run the build for the second row
  // (a build under a private home folder is not); the library tests check
  // the same rule in a process of their own then.
  fs::permissions(dir.Path(), fs::perms::all);
  const bool nobodyRuns = ::geteuid() != 0 || Run({"library", "list", "--library", lib}, {}, true).code == 0;
  struct Case { const char* label; bool unreadable; };
  for (const Case& c : {Case{"moved away", false}, Case{"unreadable", true}}) {
    SCOPED_TRACE(c.label);
    if (c.unreadable && !nobodyRuns) {
      std::fprintf(stderr, "not run here: an unprivileged user cannot run this build\n");
      continue;
    }
    fs::remove_all(lib);
    fs::copy(VOK_SAMPLE_LIBRARY, lib, fs::copy_options::recursive);
    fs::permissions(dir.Path(), fs::perms::all);
    fs::permissions(lib, fs::perms::all);
    fs::permissions(Index(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    if (c.unreadable)
      fs::permissions(lib + "/Sub1", fs::perms::none);
    else
      fs::rename(lib + "/Sub1", dir.File("away"));
    Outcome drawn = Run({"draw", "--flag", "EU", "--library", lib, "-o", "/dev/null/out.png"}, {}, true);
    EXPECT_NE(drawn.code, kHung);
    Outcome shown = Run({"library", "list", "--library", lib}, {}, true);
    EXPECT_EQ(shown.code, 0) << shown.err;
    if (c.unreadable) fs::permissions(lib + "/Sub1", fs::perms::owner_all);
    EXPECT_EQ(ReadFileBytes(Index()), index) << "no entry of the folder is dropped from the index";
    if (!c.unreadable) fs::rename(dir.File("away"), lib + "/Sub1");
    EXPECT_TRUE(Lists(Listed(), "CHN"));
  }
}

TEST_F(RealFiles, IndexFilesStayWhatTheyWere) {
  const std::string shared = dir.File("shared/INDEX.FLG");
  struct Case {
    const char* label;
    std::function<void()> make;
    bool renamed;      // the rename is to succeed
  };
  const Case cases[] = {
      {"read-only", [&] { fs::permissions(Index(), fs::perms::owner_read | fs::perms::group_read); }, false},
      {"a link to a shared index",
       [&] {
         fs::create_directories(dir.File("shared"));
         fs::rename(Index(), shared);
         fs::create_symlink("../shared/INDEX.FLG", Index());
       },
       true},
      {"group-shared",
       [&] {
         fs::permissions(Index(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::group_write | fs::perms::others_read);
         if (::geteuid() == 0) {
           ASSERT_EQ(::chown(Index().c_str(), 0, 100), 0);
         }
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(lib);
    fs::remove_all(dir.File("shared"));
    fs::copy(VOK_SAMPLE_LIBRARY, lib, fs::copy_options::recursive);
    c.make();
    struct stat before {};
    ASSERT_EQ(::stat(Index().c_str(), &before), 0);
    Outcome renamed = Library({"rename", "CHN", "--id", "CHX"});
    struct stat after {};
    ASSERT_EQ(::stat(Index().c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode) << "permission bits kept";
    EXPECT_EQ(after.st_gid, before.st_gid) << "group kept";
    if (!c.renamed) {
      EXPECT_EQ(renamed.code, 1);
      EXPECT_NE(renamed.err.find("read-only"), std::string::npos) << renamed.err;
      EXPECT_EQ(renamed.out, "") << "nothing is reported done";
      EXPECT_EQ(ReadFileBytes(Index()), index);
      continue;
    }
    EXPECT_EQ(renamed.code, 0) << renamed.err;
    EXPECT_TRUE(Lists(Listed(), "CHX"));
    if (fs::exists(shared)) {
      EXPECT_TRUE(fs::is_symlink(Index())) << "the link stays a link";
      EXPECT_NE(ReadFileBytes(shared), index) << "the shared index itself was written";
      EXPECT_EQ(std::vector<std::string>{}, [&] {
        std::vector<std::string> stray;
        for (auto& e : fs::directory_iterator(dir.File("shared")))
          if (e.path().filename() != "INDEX.FLG") stray.push_back(e.path().filename().string());
        return stray;
      }()) << "no temporary file is left beside it";
    }
  }
}

TEST_F(RealFiles, AnIndexOrDocumentThatIsAFifoIsRefusedWithoutWaiting) {
  fs::remove(Index());
  ASSERT_EQ(::mkfifo(Index().c_str(), 0666), 0);
  ASSERT_EQ(::mkfifo(dir.File("doc.vfd").c_str(), 0666), 0);
  struct Case { const char* label; std::vector<std::string> args; };
  const Case cases[] = {
      {"list", {"library", "list", "--library", lib}},
      {"draw", {"draw", "--flag", "CHN", "--library", lib, "-o", "out.png"}},
      {"rename", {"library", "rename", "CHN", "--id", "CHX", "--library", lib}},
      {"doc show", {"doc", "show", "doc.vfd"}},
      {"doc new onto it", {"doc", "new", "-o", "doc.vfd", "--none"}},
  };
  for (const Case& c : cases) {
    Outcome r = Run(c.args);
    EXPECT_EQ(r.code, 1) << c.label << ": " << r.err;
    EXPECT_NE(r.err, "") << c.label;
  }
  struct stat st {};
  EXPECT_TRUE(::stat(Index().c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  EXPECT_TRUE(::stat(dir.File("doc.vfd").c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the FIFO is not replaced";
}

TEST_F(RealFiles, AFailedSaveLeavesPicturesAsTheIndexNamesThem) {
  fs::permissions(Index(), fs::perms::owner_read);
  const Bytes chn = ReadFileBytes(lib + "/Sub1/CHN.png");
  Outcome deleted = Library({"delete", "CHN", "--yes"});
  EXPECT_EQ(deleted.code, 1);
  EXPECT_EQ(deleted.out, "") << "no \"deleted\" before the index is written";
  EXPECT_EQ(ReadFileBytes(lib + "/Sub1/CHN.png"), chn) << "the picture is put back";
  Outcome added = Library({"add", dir.File("pic.bmp"), "--id", "NEW"});
  EXPECT_EQ(added.code, 1);
  EXPECT_FALSE(fs::exists(lib + "/Sub1/pic.bmp")) << "the added picture is taken away again";
  EXPECT_EQ(ReadFileBytes(Index()), index);
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(lib + "/Sub1")) names.push_back(e.path().filename().string());
  for (const std::string& n : names) EXPECT_EQ(n.find(".TMP"), std::string::npos) << n;
}

TEST_F(RealFiles, EightConcurrentAddsAllLandOrChangeNothing) {
  std::string script;
  for (int i = 0; i < 8; ++i) {
    const std::string n = std::to_string(i);
    WriteFileBytes(dir.File("p" + n + ".bmp"), MakeTinyBmp(4, 3, 0x102030u * unsigned(i + 1)));
    script += "(" + ShellQuote(VOK_PROGRAM_FILE) + " library add p" + n + ".bmp --id P" + n + " --library lib >out" + n +
              " 2>&1; echo $? >rc" + n + ") & ";
  }
  script += "wait";
  ProgramOptions options;
  options.folder = dir.Path();
  options.timeoutSeconds = kHangSeconds;
  options.set = {{"WINDIR", dir.File("nowin")}};
  ASSERT_EQ(RunShell(script, options).code, 0);
  std::string listed = Listed();
  int landed = 0;
  for (int i = 0; i < 8; ++i) {
    Bytes rc = ReadFileBytes(dir.File("rc" + std::to_string(i)));
    Bytes out = ReadFileBytes(dir.File("out" + std::to_string(i)));
    const std::string id = "P" + std::to_string(i), said(out.begin(), out.end());
    const bool ok = std::string(rc.begin(), rc.end()) == "0\n";
    EXPECT_EQ(Lists(listed, id), ok) << id << ": " << said;
    EXPECT_EQ(fs::exists(lib + "/Sub1/p" + std::to_string(i) + ".bmp"), ok) << id;
    if (!ok) {
      EXPECT_EQ(std::string(rc.begin(), rc.end()), "1\n") << id << ": " << said;
    }
    landed += ok;
  }
  EXPECT_EQ(landed, 8) << "with a few seconds' wait each add takes its turn";
}

TEST_F(RealFiles, AProfileThatIsNotAFileCountsAsNothingConfigured) {
  const std::string win = dir.File("win"), ini = win + "/VokClient.ini";
  struct Case { const char* label; std::function<void()> make; };
  const Case cases[] = {
      {"a folder", [&] { fs::create_directories(ini); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(ini.c_str(), 0666), 0); }},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", ini); }},
      {"over 1 MiB", [&] { WriteFileText(ini, "[DATA_PATH]\nFlag=" + lib + "\n" + std::string(2 << 20, ';')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(win);
    fs::create_directories(win);
    c.make();
    // Nothing configured: the sample library is listed, and is not for
    // editing.
    Outcome listed = Run({"library", "list"}, {{"WINDIR", win}});
    EXPECT_EQ(listed.code, 0) << listed.err;
    EXPECT_TRUE(Lists(listed.out, "CHN"));
    Outcome add = Run({"library", "add", "pic.bmp", "--id", "X"}, {{"WINDIR", win}});
    EXPECT_EQ(add.code, 2) << add.err;
  }
}

TEST_F(RealFiles, EditingNeedsALibraryOfTheUsersOwn) {
  for (std::vector<std::string> args : {std::vector<std::string>{"library", "add", "pic.bmp", "--id", "X"},
                                        std::vector<std::string>{"library", "delete", "CHN", "--yes"},
                                        std::vector<std::string>{"library", "rename", "CHN", "--id", "X"}}) {
    Outcome r = Run(args);
    EXPECT_EQ(r.code, 2) << args[1];
    EXPECT_NE(r.err.find("vokflag library init DIR"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("VokClient.ini"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line";
  }
}

TEST_F(RealFiles, AnAddNeverTakesAnotherFlagsPicture) {
  WriteFileBytes(dir.File("CHN.png"), MakeTinyBmp(2, 2, 0xFF0000));
  const Bytes chn = ReadFileBytes(lib + "/Sub1/CHN.png");
  Outcome r = Library({"add", dir.File("CHN.png"), "--id", "NEW"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("CHN"), std::string::npos) << "the flag that owns the picture is named: " << r.err;
  EXPECT_EQ(ReadFileBytes(lib + "/Sub1/CHN.png"), chn);
  EXPECT_EQ(ReadFileBytes(Index()), index);
}

TEST_F(RealFiles, IdentifiersAreTheLibrarysOwnWhateverTheyHold) {
  ASSERT_EQ(Library({"add", dir.File("pic.bmp"), "--id", "A&B", "--english", "A & B"}).code, 0);
  WriteFileBytes(dir.File("ab.bmp"), MakeTinyBmp(2, 2, 0x00FF00));
  ASSERT_EQ(Library({"add", dir.File("ab.bmp"), "--id", "AB"}).code, 0);
  Outcome found = Library({"search", "A&B"});
  EXPECT_EQ(found.code, 0) << found.err;
  EXPECT_EQ(found.out, "A&B\t\tA & B\n");
  Outcome deleted = Library({"delete", "AB", "--yes"});
  EXPECT_EQ(deleted.out, "deleted AB from countries\n") << deleted.err;
  std::string listed = Listed();
  EXPECT_TRUE(Lists(listed, "A&B") && !Lists(listed, "AB")) << listed;
  EXPECT_EQ(Library({"delete", "A&B", "--yes"}).code, 0);
  EXPECT_FALSE(Lists(Listed(), "A&B"));
}

TEST_F(RealFiles, ListingEscapesWhatWouldForgeRows) {
  ASSERT_EQ(Library({"add", dir.File("pic.bmp"), "--id", "TAB", "--english", "a\tb\nc\\d"}).code, 0);
  std::string listed = Listed();
  EXPECT_NE(listed.find("\tTAB\tpic.bmp\t\ta\\tb\\nc\\\\d\n"), std::string::npos) << listed;
  Outcome json = Library({"list", "--json"});
  EXPECT_NE(json.out.find("\"EngName\": \"a\\tb\\nc\\\\d\""), std::string::npos) << json.out;

  fs::create_directories(dir.File("empty"));
  Outcome empty = Run({"library", "list", "--library", dir.File("empty")});
  EXPECT_EQ(empty.code, 0) << empty.err;
  EXPECT_EQ(empty.out, "category\tposition\tFlagID\tPicFile\tChnName\tEngName\n");
  EXPECT_FALSE(fs::exists(dir.File("empty/INDEX.FLG")));
}

TEST_F(RealFiles, AnIndexReadInTheWrongCodePageIsNeverWrittenBack) {
  // CHN's Chinese name as one-byte GBK text: D6 D0 B9 FA is 中国.
  Bytes b;
  auto raw = [&](Bytes more) { b.insert(b.end(), more.begin(), more.end()); };
  auto word = [&](unsigned w) { raw({static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8)}); };
  auto str = [&](const std::u16string& s) {
    raw({0xFF, 0xFE, 0xFF, static_cast<unsigned char>(s.size())});
    for (char16_t c : s) word(c);
  };
  str(u"TARVELO_FLAG_LIBRARY_INDEX_FILE");
  word(0);
  word(1);
  raw({0xFF, 0xFF, 0x00, 0x00, 0x10, 0x00});
  for (char ch : std::string("CVokFlagIndexObj")) raw({static_cast<unsigned char>(ch)});
  word(0);
  str(u"CHN");
  str(u"CHN.png");
  raw({4, 0xD6, 0xD0, 0xB9, 0xFA});
  str(u"");
  str(u"China");
  str(u"");
  word(0);
  raw({0, 0, 0, 0, 0, 0, 0, 0});
  for (int i = 0; i < 5; ++i) word(0);
  WriteFileBytes(Index(), b);
  const Env utf8 = {{"LC_ALL", "C.UTF-8"}, {"LANG", "C.UTF-8"}};
  Outcome wrong = Run({"library", "rename", "CHN", "--id", "CHX", "--library", lib}, utf8);
  EXPECT_EQ(wrong.code, 1);
  EXPECT_NE(wrong.err.find("VOK_CODEPAGE"), std::string::npos) << wrong.err;
  EXPECT_EQ(ReadFileBytes(Index()), b) << "the names are not written back as replacement characters";
  Env gbk = utf8;
  gbk.emplace_back("VOK_CODEPAGE", "GBK");
  Outcome right = Run({"library", "rename", "CHN", "--id", "CHX", "--library", lib}, gbk);
  EXPECT_EQ(right.code, 0) << right.err;
  EXPECT_NE(Listed().find("CHX\tCHN.png\t\xe4\xb8\xad\xe5\x9b\xbd\t"), std::string::npos);
}

TEST_F(RealFiles, XMLWrittenIsReadByOtherReadersAndXMLReadMustBeWellFormed) {
  ASSERT_EQ(Run({"doc", "new", "-o", "ok.xml", "--picture", "a&b <c> \"d\".png"}).code, 0);
  Outcome lint = RunProgram({"xmllint", "--noout", dir.File("ok.xml")});
  EXPECT_EQ(lint.code, 0) << lint.err;
  Outcome control = Run({"doc", "new", "-o", "bad.xml", "--picture", "a\x01" "b.png"});
  EXPECT_EQ(control.code, 1);
  EXPECT_NE(control.err.find("U+0001"), std::string::npos) << control.err;
  EXPECT_FALSE(fs::exists(dir.File("bad.xml")));

  Bytes ok = ReadFileBytes(dir.File("ok.xml"));
  const std::string text(ok.begin(), ok.end());
  std::string twice = text;
  twice.replace(twice.find("Version=\"0\""), 11, "Version=\"0\" Version=\"1\"");
  struct Case { const char* label; std::string xml; };
  const Case cases[] = {
      {"text after the root", text + "junk\n"},
      {"a second root element", text + "<VokDocument Version=\"0\"/>\n"},
      {"an attribute twice", twice},
  };
  for (const Case& c : cases) {
    WriteFileText(dir.File("in.xml"), c.xml);
    Outcome shown = Run({"doc", "show", "in.xml"});
    EXPECT_EQ(shown.code, 1) << c.label;
    Outcome converted = Run({"doc", "convert", "in.xml", "out.vfd"});
    EXPECT_EQ(converted.code, 1) << c.label;
    EXPECT_FALSE(fs::exists(dir.File("out.vfd"))) << c.label;
  }
}

TEST_F(RealFiles, PackCopiesPicturesOnlyAndNeverWritesThroughALink) {
  WriteFileBytes(dir.File("src/pic.bmp"), MakeTinyBmp(3, 3, 0x112233));
  WriteFileText(dir.File("outside.bmp"), "not to be touched");
  ASSERT_EQ(Run({"doc", "new", "-o", "src/a.vfd", "--picture", "src/pic.bmp"}).code, 0);
  fs::create_directories(dir.File("out"));
  fs::create_symlink(dir.File("outside.bmp"), dir.File("out/pic.bmp"));
  fs::create_symlink(dir.File("outside.bmp"), dir.File("out/a.vfd"));
  Outcome packed = Run({"doc", "pack", "src/a.vfd", "out"});
  EXPECT_EQ(packed.code, 0) << packed.err;
  EXPECT_EQ(ReadFileBytes(dir.File("outside.bmp")), (Bytes{'n', 'o', 't', ' ', 't', 'o', ' ', 'b', 'e', ' ', 't', 'o', 'u', 'c', 'h', 'e', 'd'}));
  EXPECT_FALSE(fs::is_symlink(dir.File("out/pic.bmp")));
  EXPECT_EQ(ReadFileBytes(dir.File("out/pic.bmp")), MakeTinyBmp(3, 3, 0x112233));

  struct Case { const char* label; std::string picture; std::string document; };
  WriteFileText(dir.File("notes.bmp"), "just text");
  WriteFileBytes(dir.File("b.vfd"), MakeTinyBmp(2, 2, 0x445566));
  const Case refused[] = {
      {"a file of the system", "/proc/self/environ", "env.vfd"},
      {"a text file named as a picture", "notes.bmp", "notes.vfd"},
      {"a picture named like the document", "b.vfd", "src/b.vfd"},
  };
  for (const Case& c : refused) {
    ASSERT_EQ(Run({"doc", "new", "-o", c.document, "--picture", c.picture}).code, 0) << c.label;
    Outcome r = Run({"doc", "pack", c.document, "refused"});
    EXPECT_EQ(r.code, 1) << c.label;
    EXPECT_FALSE(fs::exists(dir.File("refused")) && !fs::is_empty(dir.File("refused"))) << c.label;
  }
}

TEST_F(RealFiles, DocumentsAreWrittenOnlyToRegularFilesOrNewNames) {
  ASSERT_EQ(Run({"doc", "new", "-o", "real.vfd", "--none"}).code, 0);
  const Bytes real = ReadFileBytes(dir.File("real.vfd"));
  fs::create_symlink("real.vfd", dir.File("link.vfd"));
  EXPECT_EQ(Run({"doc", "new", "-o", "link.vfd", "--flag", "CHN"}).code, 0);
  EXPECT_TRUE(fs::is_symlink(dir.File("link.vfd")));
  EXPECT_NE(ReadFileBytes(dir.File("real.vfd")), real) << "the link's target is the document written";

  fs::permissions(dir.File("real.vfd"), fs::perms::owner_read);
  const Bytes locked = ReadFileBytes(dir.File("real.vfd"));
  Outcome r = Run({"doc", "new", "-o", "real.vfd", "--none"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFileBytes(dir.File("real.vfd")), locked);
}

TEST_F(RealFiles, FramesAreBounded) {
  for (const char* frame : {"65535x65535", "65536x1", "16385x16385"}) {
    Outcome r = Run({"draw", "--none", "--frame", frame, "-o", "big.png"});
    EXPECT_EQ(r.code, 2) << frame;
    EXPECT_NE(r.err.find("--frame"), std::string::npos) << frame << ": " << r.err;
    EXPECT_FALSE(fs::exists(dir.File("big.png")));
  }
  EXPECT_EQ(Run({"draw", "--none", "--frame", "65535x2", "-o", "wide.png"}).code, 0);
}

}  // namespace
