// vokflag library add / delete / rename / search end to end, on a copy of
// the sample library; each run is a process of its own, so what one run
// changed must have reached the index file for the next to see it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyPicture.h"

namespace {
namespace fs = std::filesystem;

class LibraryCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    lib = dir.File("lib");
    fs::copy(VOK_SAMPLE_LIBRARY, lib, fs::copy_options::recursive);
    WriteFileBytes(dir.File("asean.bmp"), MakeTinyBmp(4, 10, 0x3050A0));
  }
  ProgramRun Vokflag(const std::string& args) {
    // stdout and stderr together, in order
    ProgramOptions options;
    options.errIntoOut = true;
    return RunShell(ShellQuote(VOK_PROGRAM_FILE) + " library " + args + " --library " + ShellQuote(lib), options);
  }
  std::vector<unsigned char> Index() { return ReadFileBytes(lib + "/INDEX.FLG"); }
  // The program on a terminal of its own, with `typed` as what the user
  // types; gives the exit code and what the terminal showed.
  ProgramRun OnTerminal(const std::string& args, const std::string& typed) {
    ProgramRun r;
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return r;
    std::string slave = ptsname(master);
    pid_t pid = fork();
    if (pid == 0) {
      setsid();
      int fd = open(slave.c_str(), O_RDWR);
      dup2(fd, 0);
      dup2(fd, 1);
      dup2(fd, 2);
      std::string cmd = ShellQuote(VOK_PROGRAM_FILE) + " library " + args + " --library " + ShellQuote(lib);
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) ADD_FAILURE();
    char buf[4096];
    ssize_t n;
    while ((n = read(master, buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }

  TempDir dir;
  std::string lib;
};

TEST_F(LibraryCommandTest, AddRenameDeleteReachTheIndexAndTheFolder) {
  ProgramRun add = Vokflag("add '" + dir.File("asean.bmp") + "' --id ASEAN --chinese 东盟 --english 'South-East Asia' --category organizations");
  EXPECT_EQ(add.code, 0) << add.out;
  EXPECT_EQ(ReadFileBytes(lib + "/Sub2/asean.bmp"), MakeTinyBmp(4, 10, 0x3050A0));
  ProgramRun found = Vokflag("search asea --category organizations");
  EXPECT_EQ(found.code, 0) << found.out;
  EXPECT_EQ(found.out, "ASEAN\t东盟\tSouth-East Asia\n");

  ProgramRun rename = Vokflag("rename ASEAN --id ASN --english Asean");
  EXPECT_EQ(rename.code, 0) << rename.out;
  ProgramRun byName = Vokflag("search asean --field english --category organizations");
  EXPECT_EQ(byName.out, "ASN\t东盟\tAsean\n");
  EXPECT_TRUE(PathExists(lib + "/Sub2/asean.bmp"));   // renaming keeps the picture's name

  ProgramRun del = Vokflag("delete asn --yes");
  EXPECT_EQ(del.code, 0) << del.out;
  EXPECT_FALSE(PathExists(lib + "/Sub2/asean.bmp"));
  EXPECT_EQ(Vokflag("search ASN --category organizations").code, 1);
}

// Flags are found as the dialog lists them, not by their place in the
// index on disk: with the pictures of the first flags gone, the library
// opens without them, and each command still reaches the flag it names.
TEST_F(LibraryCommandTest, FlagsAreFoundAfterTheOpenDroppedOthers) {
  fs::remove(lib + "/Sub1/CHN.png");
  fs::remove(lib + "/Sub1/JPN.png");
  ProgramRun found = Vokflag("search Germany --field english");
  EXPECT_EQ(found.code, 0) << found.out;
  EXPECT_EQ(found.out, "DEU\t德国\tGermany\n");
  ProgramRun rename = Vokflag("rename ita --id ITX");
  EXPECT_EQ(rename.code, 0) << rename.out;
  EXPECT_NE(rename.out.find("renamed ITA to ITX"), std::string::npos) << rename.out;
  ProgramRun del = Vokflag("delete DEU --yes");
  EXPECT_EQ(del.code, 0) << del.out;
  EXPECT_FALSE(PathExists(lib + "/Sub1/DEU.png"));
  for (const char* kept : {"FRA.png", "ITA.png", "RUS.png"}) EXPECT_TRUE(PathExists(lib + "/Sub1/" + kept)) << kept;
  ProgramRun listed = RunShell(ShellQuote(VOK_PROGRAM_FILE) + " library list --library " + ShellQuote(lib));
  EXPECT_NE(listed.out.find("\tITX\tITA.png\t"), std::string::npos) << listed.out;
  EXPECT_EQ(listed.out.find("\tDEU\t"), std::string::npos) << listed.out;
}

TEST_F(LibraryCommandTest, DeleteAsksOnATerminal) {
  const auto index = Index();
  ProgramRun no = OnTerminal("delete FRA", "n\n");
  EXPECT_EQ(no.code, 1) << no.out;
  EXPECT_NE(no.out.find("Whether To Delete Current Selected Flag?"), std::string::npos) << no.out;
  EXPECT_EQ(Index(), index);
  EXPECT_TRUE(PathExists(lib + "/Sub1/FRA.png"));

  ProgramRun yes = OnTerminal("delete FRA", "y\n");
  EXPECT_EQ(yes.code, 0) << yes.out;
  EXPECT_FALSE(PathExists(lib + "/Sub1/FRA.png"));
  EXPECT_EQ(Vokflag("search FRA").code, 1);
}

// A picture name that passes through a link (Sub1/out, put there by
// another user, leads to a folder outside) is drawn, as reading follows
// links, but a delete never removes the file it leads to: the entry goes,
// and the folder outside stays byte for byte.
TEST_F(LibraryCommandTest, DeleteNeverRemovesAPictureThroughALink) {
  WriteFileBytes(dir.File("outside/victim.png"), ReadFileBytes(lib + "/Sub1/CHN.png"));
  WriteFileBytes(dir.File("victim.png"), ReadFileBytes(lib + "/Sub1/CHN.png"));
  ASSERT_EQ(Vokflag("add '" + dir.File("victim.png") + "' --id OUT").code, 0);
  fs::remove(lib + "/Sub1/victim.png");
  fs::create_directory_symlink("../../outside", lib + "/Sub1/out");
  // The entry's picture name becomes "out\victim.png", as an index written
  // elsewhere may have it: the archive string's length and its characters.
  auto index = Index();
  const std::string from = "victim.png", to = "out\\victim.png";
  std::vector<unsigned char> old = {0xFF, 0xFE, 0xFF, static_cast<unsigned char>(from.size())}, now = {0xFF, 0xFE, 0xFF, static_cast<unsigned char>(to.size())};
  for (char c : from) old.insert(old.end(), {static_cast<unsigned char>(c), 0});
  for (char c : to) now.insert(now.end(), {static_cast<unsigned char>(c), 0});
  auto at = std::search(index.begin(), index.end(), old.begin(), old.end());
  ASSERT_NE(at, index.end());
  at = index.erase(at, at + static_cast<long>(old.size()));
  index.insert(at, now.begin(), now.end());
  WriteFileBytes(lib + "/INDEX.FLG", index);
  const auto listing = [&] {
    std::string text;
    for (const auto& e : fs::recursive_directory_iterator(dir.File("outside"))) {
      const auto bytes = ReadFileBytes(e.path().string());
      text += e.path().string() + " " + std::string(bytes.begin(), bytes.end()) + "\n";
    }
    return text;
  };
  const std::string outside = listing();
  ProgramRun draw = RunShell(ShellQuote(VOK_PROGRAM_FILE) + " draw --flag OUT --library " + ShellQuote(lib) + " -o " +
                             ShellQuote(dir.File("out.png")));
  EXPECT_EQ(draw.code, 0) << draw.err;
  // The entry goes; the command says that its picture stayed.
  ProgramRun del = Vokflag("delete OUT --yes");
  EXPECT_NE(del.out.find("could not be removed"), std::string::npos) << del.out;
  EXPECT_EQ(Vokflag("search OUT").code, 1) << "the entry is gone";
  EXPECT_EQ(listing(), outside);
  EXPECT_TRUE(fs::is_symlink(lib + "/Sub1/out"));
}

// A journal that another user wrote, naming two of the library's pictures
// as an add's temporary copies (and another index, so that the save looks
// done): a plain draw removes nothing, prunes nothing, and says in one line
// that the journal was kept aside.
TEST_F(LibraryCommandTest, ADrawNeverObeysAJournalOurSessionsCouldNotHaveWritten) {
  std::string journal = "VOKJNL2\n";
  journal.push_back('\1');
  journal.append(32, '\x42');
  for (const std::string path : {"Sub1/CHN.png", "Sub1/JPN.png"}) {
    journal.push_back('T');
    for (int i = 0; i < 4; ++i) journal.push_back(char((path.size() >> (8 * i)) & 0xFF));
    journal += path;
  }
  WriteFileBytes(lib + "/INDEX.JNL", std::vector<unsigned char>(journal.begin(), journal.end()));
  const auto index = Index();
  ProgramRun draw = RunShell(ShellQuote(VOK_PROGRAM_FILE) + " draw --flag CHN --frame 8x8 --library " + ShellQuote(lib) +
                             " -o " + ShellQuote(dir.File("out.png")));
  EXPECT_EQ(draw.code, 0) << draw.err;
  EXPECT_TRUE(PathExists(lib + "/Sub1/CHN.png"));
  EXPECT_TRUE(PathExists(lib + "/Sub1/JPN.png"));
  EXPECT_EQ(Index(), index) << "nothing pruned, nothing written";
  EXPECT_FALSE(PathExists(lib + "/INDEX.JNL"));
  EXPECT_EQ(ReadFileBytes(lib + "/INDEX.JNL.refused"), std::vector<unsigned char>(journal.begin(), journal.end()));
  EXPECT_EQ(std::count(draw.err.begin(), draw.err.end(), '\n'), 1) << draw.err;
  EXPECT_NE(draw.err.find("kept as INDEX.JNL.refused"), std::string::npos) << draw.err;
}

TEST_F(LibraryCommandTest, RefusalsPrintTheModulesMessagesAndChangeNothing) {
  const auto index = Index();
  struct Case { const char* label; std::string args; int code; const char* says; };
  const Case cases[] = {
      {"duplicate in another category", "add '" + dir.File("asean.bmp") + "' --id chn --category organizations", 1,
       "Flag ID Has Already Existed!"},
      {"rename onto an existing identifier", "rename CHN --id fra", 1, "Flag ID Has Already Existed!"},
      {"empty identifier", "add '" + dir.File("asean.bmp") + "' --id '  '", 1, "Flag ID Can Not Be Empty!"},
      {"not a picture", "add '" + dir.File("lib/INDEX.FLG") + "' --id XX", 1, "was not added"},
      {"delete without a terminal", "delete CHN", 1, "--yes"},
      {"unknown flag", "delete NOPE --yes", 1, "no flag NOPE"},
      {"identifier too long", "add '" + dir.File("asean.bmp") + "' --id TOOLONG", 2, "at most 6"},
      {"no match", "search zzz", 1, "no flag of countries matches zzz"},
      {"bad field", "search a --field code", 2, "--field"},
  };
  for (const Case& c : cases) {
    ProgramRun r = Vokflag(c.args);
    EXPECT_EQ(r.code, c.code) << c.label << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.label << "\n" << r.out;
    EXPECT_EQ(Index(), index) << c.label;
  }
  EXPECT_TRUE(PathExists(lib + "/Sub1/CHN.png"));
  EXPECT_FALSE(PathExists(lib + "/Sub1/INDEX.FLG"));
}

}  // namespace

namespace {
// Every entry under `folder` with its size and modification time: what
// would show any file written, changed or left behind there.
std::string Snapshot(const std::string& folder) {
  std::string text;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    std::error_code ec;
    text += e.path().string() + " " + (e.is_regular_file() ? std::to_string(e.file_size()) : "dir") + " " +
            std::to_string(fs::last_write_time(e.path(), ec).time_since_epoch().count()) + "\n";
  }
  return text;
}

// The sample library installed with the program belongs to the
// installation: every command that edits refuses it, however it is named
// (as given, through a symlink, with "..", in another letter case, through
// the configuration), with the line that says what to do instead, and
// nothing is written there, not even the lock file.
TEST(SampleLibrary, EditingCommandsRefuseItUnderAnySpelling) {
  TempDir dir;
  const std::string sample = VOK_SAMPLE_LIBRARY;
  const std::string before = Snapshot(sample);
  WriteFileBytes(dir.File("new.bmp"), MakeTinyBmp(4, 10, 0x3050A0));
  fs::create_directory_symlink(sample, dir.File("link"));
  const fs::path parent = fs::path(sample).parent_path();
  WriteFileText(dir.File("win/VokClient.ini"), "[DATA_PATH]\nFlag=" + sample + "\n");
  // The folder in another letter case, which the platform finds as the
  // system the libraries come from would.
  const std::string upper = parent.parent_path().string() + "/VOKFLAG/Flags";

  const std::vector<std::string> spellings = {sample, dir.File("link"), sample + "/../flags", sample + "/", upper};
  const std::vector<std::string> commands = {"add " + ShellQuote(dir.File("new.bmp")) + " --id NEW",
                                             "delete CHN --yes", "rename CHN --id ZZZ", "edit"};
  ProgramOptions options;
  options.errIntoOut = true;
  options.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
  options.set = {{"WINDIR", dir.File("nowhere")}};
  for (const std::string& command : commands) {
    for (const std::string& spelling : spellings) {
      const ProgramRun r = RunShell(ShellQuote(VOK_PROGRAM_FILE) + " library " + command + " --library " +
                                        ShellQuote(spelling), options);
      EXPECT_EQ(r.code, 2) << command << " on " << spelling << ": " << r.out;
      EXPECT_NE(r.out.find("is the sample library installed with vokflag and is not changed"), std::string::npos)
          << command << " on " << spelling << ": " << r.out;
      EXPECT_NE(r.out.find("vokflag library init DIR"), std::string::npos) << r.out;
      // A usage error: its line, then where the action's help is.
      EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
      EXPECT_NE(r.out.find("\nTry 'vokflag library " + command.substr(0, command.find(' ')) + " --help' for more"),
                std::string::npos)
          << r.out;
    }
    // Named by the configuration rather than on the command line.
    ProgramOptions configured = options;
    configured.set = {{"WINDIR", dir.File("win")}};
    const ProgramRun r = RunShell(ShellQuote(VOK_PROGRAM_FILE) + " library " + command, configured);
    EXPECT_EQ(r.code, 2) << command << " through VokClient.ini: " << r.out;
    EXPECT_NE(r.out.find("is the sample library"), std::string::npos) << r.out;
  }
  EXPECT_EQ(Snapshot(sample), before) << "the sample library was written to";

  // A copy of it is the user's to edit.
  fs::copy(sample, dir.File("mine"), fs::copy_options::recursive);
  const ProgramRun copy = RunShell(ShellQuote(VOK_PROGRAM_FILE) + " library add " + ShellQuote(dir.File("new.bmp")) +
                                       " --id NEW --library " + ShellQuote(dir.File("mine")), options);
  EXPECT_EQ(copy.code, 0) << copy.out;
}
}  // namespace
