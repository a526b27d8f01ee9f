// Frames through the plug-ins: what passes through untouched, and what the
// flag paints compared with the module's own Draw on a bottom-up frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "flag/VokFlagObj.h"
#include "hostapi/VokMemBlock.h"
#include "tests/frei0r/Frei0rLoader.h"
#include "tests/support/PngFile.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kW = 40, kH = 32;

// Every pixel different, alpha included, so that a pixel moved or rewritten
// outside the flag shows.
std::vector<uint32_t> PatternFrame(int w, int h) {
  std::vector<uint32_t> f(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) f[size_t(y) * w + x] = 0x01000000u * uint32_t(7 + 3 * x + 11 * y) ^ uint32_t(x * 0x0305 + y * 0x110700);
  return f;
}

enum { kFlag, kWave, kLeft, kTop, kWidth, kHeight, kMix, kPicture, kLibrary, kSpeed, kFit };

class PluginFrames : public testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(filter.Open("vokflag", error)) << error;
    ASSERT_TRUE(source.Open("vokflag_src", error)) << error;
    filter.init();
    source.init();
  }
  Frei0rPlugin filter, source;
};

// Rectangles that leave every pixel as it was: empty, not a number, or
// wholly outside the frame.
TEST_F(PluginFrames, NothingPaintedPassesEveryPixelThrough) {
  struct Row {
    const char* label;
    double left, top, width, height;
  } const rows[] = {
      {"zero width", 0.1, 0.1, 0.0, 0.5},         {"negative height", 0.1, 0.1, 0.5, -0.25},
      {"below half a pixel", 0.1, 0.1, 0.01, 0.5}, {"left of the frame", -1.0, 0.1, 0.5, 0.5},
      {"below the frame", 0.1, 1.0, 0.5, 0.5},    {"not a number", NAN, 0.1, 0.5, 0.5},
      {"far too wide", 0.0, 0.0, 1000.0, 0.5},
  };
  const std::vector<uint32_t> in = PatternFrame(kW, kH);
  for (const Row& r : rows) {
    for (Frei0rPlugin* p : {&filter, &source}) {
      f0r_instance_t inst = p->construct(kW, kH);
      ASSERT_NE(inst, nullptr);
      p->SetString(inst, kPicture, "no-such-picture.png");
      p->SetDouble(inst, kLeft, r.left);
      p->SetDouble(inst, kTop, r.top);
      p->SetDouble(inst, kWidth, r.width);
      p->SetDouble(inst, kHeight, r.height);
      std::vector<uint32_t> out(in.size(), 0xDEADBEEF);
      bool isSource = p == &source;
      // A source ignores any input a host hands it.
      p->update(inst, 1.5, in.data(), out.data());
      if (isSource)
        EXPECT_EQ(out, std::vector<uint32_t>(in.size(), 0u)) << r.label << ": the source gives transparent black";
      else
        EXPECT_EQ(out, in) << r.label;
      if (!isSource) {
        std::vector<uint32_t> inPlace = in;
        p->update(inst, 0.0, inPlace.data(), inPlace.data());
        EXPECT_EQ(inPlace, in) << r.label << ", in place";
      }
      p->destruct(inst);
    }
  }
}

// melt sets every parameter again before each frame: a picture that cannot
// be painted is said once, and again only when the parameters change.
TEST_F(PluginFrames, MissingPictureLeavesTheFrameAsItWasAndIsSaidOnce) {
  f0r_instance_t inst = filter.construct(kW, kH);
  const std::vector<uint32_t> in = PatternFrame(kW, kH);
  std::vector<uint32_t> out(in.size());
  testing::internal::CaptureStderr();
  for (int frame = 0; frame < 3; ++frame) {
    filter.SetString(inst, kPicture, "no-such-picture.png");
    filter.SetString(inst, kMix, "sideways");
    filter.update(inst, frame / 25.0, in.data(), out.data());
    EXPECT_EQ(out, in) << "frame " << frame;
  }
  filter.SetString(inst, kPicture, "another-missing-picture.png");
  filter.update(inst, 1.0, in.data(), out.data());
  std::string err = testing::internal::GetCapturedStderr();
  auto count = [&err](const std::string& what) {
    int n = 0;
    for (size_t at = err.find(what); at != std::string::npos; at = err.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\"no-such-picture.png\" could not be painted"), 1) << err;
  EXPECT_EQ(count("\"another-missing-picture.png\" could not be painted"), 1) << err;
  EXPECT_EQ(count("unknown mix \"sideways\""), 1) << err;
  filter.destruct(inst);
}

// The report names the picture service's reason, once, instead of a guess.
TEST_F(PluginFrames, APictureThatCannotBePaintedIsReportedWithItsReason) {
  TempDir dir;
  const std::string text = "not a picture at all\n";
  WriteFileBytes(dir.File("notes.png"), std::vector<unsigned char>(text.begin(), text.end()));
  BgraImage pic;
  pic.width = 8;
  pic.height = 8;
  pic.pixels.assign(64, 0xFF336699u);
  ASSERT_TRUE(WritePng(dir.File("whole.png"), pic));
  auto png = ReadFileBytes(dir.File("whole.png"));
  png.resize(png.size() / 2);
  WriteFileBytes(dir.File("cut.png"), png);
  struct Case {
    const char* label;
    std::string file;
    const char* reason;
  } const cases[] = {
      {"missing file", dir.File("none.png"), "picture file not found"},
      {"a text file", dir.File("notes.png"), "not a picture"},
      {"cut in half", dir.File("cut.png"), "truncated picture"},
  };
  const std::vector<uint32_t> in = PatternFrame(kW, kH);
  for (const Case& c : cases) {
    f0r_instance_t inst = filter.construct(kW, kH);
    std::vector<uint32_t> out(in.size());
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 2; ++frame) {
      filter.SetString(inst, kPicture, c.file.c_str());
      filter.update(inst, frame / 25.0, in.data(), out.data());
      EXPECT_EQ(out, in) << c.label;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    filter.destruct(inst);
    const std::string line = "vokflag: the picture \"" + c.file + "\" could not be painted: " + c.reason;
    EXPECT_EQ(err.rfind(line, 0), 0u) << c.label << ": " << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.label << ": said once: " << err;
  }
}

// --- Frames with a painted flag -------------------------------------------

// A 10 x 8 picture: the top half red, the bottom half blue, opaque.
std::string WriteTwoBandPicture(const TempDir& dir) {
  BgraImage pic;
  pic.width = 10;
  pic.height = 8;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) pic.pixels.push_back(y < pic.height / 2 ? 0xFFFF0000u : 0xFF0000FFu);
  std::string path = dir.File("bands.png");
  EXPECT_TRUE(WritePng(path, pic));
  return path;
}

// The module's Draw on the whole frame turned bottom-up, as a host with
// bottom-up frames calls it: the reference for the plug-ins' result.
std::vector<uint32_t> ReferenceDraw(const std::vector<uint32_t>& topDown, int w, int h, const std::string& picture,
                                    bool wave, CRect topDownRect, int mix) {
  std::vector<uint32_t> bottomUp(topDown.size());
  for (int y = 0; y < h; ++y)
    std::memcpy(&bottomUp[size_t(h - 1 - y) * w], &topDown[size_t(y) * w], size_t(w) * 4);
  CVokMemBlock block;
  block.Attach(reinterpret_cast<tagCOLOR32*>(bottomUp.data()), CSize(w, h));
  CVokFlagObj flag;
  flag.SrcMode = FLAG_SRC_PICFILE;
  flag.SrcPicFile = CString::FromUtf8(picture);
  flag.MapMode = wave ? FLAG_MAP_WAVE : FLAG_MAP_PLANE;
  CRect rect(topDownRect.left, h - topDownRect.bottom, topDownRect.right, h - topDownRect.top);
  EXPECT_EQ(flag.Draw(rect, MIXMODE(mix), &block, nullptr), 1);
  std::vector<uint32_t> out(topDown.size());
  for (int y = 0; y < h; ++y)
    std::memcpy(&out[size_t(y) * w], &bottomUp[size_t(h - 1 - y) * w], size_t(w) * 4);
  return out;
}

struct DrawCase {
  const char* label;
  bool wave;
  int left, top, width, height;  // pixels of the 40 x 32 frame
  const char* mix;
  int mixMode;
};

const DrawCase kDrawCases[] = {
    {"plane inside, over", false, 4, 3, 20, 16, "over", 0},
    {"plane inside, under", false, 4, 3, 20, 16, "under", 1},
    {"plane inside, replace", false, 4, 3, 20, 16, "replace", 2},
    {"wave inside, over", true, 6, 2, 30, 24, "over", 0},
    {"wave inside, replace", true, 6, 2, 30, 24, "replace", 2},
    {"sticking out left and top", true, -8, -5, 24, 20, "over", 0},
    {"sticking out right and bottom", true, 30, 20, 24, 20, "replace", 2},
    {"larger than the frame", false, -4, -4, 48, 40, "over", 0},
    {"one pixel", false, 39, 31, 1, 1, "replace", 2},
};

std::vector<uint32_t> RunPlugin(const Frei0rPlugin& p, const DrawCase& c, const std::string& picture,
                                const std::vector<uint32_t>* in) {
  f0r_instance_t inst = p.construct(kW, kH);
  EXPECT_NE(inst, nullptr);
  p.SetString(inst, kPicture, picture.c_str());
  p.SetDouble(inst, kWave, c.wave ? 1.0 : 0.0);
  p.SetDouble(inst, kLeft, double(c.left) / kW);
  p.SetDouble(inst, kTop, double(c.top) / kH);
  p.SetDouble(inst, kWidth, double(c.width) / kW);
  p.SetDouble(inst, kHeight, double(c.height) / kH);
  p.SetString(inst, kMix, c.mix);
  // The module's Draw stretches the picture to its rectangle.
  p.SetString(inst, kFit, "stretch");
  std::vector<uint32_t> out(size_t(kW) * kH, 0xDEADBEEF);
  p.update(inst, 0.0, in ? in->data() : nullptr, out.data());
  p.destruct(inst);
  return out;
}

TEST_F(PluginFrames, FilterPaintsWhatTheModulePaintsOnABottomUpFrame) {
  TempDir dir;
  std::string picture = WriteTwoBandPicture(dir);
  const std::vector<uint32_t> in = PatternFrame(kW, kH);
  for (const DrawCase& c : kDrawCases) {
    CRect rect(c.left, c.top, c.left + c.width, c.top + c.height);
    std::vector<uint32_t> expected = ReferenceDraw(in, kW, kH, picture, c.wave, rect, c.mixMode);
    std::vector<uint32_t> out = RunPlugin(filter, c, picture, &in);
    int differ = 0, outsideChanged = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        size_t i = size_t(y) * kW + x;
        if (out[i] != expected[i]) ++differ;
        bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
        if (!inside && out[i] != in[i]) ++outsideChanged;
      }
    EXPECT_EQ(differ, 0) << c.label;
    EXPECT_EQ(outsideChanged, 0) << c.label << ": pixels outside the flag changed";
    EXPECT_NE(out, in) << c.label << ": nothing was painted";
  }
}

TEST_F(PluginFrames, SourcePaintsOntoTransparentBlack) {
  TempDir dir;
  std::string picture = WriteTwoBandPicture(dir);
  const std::vector<uint32_t> black(size_t(kW) * kH, 0u);
  for (const DrawCase& c : kDrawCases) {
    CRect rect(c.left, c.top, c.left + c.width, c.top + c.height);
    std::vector<uint32_t> expected = ReferenceDraw(black, kW, kH, picture, c.wave, rect, c.mixMode);
    EXPECT_EQ(RunPlugin(source, c, picture, nullptr), expected) << c.label;
  }
}

TEST_F(PluginFrames, FlagStandsUprightOnTopDownFrames) {
  TempDir dir;
  std::string picture = WriteTwoBandPicture(dir);
  const std::vector<uint32_t> in(size_t(kW) * kH, 0xFF00FF00u);
  DrawCase c{"upright", false, 10, 4, 20, 24, "replace", 2};
  std::vector<uint32_t> out = RunPlugin(filter, c, picture, &in);
  EXPECT_EQ(out[size_t(4) * kW + 20], 0xFFFF0000u) << "the top row of the flag is the picture's top (red)";
  EXPECT_EQ(out[size_t(27) * kW + 20], 0xFF0000FFu) << "the bottom row of the flag is the picture's bottom (blue)";
  EXPECT_EQ(out[size_t(3) * kW + 20], 0xFF00FF00u) << "the row above the flag is the frame's";
  EXPECT_EQ(out[size_t(28) * kW + 20], 0xFF00FF00u) << "the row below the flag is the frame's";
}

// The command-line host paints the same flag into the same frame: the
// plug-in's pixels must equal the PNG that vokflag draw writes, alpha
// included (the background is half transparent so that alpha shows).
TEST_F(PluginFrames, FilterMatchesVokflagDraw) {
  TempDir dir;
  std::string picture = WriteTwoBandPicture(dir);
  constexpr uint32_t kBackground = 0x80336699u;
  const std::vector<uint32_t> in(size_t(kW) * kH, kBackground);
  for (const DrawCase& c : kDrawCases) {
    std::string png = dir.File("draw.png");
    const std::vector<std::string> cmd = {
        VOK_PROGRAM_FILE, "draw", "--picture", picture, "--map", c.wave ? "wave" : "plane",
        "--frame", std::to_string(kW) + "x" + std::to_string(kH), "--background", "80336699",
        "--rect", std::to_string(c.left) + "," + std::to_string(c.top) + "," + std::to_string(c.left + c.width) + "," +
                      std::to_string(c.top + c.height),
        "--mix", std::to_string(c.mixMode), "-o", png};
    ProgramRun run = RunProgram(cmd);
    ASSERT_EQ(run.code, 0) << CommandLine(cmd) << "\n" << run.err;
    BgraImage drawn;
    ASSERT_TRUE(ReadPng(png, drawn)) << c.label;
    ASSERT_EQ(drawn.width, kW);
    ASSERT_EQ(drawn.height, kH);
    EXPECT_EQ(RunPlugin(filter, c, picture, &in), drawn.pixels) << c.label;
  }
}

// One instance per thread, filters and sources mixed, as MLT runs them: the
// plug-ins' lock must keep every frame equal to a frame drawn alone.
TEST_F(PluginFrames, InstancesOnManyThreadsDrawAsAlone) {
  TempDir dir;
  std::string picture = WriteTwoBandPicture(dir);
  const std::vector<uint32_t> in = PatternFrame(kW, kH);
  const DrawCase& c = kDrawCases[5];
  const std::vector<uint32_t> aloneFilter = RunPlugin(filter, c, picture, &in);
  const std::vector<uint32_t> aloneSource = RunPlugin(source, c, picture, nullptr);
  constexpr int kThreads = 6, kFrames = 15;
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      bool isSource = t % 2 == 1;
      const Frei0rPlugin& p = isSource ? source : filter;
      for (int f = 0; f < kFrames; ++f)
        if (RunPlugin(p, c, picture, isSource ? nullptr : &in) != (isSource ? aloneSource : aloneFilter)) ++wrong[t];
    });
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// --- The moving wave and the contain fit ----------------------------------

// One frame of the filter at `seconds` with the wave moving at `speed`, in a
// box of the 40 x 32 frame, with the fit given.
std::vector<uint32_t> RunMoving(const Frei0rPlugin& p, const std::string& picture, const std::vector<uint32_t>& in,
                                double seconds, double speed, const char* fit, bool wave = true) {
  f0r_instance_t inst = p.construct(kW, kH);
  EXPECT_NE(inst, nullptr);
  p.SetString(inst, kPicture, picture.c_str());
  p.SetDouble(inst, kWave, wave ? 1.0 : 0.0);
  p.SetDouble(inst, kLeft, 4.0 / kW);
  p.SetDouble(inst, kTop, 2.0 / kH);
  p.SetDouble(inst, kWidth, 30.0 / kW);
  p.SetDouble(inst, kHeight, 28.0 / kH);
  p.SetDouble(inst, kSpeed, speed);
  p.SetString(inst, kFit, fit);
  std::vector<uint32_t> out(in.size());
  p.update(inst, seconds, in.data(), out.data());
  p.destruct(inst);
  return out;
}

std::string Decimal(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Every instant equals vokflag draw at that instant, alpha included; the
// instants of a moving wave differ from each other and from the still
// cloth, and a whole cycle, a speed of 0 or a flat flag is the still frame.
TEST_F(PluginFrames, MovingWaveMatchesVokflagDrawAtEachInstant) {
  TempDir dir;
  std::string picture = WriteTwoBandPicture(dir);
  const std::vector<uint32_t> in(size_t(kW) * kH, 0x80336699u);
  struct Instant {
    const char* label;
    double seconds, speed;
    const char* fit;
  } const instants[] = {
      {"still", 0.0, 1.0, "stretch"},           {"a quarter cycle", 0.25, 1.0, "stretch"},
      {"0.52 s at half speed", 0.52, 0.5, "stretch"}, {"backwards", 0.3, -1.0, "stretch"},
      {"contained, 1.7 s", 1.7, 0.75, "contain"},
  };
  std::vector<std::vector<uint32_t>> frames;
  for (const Instant& t : instants) {
    std::string png = dir.File("moving.png");
    const ProgramRun run = RunProgram({VOK_PROGRAM_FILE, "draw", "--picture", picture, "--map", "wave", "--frame", "40x32",
                                       "--background", "80336699", "--rect", "4,2,34,30", "--fit", t.fit, "--time",
                                       Decimal(t.seconds), "--speed", Decimal(t.speed), "-o", png});
    ASSERT_EQ(run.code, 0) << t.label << ": " << run.err;
    BgraImage drawn;
    ASSERT_TRUE(ReadPng(png, drawn)) << t.label;
    frames.push_back(RunMoving(filter, picture, in, t.seconds, t.speed, t.fit));
    EXPECT_EQ(frames.back(), drawn.pixels) << t.label;
  }
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = i + 1; j < 4; ++j) EXPECT_NE(frames[i], frames[j]) << instants[i].label << " / " << instants[j].label;

  const std::vector<uint32_t> still = RunMoving(filter, picture, in, 0.0, 0.0, "stretch");
  EXPECT_EQ(frames[0], still);
  EXPECT_EQ(RunMoving(filter, picture, in, 2.0, 1.0, "stretch"), still) << "two whole cycles";
  EXPECT_EQ(RunMoving(filter, picture, in, 0.25, 0.0, "stretch"), still) << "speed 0";
  const std::vector<uint32_t> flat = RunMoving(filter, picture, in, 0.0, 0.0, "stretch", false);
  EXPECT_EQ(RunMoving(filter, picture, in, 0.25, 1.0, "stretch", false), flat) << "a flat flag does not move";
}

// The painted area of a 10 x 8 picture (5:4) with the contain fit: as wide
// or as tall as the box, the other side rounded, centred in the box.
TEST_F(PluginFrames, ContainKeepsThePictureShapeInItsBox) {
  TempDir dir;
  std::string picture = WriteTwoBandPicture(dir);
  constexpr uint32_t kGreen = 0xFF00FF00u;
  const std::vector<uint32_t> in(size_t(kW) * kH, kGreen);
  struct Box {
    const char* label;
    int left, top, width, height;              // the box, pixels of the 40 x 32 frame
    int paintLeft, paintTop, paintRight, paintBottom;  // what is painted, right and bottom exclusive
  } const boxes[] = {
      // 30 x 10: 12.5 wide rounds up to 13, (30 - 13) / 2 = 8 columns in.
      {"wide", 2, 4, 30, 10, 10, 4, 23, 14},
      // 10 x 30: 8 rows tall, (30 - 8) / 2 = 11 rows down.
      {"tall", 5, 1, 10, 30, 5, 12, 15, 20},
      // 20 x 20: 16 rows tall, 2 rows down.
      {"square", 8, 6, 20, 20, 8, 8, 28, 24},
  };
  for (const Box& b : boxes) {
    f0r_instance_t inst = filter.construct(kW, kH);
    filter.SetString(inst, kPicture, picture.c_str());
    filter.SetString(inst, kMix, "replace");
    filter.SetDouble(inst, kLeft, double(b.left) / kW);
    filter.SetDouble(inst, kTop, double(b.top) / kH);
    filter.SetDouble(inst, kWidth, double(b.width) / kW);
    filter.SetDouble(inst, kHeight, double(b.height) / kH);
    std::vector<uint32_t> out(in.size());
    filter.update(inst, 0.0, in.data(), out.data());
    filter.destruct(inst);
    int left = kW, top = kH, right = 0, bottom = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (out[size_t(y) * kW + x] != kGreen)
          left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
    EXPECT_EQ(left, b.paintLeft) << b.label;
    EXPECT_EQ(top, b.paintTop) << b.label;
    EXPECT_EQ(right, b.paintRight) << b.label;
    EXPECT_EQ(bottom, b.paintBottom) << b.label;
    // Upright and unstretched: the top half red, the bottom half blue.
    const int midX = (left + right) / 2;
    EXPECT_EQ(out[size_t(top) * kW + midX], 0xFFFF0000u) << b.label;
    EXPECT_EQ(out[size_t(bottom - 1) * kW + midX], 0xFF0000FFu) << b.label;
  }
}

}  // namespace

namespace {
size_t ThreadCount() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// A joined thread leaves the process's list of threads a moment after the
// join returns, so the count is given that moment (at most a second).
size_t ThreadCountSettledAt(size_t expected) {
  size_t n = ThreadCount();
  for (int i = 0; i < 100 && n != expected; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    n = ThreadCount();
  }
  return n;
}
}  // namespace

// The plug-in lends threads to a large waving flag once a frame needs them
// (as many as VOK_THREADS asks, 1 meaning none) and has them all stopped
// when its last instance's deinit comes, before the host unloads it; a
// second load finds everything as at first.
TEST(PluginThreads, LentForAWaveAndStoppedBeforeUnload) {
  const size_t before = ThreadCount();
  struct { const char* threads; size_t extra; } cases[] = {{"4", 3}, {"1", 0}, {"4", 3}};
  for (auto& c : cases) {
    // A picture of its own each time: the module stays loaded in this
    // process and keeps what it prepared from the last one.
    TempDir dir;
    const std::string picture = WriteTwoBandPicture(dir);
    setenv("VOK_THREADS", c.threads, 1);
    Frei0rPlugin p;
    std::string error;
    ASSERT_TRUE(p.Open("vokflag", error)) << error;
    ASSERT_EQ(p.init(), 1);
    f0r_instance_t inst = p.construct(640, 480);
    ASSERT_NE(inst, nullptr);
    p.SetString(inst, kPicture, picture.c_str());
    p.SetDouble(inst, kWave, 1.0);
    p.SetDouble(inst, kLeft, 0.0);
    p.SetDouble(inst, kTop, 0.0);
    p.SetDouble(inst, kWidth, 1.0);
    p.SetDouble(inst, kHeight, 1.0);
    p.SetString(inst, kMix, "replace");
    std::vector<uint32_t> in(640 * 480, 0xFF102030), out(640 * 480, 0);
    p.update(inst, 0.0, in.data(), out.data());
    EXPECT_NE(out[240 * 640 + 320], 0xFF102030u) << "the flag is painted";
    EXPECT_EQ(ThreadCount(), before + c.extra) << "VOK_THREADS=" << c.threads;
    p.destruct(inst);
    p.deinit();
    EXPECT_EQ(ThreadCountSettledAt(before), before) << "VOK_THREADS=" << c.threads;
  }
  unsetenv("VOK_THREADS");
}
