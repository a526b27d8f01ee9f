// The flag libraries as the plug-ins use them. Each case runs in a child
// process of its own, since a process opens its library only once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <functional>
#include <thread>
#include <iterator>
#include <string>
#include <vector>

#include "tests/frei0r/Frei0rLoader.h"
#include "tests/support/PngFile.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/UserLibrary.h"

namespace {

constexpr int kW = 64, kH = 48;
constexpr uint32_t kBackground = 0xFF336699u;
enum { kFlag, kWave, kLeft, kTop, kWidth, kHeight, kMix, kPicture, kLibrary };

std::string SampleLibrary() { return std::string(VOK_BINARY_DIR) + "/share/vokflag/flags"; }

struct ChildRun {
  int exitCode = -1;
  std::string err;  // what the child wrote on stderr
};

// Runs `body` in a child process with stderr caught and an empty Windows
// folder (no configuration of the user's), then exits it with 0.
ChildRun InChild(const TempDir& dir, const std::function<void()>& body) {
  std::string errFile = dir.File("stderr.txt");
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    std::filesystem::create_directories(dir.File("windows"));
    setenv("WINDIR", dir.File("windows").c_str(), 1);
    body();
    std::fflush(nullptr);
    _exit(0);
  }
  ChildRun run;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  std::ifstream f(errFile);
  run.err.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return run;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Paints one frame with the filter (in the child) and writes it raw.
void PaintTo(const Frei0rPlugin& p, const char* flag, const std::string& library, const std::string& file) {
  f0r_instance_t inst = p.construct(kW, kH);
  p.SetString(inst, kFlag, flag);
  p.SetDouble(inst, kWave, 1.0);
  p.SetString(inst, kLibrary, library.c_str());
  std::vector<uint32_t> in(size_t(kW) * kH, kBackground), out(in.size());
  p.update(inst, 0.0, in.data(), out.data());
  p.update(inst, 0.04, in.data(), out.data());
  p.destruct(inst);
  std::ofstream f(file, std::ios::binary);
  f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size() * 4));
}

std::vector<uint32_t> ReadRaw(const std::string& file) {
  std::ifstream f(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<uint32_t> out(bytes.size() / 4);
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * 4);
  return out;
}

class PluginLibrary : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(SampleLibrary() + "/INDEX.FLG")) << "the sample library is not built";
    std::string error;
    ASSERT_TRUE(filter.Open("vokflag", error)) << error;
  }
  TempDir dir;
  Frei0rPlugin filter;
};

// With nothing configured the built-in sample library serves, and CHN comes
// out as vokflag draw paints it contained in the default box (0.05 and 0.3
// of 64 x 48: 3, 2, 19 x 14 pixels).
TEST_F(PluginLibrary, WithoutConfigurationTheSampleLibraryPaintsChn) {
  ChildRun run = InChild(dir, [&] { PaintTo(filter, "CHN", "", dir.File("chn.raw")); });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Count(run.err, "built-in sample library"), 1) << run.err;
  std::string png = dir.File("draw.png");
  const std::vector<std::string> cmd = {VOK_PROGRAM_FILE, "draw", "--flag", "CHN", "--map", "wave", "--frame", "64x48",
                                        "--background", "FF336699", "--rect", "3,2,22,16", "--fit", "contain", "--mix", "0", "-o", png};
  ProgramOptions noConfiguration;
  noConfiguration.set = {{"WINDIR", dir.File("windows")}};
  ASSERT_EQ(RunProgram(cmd, noConfiguration).code, 0) << CommandLine(cmd);
  BgraImage drawn;
  ASSERT_TRUE(ReadPng(png, drawn));
  std::vector<uint32_t> painted = ReadRaw(dir.File("chn.raw"));
  EXPECT_EQ(painted, drawn.pixels);
  EXPECT_NE(painted, std::vector<uint32_t>(painted.size(), kBackground)) << "nothing was painted";
}

// The first folder asked for is the process's library; an instance that
// asks for another paints that library's flags, read apart and said
// nothing about, and one whose folder holds no index says so once.
TEST_F(PluginLibrary, EachInstancePaintsItsOwnLibrarysFlags) {
  std::string first = dir.File("first"), club = dir.File("club"), other = dir.File("other");
  std::filesystem::copy(SampleLibrary(), first, std::filesystem::copy_options::recursive);
  ASSERT_TRUE(MakeUserLibrary(VOK_PROGRAM_FILE, club, {{"CHN", SampleLibrary() + "/Sub1/JPN.png"}}));
  std::filesystem::create_directories(other);  // no index: no flags
  ChildRun run = InChild(dir, [&] {
    PaintTo(filter, "CHN", first, dir.File("a.raw"));
    PaintTo(filter, "CHN", club, dir.File("b.raw"));
    PaintTo(filter, "JPN", first, dir.File("jpn.raw"));
    PaintTo(filter, "CHN", other, dir.File("c.raw"));
  });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<uint32_t> a = ReadRaw(dir.File("a.raw"));
  EXPECT_NE(a, std::vector<uint32_t>(a.size(), kBackground)) << "CHN from the first folder was not painted";
  EXPECT_EQ(ReadRaw(dir.File("b.raw")), ReadRaw(dir.File("jpn.raw"))) << "the club's CHN is the picture of JPN";
  EXPECT_NE(ReadRaw(dir.File("b.raw")), a);
  EXPECT_EQ(ReadRaw(dir.File("c.raw")), std::vector<uint32_t>(a.size(), kBackground));
  EXPECT_EQ(Count(run.err, "holds no INDEX.FLG"), 1) << run.err;
  EXPECT_EQ(Count(run.err, "is not used"), 0) << run.err;
}

// A library that cannot be opened is tried once; the frames pass through
// and the instance says why once, not on every frame.
TEST_F(PluginLibrary, ALibraryThatCannotOpenLeavesFramesAlone) {
  std::string broken = dir.File("broken");
  std::filesystem::create_directories(broken);
  {
    std::ofstream(broken + "/INDEX.FLG", std::ios::binary) << "not an index file";
  }
  ChildRun run = InChild(dir, [&] {
    PaintTo(filter, "CHN", broken, dir.File("a.raw"));
    PaintTo(filter, "CHN", broken, dir.File("b.raw"));
  });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadRaw(dir.File("a.raw")), std::vector<uint32_t>(size_t(kW) * kH, kBackground));
  EXPECT_EQ(ReadRaw(dir.File("b.raw")), std::vector<uint32_t>(size_t(kW) * kH, kBackground));
  EXPECT_EQ(Count(run.err, "could not be opened"), 1) << run.err;
  EXPECT_EQ(Count(run.err, "no flag library is open"), 2) << "once per instance: " << run.err;
}

// A library folder that is not there is not opened as an empty library
// (where every flag would be "not in the library"): the reason says so.
TEST_F(PluginLibrary, AMissingLibraryFolderIsNamed) {
  const std::string nowhere = dir.File("nowhere");
  ChildRun run = InChild(dir, [&] { PaintTo(filter, "CHN", nowhere, dir.File("a.raw")); });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadRaw(dir.File("a.raw")), std::vector<uint32_t>(size_t(kW) * kH, kBackground));
  EXPECT_EQ(Count(run.err, "there is no library folder " + nowhere), 1) << run.err;
  EXPECT_EQ(Count(run.err, "no flag library is open"), 1) << run.err;
  EXPECT_EQ(Count(run.err, "not in the library"), 0) << run.err;
  EXPECT_FALSE(std::filesystem::exists(nowhere));
}

// A library flag that cannot be painted is reported once with its reason:
// not in the library, or its picture's fault in the picture service's words.
TEST_F(PluginLibrary, AFlagThatCannotBePaintedSaysWhy) {
  std::string library = dir.File("library");
  std::filesystem::copy(SampleLibrary(), library, std::filesystem::copy_options::recursive);
  const std::string chn = library + "/Sub1/CHN.png";
  std::filesystem::resize_file(chn, std::filesystem::file_size(chn) / 2);
  ChildRun run = InChild(dir, [&] {
    PaintTo(filter, "CHN", library, dir.File("a.raw"));
    PaintTo(filter, "NOWHERE", library, dir.File("b.raw"));
  });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadRaw(dir.File("a.raw")), std::vector<uint32_t>(size_t(kW) * kH, kBackground));
  EXPECT_EQ(Count(run.err, "the flag \"CHN\" could not be painted: its picture "), 1) << run.err;
  EXPECT_EQ(Count(run.err, "/Sub1/CHN.png: truncated picture"), 1) << "named as the system names it: " << run.err;
  EXPECT_EQ(Count(run.err, "the flag \"NOWHERE\" is not painted: it is not in the library"), 1) << run.err;
}

// Library flags on many threads at once, one instance per thread as melt
// runs them, filters and sources mixed: the library is opened once under
// the plug-ins' lock, and every frame equals the frame drawn alone.
TEST_F(PluginLibrary, LibraryFlagsOnManyThreadsDrawAsAlone) {
  Frei0rPlugin source;
  std::string error;
  ASSERT_TRUE(source.Open("vokflag_src", error)) << error;
  ChildRun run = InChild(dir, [&] {
    const char* flags[] = {"CHN", "FRA", "JPN"};
    constexpr int kThreads = 6, kFrames = 20;
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        const Frei0rPlugin& p = t % 2 ? source : filter;
        f0r_instance_t inst = p.construct(kW, kH);
        p.SetString(inst, kFlag, flags[t % 3]);
        p.SetDouble(inst, kWave, 1.0);
        std::vector<uint32_t> in(size_t(kW) * kH, kBackground), first, out(in.size());
        while (!go) std::this_thread::yield();
        for (int f = 0; f < kFrames; ++f) {
          p.update(inst, f / 25.0, t % 2 ? nullptr : in.data(), out.data());
          if (f == 0) first = out;
          else if (out != first) ++wrong[t];
        }
        if (first == (t % 2 ? std::vector<uint32_t>(in.size(), 0u) : in)) wrong[t] += 1000;  // nothing painted
        p.destruct(inst);
      });
    go = true;
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t)
      if (wrong[t]) std::fprintf(stderr, "thread %d: %d wrong frames\n", t, wrong[t]);
  });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Count(run.err, "wrong frames"), 0) << run.err;
  EXPECT_EQ(Count(run.err, "built-in sample library"), 1) << "the library is opened once: " << run.err;
}

}  // namespace
