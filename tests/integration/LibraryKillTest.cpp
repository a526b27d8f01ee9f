// The library's files after a kill at any system call of an add or a
// delete, the order in which they reach the disk, and what one open reads:
// vokflag run under strace, which kills it or lists its calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <future>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {
namespace fs = std::filesystem;
using Files = std::map<std::string, std::vector<unsigned char>>;

// The calls a kill is tried at: every one that changes or syncs a file.
const char kKillCalls[] = "openat,write,fsync,rename,renameat2,unlink,unlinkat,link,fchmod,fchown,flock";

// Every file of the library with its bytes; the lock file, which stays
// once made, aside.
Files Snapshot(const std::string& lib) {
  Files files;
  for (auto& e : fs::recursive_directory_iterator(lib))
    if (e.is_regular_file() && e.path().filename() != "INDEX.LCK")
      files[fs::relative(e.path(), lib).string()] = ReadFileBytes(e.path().string());
  return files;
}

std::string Describe(const Files& files) {
  std::string out;
  for (auto& [name, bytes] : files) out += name + " (" + std::to_string(bytes.size()) + ") ";
  return out;
}

// What a program run under strace needs: LeakSanitizer cannot work under
// ptrace, so a sanitizer build leaves the leak check to the other tests. A
// program killed at a call leaves what it had made in its temporary folder
// (its private configuration): the runs get a folder of this test
// program's own, removed when it ends, instead of the machine's.
ProgramOptions Traced() {
  static const TempDir tmp;
  ProgramOptions options;
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.set = {{"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"}, {"TMPDIR", tmp.Path()}};
  options.timeoutSeconds = 60;
  return options;
}

ProgramRun Vokflag(const std::vector<std::string>& args, const std::string& strace = std::string()) {
  std::vector<std::string> command;
  if (!strace.empty()) command = {"strace", "-f", "-qq", "-o", "/dev/null", "-e", strace};
  command.push_back(VOK_PROGRAM_FILE);
  command.insert(command.end(), args.begin(), args.end());
  return RunProgram(command, Traced());
}

// Files that the loader and the run-time library open, which hold nothing
// of the library: a kill there shows nothing new.
bool OpensSystemFile(const std::string& line) {
  for (const char* p : {"\"/lib", "\"/usr/", "\"/etc/", "\"/proc/", "\"/sys/", "\"/dev/", ".so"})
    if (line.find(p) != std::string::npos) return true;
  return false;
}

// Where each call is made by one run of the command, from a trace: for
// each call, the numbers of its invocations to kill at.
std::vector<std::pair<std::string, std::vector<int>>> CallCounts(const std::vector<std::string>& args, const std::string& traceFile) {
  std::vector<std::string> command = {"strace", "-f", "-qq", "-o", traceFile, "-e", std::string("trace=") + kKillCalls,
                                      VOK_PROGRAM_FILE};
  command.insert(command.end(), args.begin(), args.end());
  RunProgram(command, Traced());
  std::map<std::string, int> counts;
  std::map<std::string, std::vector<int>> kills;
  const auto trace = ReadFileBytes(traceFile);
  std::istringstream in(std::string(trace.begin(), trace.end()));
  for (std::string line; std::getline(in, line);) {
    // "PID name(args..." or "PID <... name resumed>": a call counts once.
    std::istringstream words(line);
    std::string pid, call;
    words >> pid >> call;
    const size_t paren = call.find('(');
    if (paren == std::string::npos || paren == 0) continue;
    const std::string name = call.substr(0, paren);
    const int n = ++counts[name];
    if (name != "openat" || !OpensSystemFile(line)) kills[name].push_back(n);
  }
  return {kills.begin(), kills.end()};
}

class LibraryKillTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!ProgramOnPath("strace")) GTEST_SKIP() << "strace is not installed (tools/packages.txt)";
    fs::copy(VOK_SAMPLE_LIBRARY, dir.File("start"), fs::copy_options::recursive);
    fs::copy_file(dir.File("start/Sub1/ITA.png"), dir.File("new.png"));
  }
  TempDir dir;
};
}  // namespace

// Whatever call the kill falls on, the next open (a draw, which can lock at
// once) leaves the library exactly as it was before the command or as the
// command would have left it: no entry lost, no picture lost or left
// behind, no temporary or set-aside file, no journal.
TEST_F(LibraryKillTest, AKillAtAnyCallOfAddOrDeleteLosesNothingAndLeavesNothing) {
  struct Operation {
    const char* label;
    std::vector<std::string> args;  // --library follows
  };
  const Operation operations[] = {
      {"add", {"library", "add", dir.File("new.png"), "--id", "NEW"}},
      {"add over a stray file of its name", {"library", "add", dir.File("new.png"), "--id", "NEW"}},
      {"delete", {"library", "delete", "CHN", "--yes"}},
  };
  int kills = 0;
  for (const Operation& op : operations) {
    SCOPED_TRACE(op.label);
    const std::string start = dir.File(std::string("start-") + op.label);
    fs::copy(dir.File("start"), start, fs::copy_options::recursive);
    if (std::string(op.label).find("stray") != std::string::npos) WriteFileBytes(start + "/Sub1/new.png", {9, 9});
    const Files before = Snapshot(start);
    auto args = [&](const std::string& lib) {
      std::vector<std::string> a = op.args;
      a.insert(a.end(), {"--library", lib});
      return a;
    };
    const std::string done = dir.File(std::string("done-") + op.label);
    fs::copy(start, done, fs::copy_options::recursive);
    ASSERT_EQ(Vokflag(args(done)).code, 0);
    const Files after = Snapshot(done);
    ASSERT_NE(before, after);

    std::vector<std::pair<std::string, std::vector<int>>> calls;
    {
      const std::string traced = dir.File(std::string("traced-") + op.label);
      fs::copy(start, traced, fs::copy_options::recursive);
      calls = CallCounts(args(traced), dir.File("trace"));
    }
    struct Kill {
      std::string call;
      int when;
    };
    std::vector<Kill> all;
    for (auto& [call, when] : calls)
      for (int n : when) all.push_back({call, n});
    kills += int(all.size());
    // A few at a time: each run is a process of its own in its own copy.
    const size_t workers = 4;
    std::vector<std::future<std::string>> results;
    for (size_t w = 0; w < workers; ++w)
      results.push_back(std::async(std::launch::async, [&, w] {
        std::string failures;
        for (size_t i = w; i < all.size(); i += workers) {
          const std::string lib = dir.File(std::string("kill-") + std::to_string(i) + "-" + op.label);
          fs::copy(start, lib, fs::copy_options::recursive);
          const std::string at = all[i].call + ":when=" + std::to_string(all[i].when);
          Vokflag(args(lib), "inject=" + all[i].call + ":signal=SIGKILL:when=" + std::to_string(all[i].when));
          const ProgramRun reader = Vokflag({"draw", "--flag", "JPN", "--library", lib, "-o", lib + ".png"});
          const Files now = Snapshot(lib);
          if (reader.code != 0) failures += "killed at " + at + ": the next draw failed: " + reader.err + "\n";
          if (now != before && now != after) failures += "killed at " + at + ": " + Describe(now) + "\n";
          fs::remove_all(lib);
        }
        return failures;
      }));
    for (auto& r : results) EXPECT_EQ(r.get(), "");
  }
  EXPECT_GT(kills, 50) << "the trace found the calls to kill at";
}

// What a state of the library is, whatever names of its own a run chose:
// the random parts of temporary and set-aside names stand for any, and
// temporary files and the journal count by their presence (their bytes are
// however far their writing got, and the journal's hold those names).
std::string StateShape(const Files& files) {
  std::string shape;
  for (const auto& [name, bytes] : files) {
    std::string n = name;
    auto blank = [&](const std::string& prefix, size_t from, char until) {
      const size_t at = n.find(prefix);
      if (at == std::string::npos) return;
      const size_t begin = at + prefix.size() + from;
      const size_t end = until ? n.find(until, begin) : n.size();
      if (end != std::string::npos) n.replace(begin, end - begin, "*");
    };
    blank(".vokcopy-", 0, 0);
    blank("~DL", 0, '~');
    blank("/FLG", 0, '.');
    if (n.rfind("FLG", 0) == 0 && n.size() > 4 && n.find(".TMP") != std::string::npos) n = "FLG*.TMP";
    // A temporary file's bytes are however far its writing got.
    const bool partial = n == "INDEX.JNL" || n == "FLG*.TMP" || n.find(".vokcopy-*") != std::string::npos;
    shape += n + (partial ? std::string() : " " + std::string(bytes.begin(), bytes.end())) + "\n";
  }
  return shape;
}

// The next open after a kill settles what the killed command left; a kill
// of that settle too, at any of its calls, then the open after it, still
// loses nothing and leaves nothing: every writer's kill point that leaves
// something to settle, times every call of the settling draw.
TEST_F(LibraryKillTest, AKillOfTheSettleAtAnyCallLosesNothingAndLeavesNothing) {
  // A picture named as CHN's, whose add replaces CHN's picture.
  WriteFileBytes(dir.File("src/CHN.png"), ReadFileBytes(dir.File("start/Sub1/ITA.png")));
  struct Operation {
    const char* label;
    std::vector<std::string> args;  // --library follows
  };
  const Operation operations[] = {
      {"add --replace", {"library", "add", dir.File("src/CHN.png"), "--id", "NEW", "--replace"}},
      {"delete", {"library", "delete", "CHN", "--yes"}},
      {"add", {"library", "add", dir.File("new.png"), "--id", "NEW"}},
  };
  // A small frame: the settle is what is killed, not the picture's writing.
  const std::vector<std::string> draw = {"draw", "--flag", "JPN", "--frame", "8x8", "-o", dir.File("drawn.png"), "--library"};
  int combinations = 0, settles = 0, writerPoints = 0;
  std::string failures;
  for (const Operation& op : operations) {
    SCOPED_TRACE(op.label);
    auto args = [&](const std::vector<std::string>& base, const std::string& lib) {
      std::vector<std::string> a = base;
      if (a.front() == "library") a.push_back("--library");
      a.push_back(lib);
      return a;
    };
    const std::string start = dir.File("start");
    const Files before = Snapshot(start);
    const std::string done = dir.File(std::string("done-") + op.label);
    fs::copy(start, done, fs::copy_options::recursive);
    ASSERT_EQ(Vokflag(args(op.args, done)).code, 0);
    const Files after = Snapshot(done);
    ASSERT_NE(before, after);
    std::vector<std::pair<std::string, int>> writerKills;
    {
      const std::string traced = dir.File(std::string("traced-") + op.label);
      fs::copy(start, traced, fs::copy_options::recursive);
      for (auto& [call, when] : CallCounts(args(op.args, traced), dir.File("trace")))
        for (int n : when) writerKills.push_back({call, n});
    }
    writerPoints += int(writerKills.size());
    // The states the writer's kills leave; many kills leave the same one,
    // which is settled once.
    std::vector<std::string> states;
    {
      const size_t workers = 4;
      std::vector<std::future<std::vector<std::pair<std::string, Files>>>> made;
      for (size_t w = 0; w < workers; ++w)
        made.push_back(std::async(std::launch::async, [&, w] {
          std::vector<std::pair<std::string, Files>> out;
          for (size_t i = w; i < writerKills.size(); i += workers) {
            const std::string at = writerKills[i].first + ":when=" + std::to_string(writerKills[i].second);
            const std::string state = dir.File("state-" + std::to_string(i) + "-" + op.label);
            fs::copy(start, state, fs::copy_options::recursive);
            Vokflag(args(op.args, state), "inject=" + at + ":signal=SIGKILL");
            out.push_back({state, Snapshot(state)});
          }
          return out;
        }));
      std::set<std::string> seen = {StateShape(before), StateShape(after)};
      for (auto& m : made)
        for (auto& [state, left] : m.get()) {
          // Nothing to settle (the kill came before any change or after
          // all), or a state of a shape settled already.
          if (left == before || left == after || !seen.insert(StateShape(left)).second) {
            fs::remove_all(state);
            continue;
          }
          states.push_back(state);
        }
    }
    settles += int(states.size());
    // Each state on a worker of its own: the settle's calls on it, a kill
    // at each, and the open after.
    const size_t workers = 4;
    std::vector<std::future<std::pair<int, std::string>>> results;
    for (size_t w = 0; w < workers; ++w)
      results.push_back(std::async(std::launch::async, [&, w] {
        int tried = 0;
        std::string failed;
        for (size_t i = w; i < states.size(); i += workers) {
          const std::string& state = states[i];
          std::vector<std::pair<std::string, int>> settleKills;
          {
            const std::string traced = state + "-traced";
            fs::copy(state, traced, fs::copy_options::recursive);
            std::vector<std::string> d = draw;
            d.push_back(traced);
            for (auto& [call, when] : CallCounts(d, state + ".trace"))
              for (int n : when) settleKills.push_back({call, n});
            fs::remove_all(traced);
          }
          for (auto& [call, when] : settleKills) {
            ++tried;
            const std::string lib = state + "-" + call + std::to_string(when);
            fs::copy(state, lib, fs::copy_options::recursive);
            std::vector<std::string> d = draw;
            d.push_back(lib);
            Vokflag(d, "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(when));
            d = draw;
            d.push_back(lib);
            const ProgramRun next = Vokflag(d);
            const Files now = Snapshot(lib);
            const std::string where = "state " + Describe(Snapshot(state)) + "settle killed at " + call +
                                      ":when=" + std::to_string(when);
            if (next.code != 0) failed += where + ": the next draw failed: " + next.err + "\n";
            if (now != before && now != after) failed += where + ": " + Describe(now) + "\n";
            fs::remove_all(lib);
          }
          fs::remove_all(state);
        }
        return std::make_pair(tried, failed);
      }));
    for (auto& r : results) {
      auto [tried, failed] = r.get();
      combinations += tried;
      failures += failed;
    }
  }
  EXPECT_EQ(failures, "");
  EXPECT_GT(settles, 5) << "writers' kills left something to settle";
  EXPECT_GT(combinations, 100) << "the trace found the settle's calls to kill at";
  std::printf("settle kills: %d writer kill points, %d states of distinct shapes to settle, %d kills of their settle\n",
              writerPoints, settles, combinations);
}

// An index on the disk never names a picture whose folder entry is not: the
// category folder is synced after the copy's rename and before the index's.
TEST_F(LibraryKillTest, TheCategoryFolderReachesTheDiskBeforeTheIndexNamingItsPicture) {
  const std::string lib = dir.File("start");
  std::vector<std::string> command = {"strace", "-f", "-qq", "-y", "-o", dir.File("trace"), "-e",
                                      "trace=fsync,rename,renameat,renameat2", VOK_PROGRAM_FILE, "library", "add",
                                      dir.File("new.png"), "--id", "NEW", "--library", lib};
  ASSERT_EQ(RunProgram(command, Traced()).code, 0);
  const auto bytes = ReadFileBytes(dir.File("trace"));
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  int copied = -1, synced = -1, indexed = -1, n = 0;
  for (std::string line; std::getline(in, line); ++n) {
    // The copy is renamed into place through the category folder's
    // descriptor (strace -y shows its path).
    if (line.find("renameat2(") != std::string::npos && line.find("/Sub1>, \"new.png\"") != std::string::npos) copied = n;
    if (line.find("fsync(") != std::string::npos && line.find("/Sub1>)") != std::string::npos && copied >= 0 && synced < 0)
      synced = n;
    // The index is put in place relative to its folder's descriptor:
    // renameat2(3</lib>, "FLG1.TMP", 3</lib>, "INDEX.FLG", RENAME_EXCHANGE).
    if (line.find("rename") != std::string::npos && line.find("INDEX.FLG\"") != std::string::npos) indexed = n;
  }
  ASSERT_GE(copied, 0) << "the copy's rename was seen";
  ASSERT_GE(indexed, 0) << "the index's rename was seen";
  EXPECT_GT(synced, copied);
  EXPECT_LT(synced, indexed);
}

// An open lists each category folder once, however many of its pictures
// are spelled otherwise than in the index: the number of times Sub1 is
// opened as a folder is the same with one picture in capitals as with all.
TEST_F(LibraryKillTest, AnOpenListsEachFolderOnceHoweverManyNamesDifferInCase) {
  auto folderOpens = [&](bool all) {
    const std::string lib = dir.File(all ? "all" : "one");
    fs::copy(dir.File("start"), lib, fs::copy_options::recursive);
    for (auto& e : fs::directory_iterator(lib + "/Sub1")) {
      std::string name = e.path().filename().string();
      if (!all && name != "JPN.png") continue;
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
      fs::rename(e.path(), lib + "/Sub1/" + name);
    }
    std::vector<std::string> command = {"strace", "-f", "-qq", "-o", dir.File("trace"), "-e", "trace=openat",
                                        VOK_PROGRAM_FILE, "draw", "--flag", "JPN", "--library", lib, "-o", lib + ".png"};
    EXPECT_EQ(RunProgram(command, Traced()).code, 0);
    const auto bytes = ReadFileBytes(dir.File("trace"));
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    int opens = 0;
    for (std::string line; std::getline(in, line);)
      if (line.find("/Sub1\"") != std::string::npos && line.find("O_DIRECTORY") != std::string::npos) ++opens;
    return opens;
  };
  const int one = folderOpens(false), all = folderOpens(true);
  EXPECT_GT(one, 0);
  EXPECT_EQ(all, one) << "12 pictures in other case cost no more listings than one";
}
