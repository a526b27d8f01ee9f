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

#include "tests/support/PngFile.h"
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
// The tests mostly expect an exact 0, 1 or 2, which a killed run fails without further help. This
// name is for a run whose exit code is otherwise left open.
constexpr int kHung = -1;

// googletest makes a new fixture object for each test, so a test starts with its own copy of the
// sample library and may damage it freely. The program runs as a separate process, and tests judge
// it by exit code, output text and the files left on disk.
class RealFiles : public ::testing::Test {
protected:
  // The library is copied before its index is read, so `index` holds the bytes as the sample
  // library has them. Tests that copy the sample again for another row can still compare with it,
  // as the source is the same.
  void SetUp() override {
    lib = dir.File("lib");
    fs::copy(VOK_SAMPLE_LIBRARY, lib, fs::copy_options::recursive);
    index = ReadFileBytes(Index());
    WriteFileBytes(dir.File("pic.bmp"), MakeTinyBmp(4, 10, 0x3050A0));
  }
  // Built from `lib` at each call and not checked for existence, so it also serves tests that
  // remove the index or put a link, FIFO or folder in its place.
  std::string Index() const { return lib + "/INDEX.FLG"; }

  // Runs vokflag in the test's folder with no configured library and the
  // settings given; asNobody runs it as an unprivileged user when the test
  // runs as root.
  Outcome Run(const std::vector<std::string>& args, const Env& env = {}, bool asNobody = false) {
    ProgramOptions options;
    // Relative names in the arguments, such as out.png or pic.bmp, are resolved in this folder,
    // which is why tests can look for the results through dir.File.
    options.folder = dir.Path();
    options.timeoutSeconds = kHangSeconds;
    options.set = env;
    // No test creates this folder, so a VokClient.ini belonging to whoever runs the tests does not
    // choose the library.
    options.set.emplace_back("WINDIR", dir.File("nowin"));
    std::vector<std::string> command;
    // setpriv goes in front of the program and drops user, group and supplementary groups, since a
    // group left over from root could still open files. Without root the command stays as it is:
    // the current user is already bound by permission bits.
    if (asNobody && ::geteuid() == 0) command = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    command.push_back(VOK_PROGRAM_FILE);
    command.insert(command.end(), args.begin(), args.end());
    return RunProgram(command, options);
  }
  // The arguments are taken by value because they are extended on both sides: {"delete", "CHN",
  // "--yes"} becomes library delete CHN --yes --library <lib>. A test that must run without
  // --library, with other settings or as nobody calls Run instead.
  Outcome Library(std::vector<std::string> args) {
    args.insert(args.begin(), "library");
    args.push_back("--library");
    args.push_back(lib);
    return Run(args);
  }
  // Exit code and error text are dropped here; a test that needs them calls Library or Run itself.
  std::string Listed() { return Library({"list"}).out; }

  TempDir dir;
  std::string lib;
  Bytes index;
};

// The names in a folder, sorted.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // directory_iterator gives names in no fixed order, so two snapshots of the same folder could
  // compare unequal without the sort.
  std::sort(names.begin(), names.end());
  return names;
}

// The pixel of a PNG (0xAARRGGBB), 0 when it cannot be read.
uint32_t ReadPngPixel(const std::string& path, int x, int y) {
  BgraImage image;
  // Reading past the right or bottom edge gives 0 as well; negative positions are not checked. The
  // colours expected by the tests are not 0, so a picture that failed to load cannot pass for a
  // match.
  if (!ReadPng(path, image) || x >= image.width || y >= image.height) return 0;
  return image.At(x, y);
}

// Replaces the first archive string (the Unicode form, below 255
// characters) holding `from` with one holding `to`, as an index written
// elsewhere could hold it; false when there is none.
bool ReplaceArchiveString(Bytes& bytes, const std::u16string& from, const std::u16string& to) {
  // The bytes FF FE FF, one length byte, then two bytes per character with the low byte first.
  // "pic.bmp" becomes FF FE FF 07 70 00 69 00 and so on, 4 + 14 = 18 bytes. The length must fit
  // one byte, hence the limit on the text.
  auto form = [](const std::u16string& text) {
    Bytes b = {0xFF, 0xFE, 0xFF, BYTE(text.size())};
    for (char16_t c : text) b.insert(b.end(), {BYTE(c), BYTE(c >> 8)});
    return b;
  };
  // The length byte is part of what is searched for, so a longer string that only begins with
  // `from` does not match.
  const Bytes old = form(from), now = form(to);
  auto at = std::search(bytes.begin(), bytes.end(), old.begin(), old.end());
  if (at == bytes.end()) return false;
  // The new string may differ in size, so the old one is cut out and the new one put in its place:
  // "pic.bmp" to "x\in.bmp" grows from 18 to 20 bytes. Erasing invalidates the old iterator; the
  // returned one marks the spot to insert at.
  at = bytes.erase(at, at + std::ptrdiff_t(old.size()));
  bytes.insert(at, now.begin(), now.end());
  return true;
}

// The tabs on both sides make the match a whole column: "CHN" is not found in "CHN.png". Other
// inner columns count too, so a test's id should not equal a picture or Chinese name in the
// listing. The id must be given as printed, with its escapes.
bool Lists(const std::string& listing, const std::string& id) { return listing.find("\t" + id + "\t") != std::string::npos; }

// Each row renames one folder or picture in a new copy of the library, then draws, shows and
// lists. These commands only read, so the index must keep its bytes: entries are neither dropped
// as missing nor rewritten to the new letter case.
TEST_F(RealFiles, NamesInOtherLetterCaseAreFoundAndNothingIsPruned) {
  struct Case { const char* label; const char* from; const char* to; };
  const Case cases[] = {
      {"category folder in capitals", "Sub1", "SUB1"},
      {"picture in capitals", "Sub1/CHN.png", "Sub1/CHN.PNG"},
      {"category folder in small letters", "Sub2", "sub2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The old copy has to go first: fs::copy without an overwrite option throws on files that
    // exist, and the folder renamed by the row before would stay beside the new one.
    fs::remove_all(lib);
    fs::copy(VOK_SAMPLE_LIBRARY, lib, fs::copy_options::recursive);
    fs::rename(lib + "/" + c.from, lib + "/" + c.to);
    for (const char* id : {"CHN", "EU"}) {
      Outcome drawn = Run({"draw", "--flag", id, "--library", lib, "-o", "out.png"});
      EXPECT_EQ(drawn.code, 0) << id << ": " << drawn.err;
    }
    // Written again for each row over the document of the row before; the show that follows needs
    // it, hence the ASSERT.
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
  // Without root no trial is needed, as the runner is itself unprivileged. As root, one listing
  // run as nobody tells whether that user can start the program and reach the library at all.
  const bool nobodyRuns = ::geteuid() != 0 || Run({"library", "list", "--library", lib}, {}, true).code == 0;
  struct Case { const char* label; bool unreadable; };
  for (const Case& c : {Case{"moved away", false}, Case{"unreadable", true}}) {
    SCOPED_TRACE(c.label);
    // Only this row is left out. GTEST_SKIP would return from the whole test and lose the other
    // row.
    if (c.unreadable && !nobodyRuns) {
      std::fprintf(stderr, "not run here: an unprivileged user cannot run this build\n");
      continue;
    }
    fs::remove_all(lib);
    fs::copy(VOK_SAMPLE_LIBRARY, lib, fs::copy_options::recursive);
    fs::permissions(dir.Path(), fs::perms::all);
    fs::permissions(lib, fs::perms::all);
    // Mode 0666, with the library folder open too. If the index could not be written, it would
    // stay unchanged whatever the program decided, and the comparison below would prove nothing.
    fs::permissions(Index(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    if (c.unreadable)
      fs::permissions(lib + "/Sub1", fs::perms::none);
    else
      fs::rename(lib + "/Sub1", dir.File("away"));
    // Only the unreadable folder needs the unprivileged user (root reads
    // any folder); a moved folder shows the fault to whoever runs, so that
    // row also runs where the build lies in a folder only its owner enters.
    Outcome drawn = Run({"draw", "--flag", "EU", "--library", lib, "-o", "/dev/null/out.png"}, {}, c.unreadable);
    // /dev/null is not a folder, so the picture cannot be written there and the exit code is left
    // open. The draw only has to end; what it did to the index is compared further down.
    EXPECT_NE(drawn.code, kHung);
    Outcome shown = Run({"library", "list", "--library", lib}, {}, c.unreadable);
    EXPECT_EQ(shown.code, 0) << shown.err;
    // Given back before the last listing, which runs as the current user and could not look into a
    // folder of mode 000 without root.
    if (c.unreadable) fs::permissions(lib + "/Sub1", fs::perms::owner_all);
    EXPECT_EQ(ReadFileBytes(Index()), index) << "no entry of the folder is dropped from the index";
    // With the folder back in place its flag must be listed again, which shows that a passing
    // absence cost the user nothing.
    if (!c.unreadable) fs::rename(dir.File("away"), lib + "/Sub1");
    EXPECT_TRUE(Lists(Listed(), "CHN"));
  }
}

// Each row turns the index into a special kind of file, then renames CHN to CHX. stat follows
// links, so for the link row the mode and group compared are those of the shared file, not of the
// link.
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
         // The index is moved away first, because a link cannot be created under a name in use.
         // The link's target is relative to the folder holding the link, so from lib it leads to
         // shared beside it.
         fs::rename(Index(), shared);
         fs::create_symlink("../shared/INDEX.FLG", Index());
       },
       true},
      {"group-shared",
       [&] {
         fs::permissions(Index(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::group_write | fs::perms::others_read);
         // Only root may give the file to any group it likes. Group 100 differs from root's own
         // group 0, so a save that made a new file without restoring the group would show in
         // st_gid. A failed ASSERT leaves only this lambda, not the test.
         if (::geteuid() == 0) {
           ASSERT_EQ(::chown(Index().c_str(), 0, 100), 0);
         }
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(lib);
    // The checks below take the existence of the shared index as the sign of the link row, so one
    // left from that row would make the group-shared row expect a link.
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
    // Root could write a file of mode 0440, yet the refusal is expected whoever runs the test. The
    // program therefore has to go by the permission bits and not just by whether opening succeeds.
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
      // A save that renames a new file over lib/INDEX.FLG would put a plain file where the link
      // was and leave the shared index old. This check and the next one catch the two halves of
      // that.
      EXPECT_TRUE(fs::is_symlink(Index())) << "the link stays a link";
      EXPECT_NE(ReadFileBytes(shared), index) << "the shared index itself was written";
      // Comparing lists instead of a count makes a failure print the names of the files left
      // behind.
      EXPECT_EQ(std::vector<std::string>{}, [&] {
        std::vector<std::string> stray;
        for (auto& e : fs::directory_iterator(dir.File("shared")))
          if (e.path().filename() != "INDEX.FLG") stray.push_back(e.path().filename().string());
        return stray;
      }()) << "no temporary file is left beside it";
    }
  }
}

// Opening a FIFO for reading normally waits until somebody opens it for writing, and here nobody
// does. A program that opened it like a file would be killed after kHangSeconds and give -1 where
// 1 is expected.
TEST_F(RealFiles, AnIndexOrDocumentThatIsAFifoIsRefusedWithoutWaiting) {
  // mkfifo fails when the name exists, so the copied index is removed first.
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

// A read-only index makes the save fail, while the pictures' folder stays writable. Delete and add
// must then undo what they did to the pictures, or the index would name a missing file or a
// picture would lie there without an entry.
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
    // Each add runs in a background subshell that keeps its output in outN and, once the add has
    // ended, its exit code in rcN. The names are relative and rely on the script running in the
    // test's folder.
    script += "(" + ShellQuote(VOK_PROGRAM_FILE) + " library add p" + n + ".bmp --id P" + n + " --library lib >out" + n +
              " 2>&1; echo $? >rc" + n + ") & ";
  }
  // A plain wait returns 0 after the background jobs have ended, whatever their own codes were.
  // The script's exit code thus says nothing about the adds; the rc files do.
  script += "wait";
  ProgramOptions options;
  options.folder = dir.Path();
  // The limit covers the whole script, so the eight adds and their waiting for one another must
  // fit into it together.
  options.timeoutSeconds = kHangSeconds;
  options.set = {{"WINDIR", dir.File("nowin")}};
  ASSERT_EQ(RunShell(script, options).code, 0);
  std::string listed = Listed();
  int landed = 0;
  for (int i = 0; i < 8; ++i) {
    Bytes rc = ReadFileBytes(dir.File("rc" + std::to_string(i)));
    Bytes out = ReadFileBytes(dir.File("out" + std::to_string(i)));
    const std::string id = "P" + std::to_string(i), said(out.begin(), out.end());
    // echo ends the code with a line feed, so success reads "0\n". An add that reports success
    // must be listed and have its picture in the folder; one that fails must have neither and exit
    // with 1.
    const bool ok = std::string(rc.begin(), rc.end()) == "0\n";
    EXPECT_EQ(Lists(listed, id), ok) << id << ": " << said;
    EXPECT_EQ(fs::exists(lib + "/Sub1/p" + std::to_string(i) + ".bmp"), ok) << id;
    if (!ok) {
      EXPECT_EQ(std::string(rc.begin(), rc.end()), "1\n") << id << ": " << said;
    }
    landed += ok;
  }
  // The loop also accepts an add that fails cleanly, so this count is what demands that none was
  // turned away.
  EXPECT_EQ(landed, 8) << "with a few seconds' wait each add takes its turn";
}

TEST_F(RealFiles, AProfileThatIsNotAFileCountsAsNothingConfigured) {
  const std::string win = dir.File("win"), ini = win + "/VokClient.ini";
  struct Case { const char* label; std::function<void()> make; };
  // Reading the FIFO would wait and /dev/zero never ends, so both would hang a plain read. The
  // last row starts with a real setting that names lib, followed by 2 << 20 = 2097152 semicolons:
  // taking just its beginning would configure a library.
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
    // Exit code 2 is the usage error for editing without a library of one's own, so the odd
    // profile has to look just like no profile.
    Outcome add = Run({"library", "add", "pic.bmp", "--id", "X"}, {{"WINDIR", win}});
    EXPECT_EQ(add.code, 2) << add.err;
  }
}

TEST_F(RealFiles, EditingNeedsALibraryOfTheUsersOwn) {
  // These go through Run, because Library would add the --library option whose absence is being
  // tested. args[1] is the action, which the help line must repeat.
  for (std::vector<std::string> args : {std::vector<std::string>{"library", "add", "pic.bmp", "--id", "X"},
                                        std::vector<std::string>{"library", "delete", "CHN", "--yes"},
                                        std::vector<std::string>{"library", "rename", "CHN", "--id", "X"}}) {
    Outcome r = Run(args);
    EXPECT_EQ(r.code, 2) << args[1];
    EXPECT_NE(r.err.find("vokflag library init DIR"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("VokClient.ini"), std::string::npos) << r.err;
    // A usage error: its line, then where the action's help is.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    // The line feed at the start of the text searched for makes the hint begin a line of its own.
    // With two line feeds in total, the message is one line and the hint the other.
    EXPECT_NE(r.err.find("\nTry 'vokflag library " + args[1] + " --help' for more information.\n"), std::string::npos)
        << r.err;
  }
}

TEST_F(RealFiles, AnAddReplacesAnotherFlagsPictureOnlyWithReplace) {
  // The file has the name of CHN's picture but BMP bytes. The clash is about the name alone, and
  // the draw at the end succeeds although the extension says PNG.
  WriteFileBytes(dir.File("CHN.png"), MakeTinyBmp(2, 2, 0xFF0000));
  const Bytes chn = ReadFileBytes(lib + "/Sub1/CHN.png");
  Outcome refused = Library({"add", dir.File("CHN.png"), "--id", "NEW"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("flag CHN"), std::string::npos) << "the flag whose picture would change: " << refused.err;
  EXPECT_NE(refused.err.find("--replace"), std::string::npos) << refused.err;
  EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
  EXPECT_EQ(ReadFileBytes(lib + "/Sub1/CHN.png"), chn);
  EXPECT_EQ(ReadFileBytes(Index()), index);

  // Afterwards NEW and CHN name the same picture file, so replacing it changes what both of them
  // show.
  Outcome replaced = Library({"add", dir.File("CHN.png"), "--id", "NEW", "--replace"});
  EXPECT_EQ(replaced.code, 0) << replaced.err;
  EXPECT_EQ(ReadFileBytes(lib + "/Sub1/CHN.png"), ReadFileBytes(dir.File("CHN.png")));
  std::string listed = Listed();
  EXPECT_TRUE(Lists(listed, "NEW") && Lists(listed, "CHN")) << listed;
  // CHN now shows the new picture: its pixels are the red of the new one.
  ASSERT_EQ(Run({"draw", "--flag", "CHN", "--library", lib, "--frame", "4x4", "-o", "chn.png"}).code, 0);
  // The mask drops the alpha byte: a pixel 0xFFFF0000 is compared as 0xFF0000.
  EXPECT_EQ(ReadPngPixel(dir.File("chn.png"), 1, 1) & 0xFFFFFFu, 0xFF0000u);
}

TEST_F(RealFiles, WhatIsPrintedIsWhatWasStored) {
  struct Case { const char* label; const char* typed; const char* stored; };
  // The stored form is what the message, the listing and later commands must use: " zz1 " is
  // reported and found as zz1, and letter case is kept.
  const Case cases[] = {
      {"spaces around", " zz1 ", "zz1"},
      {"as typed", "ZZ2", "ZZ2"},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir.File(std::string(c.stored) + ".bmp"), MakeTinyBmp(2, 2, 0x00FF00));
    Outcome added = Library({"add", dir.File(std::string(c.stored) + ".bmp"), "--id", c.typed});
    EXPECT_EQ(added.code, 0) << c.label << ": " << added.err;
    EXPECT_EQ(added.out, std::string("added ") + c.stored + " to countries\n") << c.label;
    EXPECT_TRUE(Lists(Listed(), c.stored)) << c.label;
  }
  // Uses the zz1 added by the first row above. The new id loses its outer spaces in the same way.
  Outcome renamed = Library({"rename", "zz1", "--id", "  dx  "});
  EXPECT_EQ(renamed.out, "renamed zz1 to dx\n") << renamed.err;
}

TEST_F(RealFiles, DeletedIsSaidOnlyWhenThePictureWentToo) {
  // A name at the folder entry's limit once left its picture behind while
  // "deleted" was printed.
  const std::string longName = std::string(251, 'p') + ".bmp";
  // 251 letters and ".bmp" make 255 bytes, the longest name common Linux file systems take. Adding
  // even one character for a temporary name would fail.
  WriteFileBytes(dir.File(longName), MakeTinyBmp(2, 2, 0x00FF00));
  ASSERT_EQ(Library({"add", dir.File(longName), "--id", "LONG"}).code, 0);
  // Makes sure the picture was there under its full name; otherwise its absence after the delete
  // would mean nothing.
  ASSERT_TRUE(fs::exists(lib + "/Sub1/" + longName));
  Outcome deleted = Library({"delete", "LONG", "--yes"});
  EXPECT_EQ(deleted.code, 0) << deleted.err;
  EXPECT_EQ(deleted.out, "deleted LONG from countries\n");
  EXPECT_FALSE(fs::exists(lib + "/Sub1/" + longName));
  EXPECT_FALSE(Lists(Listed(), "LONG"));

  // A picture that cannot be removed (its folder is not writable for the
  // user) is said so, and the run fails.
  fs::permissions(dir.Path(), fs::perms::all);
  if (::geteuid() == 0 && Run({"library", "list", "--library", lib}, {}, true).code != 0) {
    std::fprintf(stderr, "not run here: an unprivileged user cannot run this build\n");
    return;
  }
  fs::permissions(lib, fs::perms::all);
  fs::permissions(Index(), fs::perms(0666));
  // fs::permissions throws for a missing file, so this relies on INDEX.LCK being there by now. It
  // is opened to everyone, like the library folder and the index, so that removing the picture is
  // the one step left to fail.
  fs::permissions(lib + "/INDEX.LCK", fs::perms(0666));
  // Mode 0555 lets the user enter and read the folder, but removing a file needs write permission
  // on the folder that holds it, whatever the file's own mode.
  fs::permissions(lib + "/Sub1", fs::perms(0555));
  Outcome kept = Run({"library", "delete", "JPN", "--yes", "--library", lib}, {}, true);
  // Restored before the checks, so that a failed one does not leave a folder its owner cannot
  // clear without root.
  fs::permissions(lib + "/Sub1", fs::perms(0755));
  EXPECT_EQ(kept.code, 1) << kept.out;
  EXPECT_EQ(kept.out, "");
  EXPECT_NE(kept.err.find("could not be removed"), std::string::npos) << kept.err;
  EXPECT_TRUE(fs::exists(lib + "/Sub1/JPN.png"));
}

TEST_F(RealFiles, APictureNameThatLeadsOutOfTheLibraryIsKeptAndNeverFollowed) {
  // Index files written elsewhere may give a picture name with folders: one
  // that stays inside is drawn as written, one that leaves is not.
  fs::create_directories(lib + "/Sub1/x");
  WriteFileBytes(lib + "/Sub1/x/in.bmp", MakeTinyBmp(2, 2, 0x00FF00));
  WriteFileBytes(dir.File("out.bmp"), MakeTinyBmp(2, 2, 0x0000FF));
  // Both entries are made by ordinary adds and then changed in the index bytes, since an add
  // stores the picture under its plain file name in the category folder.
  ASSERT_EQ(Library({"add", dir.File("pic.bmp"), "--id", "IN"}).code, 0);
  WriteFileBytes(dir.File("esc.bmp"), MakeTinyBmp(2, 2, 0x0000FF));
  ASSERT_EQ(Library({"add", dir.File("esc.bmp"), "--id", "ESC"}).code, 0);
  Bytes bytes = ReadFileBytes(Index());
  ASSERT_TRUE(ReplaceArchiveString(bytes, u"pic.bmp", u"x\\in.bmp"));
  // Names are taken from the category folder, so from lib/Sub1 two steps up lead to the test's
  // folder, where out.bmp really exists. The draw must refuse because of where the name leads, not
  // because nothing is there.
  ASSERT_TRUE(ReplaceArchiveString(bytes, u"esc.bmp", u"..\\..\\out.bmp"));
  WriteFileBytes(Index(), bytes);

  Outcome in = Run({"draw", "--flag", "IN", "--library", lib, "--frame", "4x4", "-o", "in.png"});
  EXPECT_EQ(in.code, 0) << in.err;
  EXPECT_EQ(ReadPngPixel(dir.File("in.png"), 1, 1) & 0xFFFFFFu, 0x00FF00u);
  Outcome out = Run({"draw", "--flag", "ESC", "--library", lib, "--frame", "4x4", "-o", "esc.png"});
  EXPECT_EQ(out.code, 1);
  EXPECT_NE(out.err.find("leads outside the library folder"), std::string::npos) << out.err;
  EXPECT_EQ(std::count(out.err.begin(), out.err.end(), '\n'), 1) << out.err;
  EXPECT_FALSE(fs::exists(dir.File("esc.png")));
  // Compared with the edited bytes, not with `index`: the outside name has to stay in the entry as
  // it was written.
  EXPECT_EQ(ReadFileBytes(Index()), bytes) << "reading never rewrites the index for them";
  // Deleting it removes nothing outside the library.
  EXPECT_EQ(Library({"delete", "ESC", "--yes"}).code, 0);
  EXPECT_TRUE(fs::exists(dir.File("out.bmp")));
}

TEST_F(RealFiles, IdentifiersAreTheLibrarysOwnWhateverTheyHold) {
  // An ampersand often marks a shortcut key in Windows labels and is then dropped. If ids were
  // treated so, A&B and AB would be the same, so both are added and then searched and deleted one
  // at a time.
  ASSERT_EQ(Library({"add", dir.File("pic.bmp"), "--id", "A&B", "--english", "A & B"}).code, 0);
  WriteFileBytes(dir.File("ab.bmp"), MakeTinyBmp(2, 2, 0x00FF00));
  ASSERT_EQ(Library({"add", dir.File("ab.bmp"), "--id", "AB"}).code, 0);
  Outcome found = Library({"search", "A&B"});
  EXPECT_EQ(found.code, 0) << found.err;
  // The exact text also shows that AB is not among the results. The two tabs enclose an empty
  // field.
  EXPECT_EQ(found.out, "A&B\t\tA & B\n");
  Outcome deleted = Library({"delete", "AB", "--yes"});
  EXPECT_EQ(deleted.out, "deleted AB from countries\n") << deleted.err;
  std::string listed = Listed();
  EXPECT_TRUE(Lists(listed, "A&B") && !Lists(listed, "AB")) << listed;
  EXPECT_EQ(Library({"delete", "A&B", "--yes"}).code, 0);
  EXPECT_FALSE(Lists(Listed(), "A&B"));
}

TEST_F(RealFiles, ListingEscapesWhatWouldForgeRows) {
  // The name holds a real tab, a real line feed and a backslash. Printed raw, the tab would start
  // a new column and the line feed a new row that looks like another flag.
  ASSERT_EQ(Library({"add", dir.File("pic.bmp"), "--id", "TAB", "--english", "a\tb\nc\\d"}).code, 0);
  std::string listed = Listed();
  // The backslash is doubled so that a real tab, shown as \t, stays distinct from a backslash
  // followed by the letter t, shown as \\t.
  EXPECT_NE(listed.find("\tTAB\tpic.bmp\t\ta\\tb\\nc\\\\d\n"), std::string::npos) << listed;
  Outcome tabs = Library({"list", "--json"});
  EXPECT_NE(tabs.out.find("\"EngName\": \"a\\tb\\nc\\\\d\""), std::string::npos) << tabs.out;

  // Every text printed escapes control characters: a hostile index must
  // not send the terminal a command.
  struct Case { const char* label; const char* english; const char* shown; };
  const Case cases[] = {
      {"escape sequence", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"delete", "x\x7fy", "x\\x7fy"},
      {"C1 control", "x\xC2\x9By", "x\\u009by"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string id = "ESC" + std::to_string(++n);
    WriteFileBytes(dir.File(id + ".bmp"), MakeTinyBmp(2, 2, 0x00FF00));
    ASSERT_EQ(Library({"add", dir.File(id + ".bmp"), "--id", id, "--english", c.english}).code, 0) << c.label;
    EXPECT_NE(Listed().find(std::string("\t") + c.shown + "\n"), std::string::npos) << c.label;
    // The search text is given raw and the result comes back escaped, so matching has to work on
    // the stored text and not on its printed form.
    Outcome found = Library({"search", c.english, "--field", "english"});
    EXPECT_EQ(found.out, id + "\t\t" + c.shown + "\n") << c.label;
    // No flag has this text as its id, so the delete has to complain, and its error text must not
    // pass the raw control bytes on either.
    Outcome missing = Library({"delete", c.english, "--yes"});
    EXPECT_EQ(missing.err.find('\x1b'), std::string::npos) << c.label;
    EXPECT_EQ(missing.err.find('\x7f'), std::string::npos) << c.label;
  }
  Outcome found = Library({"search", "a\tb", "--field", "english"});
  EXPECT_EQ(found.out, "TAB\t\ta\\tb\\nc\\\\d\n") << "tab and line feed inside a field";
  Outcome json = Library({"list", "--json"});
  EXPECT_NE(json.out.find("\\u001b]0;owned\\u0007"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("x\\u007fy"), std::string::npos) << json.out;

  // A folder without an index lists as an empty library, with the heading row alone, and reading
  // it must not create an index there.
  fs::create_directories(dir.File("empty"));
  Outcome empty = Run({"library", "list", "--library", dir.File("empty")});
  EXPECT_EQ(empty.code, 0) << empty.err;
  EXPECT_EQ(empty.out, "category\tposition\tFlagID\tPicFile\tChnName\tEngName\n");
  EXPECT_FALSE(fs::exists(dir.File("empty/INDEX.FLG")));
}

TEST_F(RealFiles, AnIndexReadInTheWrongCodePageIsNeverWrittenBack) {
  // CHN's Chinese name as one-byte GBK text: D6 D0 B9 FA is 中国.
  Bytes b;
  // The index is put together by hand in file order through these three helpers, so the calls
  // below must keep their sequence.
  auto raw = [&](Bytes more) { b.insert(b.end(), more.begin(), more.end()); };
  // Two bytes with the low one first: word(1) gives 01 00.
  auto word = [&](unsigned w) { raw({static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8)}); };
  auto str = [&](const std::u16string& s) {
    raw({0xFF, 0xFE, 0xFF, static_cast<unsigned char>(s.size())});
    for (char16_t c : s) word(c);
  };
  str(u"TARVELO_FLAG_LIBRARY_INDEX_FILE");
  word(0);
  word(1);
  // The MFC archive mark for an object of a class not met before: FF FF, a two-byte schema of 0,
  // then the length of the class name. 0x10 is 16, the number of letters in CVokFlagIndexObj, so
  // both must change together.
  raw({0xFF, 0xFF, 0x00, 0x00, 0x10, 0x00});
  for (char ch : std::string("CVokFlagIndexObj")) raw({static_cast<unsigned char>(ch)});
  word(0);
  str(u"CHN");
  str(u"CHN.png");
  // A one-byte string: the length 4 and the bytes, without the FF FE FF that starts the Unicode
  // form. Nothing in the file tells its code page, so the reader has to get it from the settings.
  raw({4, 0xD6, 0xD0, 0xB9, 0xFA});
  str(u"");
  str(u"China");
  str(u"");
  word(0);
  raw({0, 0, 0, 0, 0, 0, 0, 0});
  for (int i = 0; i < 5; ++i) word(0);
  WriteFileBytes(Index(), b);
  // In UTF-8, D6 must be followed by a byte from 80 to BF, and D0 is not one. The name therefore
  // cannot be decoded under this locale, and a save would lose it for good.
  const Env utf8 = {{"LC_ALL", "C.UTF-8"}, {"LANG", "C.UTF-8"}};
  Outcome wrong = Run({"library", "rename", "CHN", "--id", "CHX", "--library", lib}, utf8);
  EXPECT_EQ(wrong.code, 1);
  EXPECT_NE(wrong.err.find("VOK_CODEPAGE"), std::string::npos) << wrong.err;
  EXPECT_EQ(ReadFileBytes(Index()), b) << "the names are not written back as replacement characters";
  Env gbk = utf8;
  gbk.emplace_back("VOK_CODEPAGE", "GBK");
  Outcome right = Run({"library", "rename", "CHN", "--id", "CHX", "--library", lib}, gbk);
  EXPECT_EQ(right.code, 0) << right.err;
  // These six bytes are 中国 in UTF-8. Listed passes no VOK_CODEPAGE, so the name has to have been
  // saved in a form that no longer depends on that setting.
  EXPECT_NE(Listed().find("CHX\tCHN.png\t\xe4\xb8\xad\xe5\x9b\xbd\t"), std::string::npos);
}

TEST_F(RealFiles, XMLWrittenIsReadByOtherReadersAndXMLReadMustBeWellFormed) {
  ASSERT_EQ(Run({"doc", "new", "-o", "ok.xml", "--picture", "a&b <c> \"d\".png"}).code, 0);
  // xmllint is a reader independent of the program, so a mistake shared by its own writer and
  // reader would still show. It has to be installed where the tests run.
  Outcome lint = RunProgram({"xmllint", "--noout", dir.File("ok.xml")});
  EXPECT_EQ(lint.code, 0) << lint.err;
  // The literal is split because \x takes as many hex digits as follow: "\x01b" would be the one
  // character 1B. XML 1.0 cannot hold U+0001 even as a reference, so the document is refused and
  // no file is made.
  Outcome control = Run({"doc", "new", "-o", "bad.xml", "--picture", "a\x01" "b.png"});
  EXPECT_EQ(control.code, 1);
  EXPECT_NE(control.err.find("U+0001"), std::string::npos) << control.err;
  EXPECT_FALSE(fs::exists(dir.File("bad.xml")));

  Bytes ok = ReadFileBytes(dir.File("ok.xml"));
  const std::string text(ok.begin(), ok.end());
  std::string twice = text;
  // Version="0" is 11 characters long, and the first one found is replaced by two attributes of
  // the same name. If the writer's text changes, find returns npos and replace throws, so this
  // line must follow it.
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
  // Both names that pack will write already exist as links to a file outside. Writing through
  // either would change outside.bmp; the picture's link must be replaced by a file of its own.
  // Saving a document through a link elsewhere does follow it.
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
  // In the last row the picture b.vfd holds real BMP data, so its content is no reason to refuse.
  // But the document src/b.vfd has the same file name, and in one packed folder one would
  // overwrite the other.
  const Case refused[] = {
      {"a file of the system", "/proc/self/environ", "env.vfd"},
      {"a text file named as a picture", "notes.bmp", "notes.vfd"},
      {"a picture named like the document", "b.vfd", "src/b.vfd"},
  };
  for (const Case& c : refused) {
    ASSERT_EQ(Run({"doc", "new", "-o", c.document, "--picture", c.picture}).code, 0) << c.label;
    Outcome r = Run({"doc", "pack", c.document, "refused"});
    EXPECT_EQ(r.code, 1) << c.label;
    // The target folder may have been created, but nothing may have been copied into it before the
    // refusal. The rows share it, so it has to be empty after each one.
    EXPECT_FALSE(fs::exists(dir.File("refused")) && !fs::is_empty(dir.File("refused"))) << c.label;
  }
}

TEST_F(RealFiles, ALibraryFolderWhoseNameIsNotUtf8IsUsable) {
  // Latin-1 and GBK names, as copies from other systems leave them.
  struct Case { const char* name; const char* shown; };
  // The GBK bytes of the second hold one valid UTF-8 sequence (D0 B9),
  // shown as the letter it is.
  for (const Case& c : {Case{"lib\xE9", "lib\\xe9"}, Case{"\xD6\xD0\xB9\xFA", "\\xd6\xD0\xB9\\xfa"}}) {
    // A Linux file name is a row of bytes in no set encoding, so the name reaches the program
    // exactly as written here. It has to survive unchanged through drawing, adding, listing and
    // deleting.
    const std::string other = dir.File(c.name);
    fs::copy(VOK_SAMPLE_LIBRARY, other, fs::copy_options::recursive);
    Outcome drawn = Run({"draw", "--flag", "CHN", "--library", other, "--frame", "4x4", "-o", "o.png"});
    EXPECT_EQ(drawn.code, 0) << drawn.err;
    Outcome added = Run({"library", "add", "pic.bmp", "--id", "NEW", "--library", other});
    EXPECT_EQ(added.code, 0) << added.err;
    EXPECT_TRUE(fs::exists(other + "/Sub1/pic.bmp"));
    Outcome listed = Run({"library", "list", "--library", other});
    EXPECT_TRUE(Lists(listed.out, "NEW")) << listed.err;
    Outcome deleted = Run({"library", "delete", "CHN", "--yes", "--library", other});
    EXPECT_EQ(deleted.code, 0) << deleted.err;
    EXPECT_FALSE(fs::exists(other + "/Sub1/CHN.png"));
    // Its name is shown with the bytes escaped, never as raw bytes.
    Outcome missing = Run({"library", "delete", "NONE", "--yes", "--library", other});
    // Deleting a flag that does not exist is a simple way to get an error that names the library
    // folder.
    EXPECT_NE(missing.err.find(c.shown), std::string::npos) << missing.err;
  }
}

// A picture whose name is not UTF-8 (Latin-1 bytes no name code page takes,
// GBK bytes) goes into the library under its own bytes and stays there:
// drawn, listed with the bytes as \xHH, deleted, and nothing left behind.
TEST_F(RealFiles, APictureWhoseNameIsNotUtf8IsAddedDrawnListedAndDeleted) {
  struct Case { const char* name; const char* shown; };
  // Taken before the first add; since each row deletes what it added, the same list must hold
  // again after both rows.
  const std::vector<std::string> before = Entries(lib + "/Sub1");
  for (const Case& c : {Case{"fin\xE9\xFF.png", "fin\\xe9\\xff.png"}, Case{"\xD6\xD0\xB9\xFA.bmp", "\\xd6\xD0\xB9\\xfa.bmp"}}) {
    SCOPED_TRACE(c.shown);
    WriteFileBytes(dir.File(c.name), MakeTinyBmp(4, 10, 0x3050A0));
    Outcome added = Library({"add", c.name, "--id", "NEW"});
    ASSERT_EQ(added.code, 0) << added.err;
    EXPECT_EQ(ReadFileBytes(lib + "/Sub1/" + c.name), ReadFileBytes(dir.File(c.name))) << "copied under its own bytes";
    for (int i = 0; i < 2; ++i) {  // the second open finds what the first did
      Outcome drawn = Run({"draw", "--flag", "NEW", "--library", lib, "--frame", "4x10", "-o", "o.png"});
      ASSERT_EQ(drawn.code, 0) << drawn.err;
      // The frame uses the same 4 and 10 as the picture, and alpha is compared as well: the pixel
      // has to be opaque.
      EXPECT_EQ(ReadPngPixel(dir.File("o.png"), 1, 5), 0xFF3050A0u);
    }
    Outcome listed = Library({"list"});
    EXPECT_NE(listed.out.find("\tNEW\t" + std::string(c.shown) + "\t"), std::string::npos) << listed.out;
    Outcome picture = Run({"draw", "--picture", c.name, "--frame", "4x10", "-o", "p.png"});
    EXPECT_EQ(picture.code, 0) << picture.err;
    EXPECT_EQ(ReadPngPixel(dir.File("p.png"), 1, 5), 0xFF3050A0u);
    Outcome deleted = Library({"delete", "NEW", "--yes"});
    EXPECT_EQ(deleted.code, 0) << deleted.err;
    EXPECT_EQ(Entries(lib + "/Sub1"), before) << "nothing orphaned, nothing else gone";
    // An add followed by a delete brings the index back byte for byte, which also frees the id NEW
    // for the next row.
    EXPECT_EQ(ReadFileBytes(Index()), index);
  }
  // A picture that is not there is named with its bytes shown.
  Outcome missing = Run({"draw", "--picture", "no\xE9.png", "-o", "m.png"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("no\\xe9.png"), std::string::npos) << missing.err;
}

TEST_F(RealFiles, AnIndexThatCannotBeReadRefusesToOpen) {
  // Opening it empty would let the next save replace it; root reads any
  // file, so the mode row runs unprivileged.
  fs::permissions(dir.Path(), fs::perms::all);
  const bool nobodyRuns = ::geteuid() != 0 || Run({"library", "list", "--library", lib}, {}, true).code == 0;
  fs::permissions(lib, fs::perms::all);
  struct Case { const char* label; std::function<void()> make; bool needsNobody; };
  // A folder in place of the index fails for root too, so that row runs as the current user. Mode
  // 000 does not stop root and needs the unprivileged one.
  const Case cases[] = {
      {"a folder in its place", [&] { fs::remove(Index()); fs::create_directory(Index()); }, false},
      {"mode 000", [&] { fs::permissions(Index(), fs::perms::none); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.needsNobody && !nobodyRuns) {
      std::fprintf(stderr, "not run here: an unprivileged user cannot run this build\n");
      continue;
    }
    fs::remove_all(lib);
    fs::copy(VOK_SAMPLE_LIBRARY, lib, fs::copy_options::recursive);
    fs::permissions(lib, fs::perms::all);
    c.make();
    Outcome drawn = Run({"draw", "--flag", "CHN", "--library", lib, "-o", "o.png"}, {}, c.needsNobody);
    EXPECT_EQ(drawn.code, 1);
    EXPECT_NE(drawn.err.find("Initialize System Flags Library Error!"), std::string::npos) << drawn.err;
    // Without root this process could not read its own file of mode 000 either, so the owner's
    // rights come back before the comparison.
    fs::permissions(Index(), fs::perms::owner_all);
    // The row with a folder in place of the index has no file bytes to compare.
    if (!fs::is_directory(Index())) {
      EXPECT_EQ(ReadFileBytes(Index()), index);
    }
  }
}

TEST_F(RealFiles, DocumentsAreWrittenOnlyToRegularFilesOrNewNames) {
  ASSERT_EQ(Run({"doc", "new", "-o", "real.vfd", "--none"}).code, 0);
  const Bytes real = ReadFileBytes(dir.File("real.vfd"));
  // The target is relative to the link's own folder, so it names the real.vfd beside it.
  fs::create_symlink("real.vfd", dir.File("link.vfd"));
  EXPECT_EQ(Run({"doc", "new", "-o", "link.vfd", "--flag", "CHN"}).code, 0);
  EXPECT_TRUE(fs::is_symlink(dir.File("link.vfd")));
  // The first document was made with --none and this one with --flag CHN, so equal bytes would
  // mean the target was never written.
  EXPECT_NE(ReadFileBytes(dir.File("real.vfd")), real) << "the link's target is the document written";

  fs::permissions(dir.File("real.vfd"), fs::perms::owner_read);
  // Read again because the write through the link has changed the file since `real` was taken. The
  // refusal is expected for root as well, who could write it in spite of its mode.
  const Bytes locked = ReadFileBytes(dir.File("real.vfd"));
  Outcome r = Run({"doc", "new", "-o", "real.vfd", "--none"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFileBytes(dir.File("real.vfd")), locked);
}

TEST_F(RealFiles, FramesAreBounded) {
  // The second frame has one side of 65536, just past the 65535 accepted below. In the third both
  // sides are far shorter than that, so its 16385 x 16385 = 268468225 pixels are what is too much:
  // sides and area are both bounded.
  for (const char* frame : {"65535x65535", "65536x1", "16385x16385"}) {
    Outcome r = Run({"draw", "--none", "--frame", frame, "-o", "big.png"});
    EXPECT_EQ(r.code, 2) << frame;
    EXPECT_NE(r.err.find("--frame"), std::string::npos) << frame << ": " << r.err;
    EXPECT_FALSE(fs::exists(dir.File("big.png")));
  }
  // The longest side tried here is accepted when the area is small, 65535 x 2 = 131070 pixels, so
  // the refusals above are not simply for long sides.
  EXPECT_EQ(Run({"draw", "--none", "--frame", "65535x2", "-o", "wide.png"}).code, 0);
}

}  // namespace
