// vokflag video end to end: the built program makes clips of a small
// waving picture, ffmpeg decodes them, and every frame is compared with what
// vokflag draw paints at that frame's time.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/PngFile.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {
constexpr int kWidth = 64, kHeight = 40, kRate = 8;  // a wave cycle of 8 frames at --speed 1
using Frame = std::vector<uint8_t>;                  // BGRA bytes, rows from the top

// A 26 x 16 picture whose pixels all differ, with alpha from opaque to
// nearly clear, so that the alpha channel is checked too.
std::string WritePicture(const TempDir& dir) {
  BgraImage image;
  image.width = 26, image.height = 16;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint32_t a = y < 8 ? 255u : uint32_t(40 + 12 * x);
      image.pixels.push_back(a << 24 | uint32_t(x * 9) << 16 | uint32_t(y * 15) << 8 | uint32_t((x * y) & 255));
    }
  const std::string path = dir.File("pic.png");
  EXPECT_TRUE(WritePng(path, image));
  return path;
}

// What is painted and where, as draw and video both take it.
std::vector<std::string> PaintArgs(const std::string& picture) {
  return {"--picture", picture, "--map", "wave", "--speed", "1", "--frame", std::to_string(kWidth) + "x" +
          std::to_string(kHeight), "--rect", "6,4,58,36"};
}

ProgramRun Vokflag(std::vector<std::string> args) {
  args.insert(args.begin(), VOK_PROGRAM_FILE);
  ProgramOptions options;
  options.timeoutSeconds = 120;
  return RunProgram(args, options);
}

std::string Seconds(double t) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", t);
  return text;
}

// vokflag draw's frame at `seconds`, as BGRA bytes.
Frame Drawn(const TempDir& dir, const std::vector<std::string>& paint, double seconds) {
  std::vector<std::string> args = {"draw", "--time", Seconds(seconds), "-o", dir.File("ref.png")};
  args.insert(args.end(), paint.begin(), paint.end());
  const ProgramRun run = Vokflag(args);
  EXPECT_EQ(run.code, 0) << run.err;
  BgraImage image;
  EXPECT_TRUE(ReadPng(dir.File("ref.png"), image));
  Frame frame(image.pixels.size() * 4);
  std::memcpy(frame.data(), image.pixels.data(), frame.size());
  return frame;
}

// The clip's frames as ffmpeg decodes them into BGRA.
std::vector<Frame> Decoded(const std::string& clip, const std::vector<std::string>& before = {}) {
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error"};
  args.insert(args.end(), before.begin(), before.end());
  for (const char* a : {"-i", clip.c_str(), "-f", "rawvideo", "-pix_fmt", "bgra", "-"}) args.push_back(a);
  const ProgramRun run = RunProgram(args);
  EXPECT_EQ(run.code, 0) << run.err;
  const size_t bytes = size_t(kWidth) * kHeight * 4;
  std::vector<Frame> frames;
  for (size_t at = 0; at + bytes <= run.out.size(); at += bytes)
    frames.emplace_back(run.out.begin() + std::ptrdiff_t(at), run.out.begin() + std::ptrdiff_t(at + bytes));
  EXPECT_EQ(run.out.size() % bytes, 0u);
  return frames;
}

// PSNR in dB of the colour (B, G, R) or of the alpha bytes.
double Psnr(const Frame& a, const Frame& b, bool alpha) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if ((i % 4 == 3) != alpha) continue;
    const double d = double(a[i]) - double(b[i]);
    sum += d * d, ++n;
  }
  return sum == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 * double(n) / sum);
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}
}  // namespace

// Every kind of output decodes to draw's frames at k/rate: the lossless
// ones byte for byte, alpha included, the others above a PSNR measured on
// colour and alpha apart.
TEST(VideoCommand, EveryFormatDecodesToTheFramesDrawPaints) {
  TempDir dir;
  const std::vector<std::string> paint = PaintArgs(WritePicture(dir));
  std::vector<Frame> reference;
  for (int k = 0; k < kRate; ++k) reference.push_back(Drawn(dir, paint, double(k) / kRate));
  struct Case {
    const char* output;
    std::vector<std::string> extra, decodeWith;
    double minColour, minAlpha;  // PSNR in dB; 0: exact
  } cases[] = {
      {"clip.mov", {}, {}, 0, 0},
      {"clip.mkv", {}, {}, 0, 0},
      {"clip.nut", {}, {}, 0, 0},
      {"ffv1.nut", {"--codec", "ffv1"}, {}, 0, 0},
      // ProRes 4444 keeps full colour and fine alpha (about 60 dB here).
      // VP9 halves the colour's resolution both ways, which this picture
      // of a different colour each pixel shows at about 31 dB (45 dB
      // alpha); its alpha plane is its own stream, which only libvpx's
      // decoder reads.
      {"prores.mov", {"--codec", "prores"}, {}, 55, 55},
      {"clip.webm", {}, {"-c:v", "libvpx-vp9"}, 28, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.output) + (c.extra.empty() ? "" : " " + c.extra[1]));
    std::vector<std::string> args = {"video", "--loops", "1", "--rate", std::to_string(kRate), "-o", dir.File(c.output)};
    args.insert(args.end(), paint.begin(), paint.end());
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const ProgramRun run = Vokflag(args);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<Frame> frames = Decoded(dir.File(c.output), c.decodeWith);
    ASSERT_EQ(frames.size(), reference.size());
    for (size_t k = 0; k < frames.size(); ++k) {
      if (c.minColour == 0) {
        EXPECT_TRUE(frames[k] == reference[k]) << "frame " << k;
      } else {
        EXPECT_GT(Psnr(frames[k], reference[k], false), c.minColour) << "colour of frame " << k;
        EXPECT_GT(Psnr(frames[k], reference[k], true), c.minAlpha) << "alpha of frame " << k;
      }
    }
  }
  // A PNG sequence: one file a frame, numbered from 1, each draw's frame.
  std::vector<std::string> args = {"video", "--loops", "1", "--rate", std::to_string(kRate), "-o", dir.File("seq%03d.png")};
  args.insert(args.end(), paint.begin(), paint.end());
  const ProgramRun run = Vokflag(args);
  ASSERT_EQ(run.code, 0) << run.err;
  for (int k = 0; k < kRate; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "seq%03d.png", k + 1);
    BgraImage image;
    ASSERT_TRUE(ReadPng(dir.File(name), image)) << name;
    EXPECT_EQ(std::memcmp(image.pixels.data(), reference[size_t(k)].data(), reference[size_t(k)].size()), 0) << name;
  }
  EXPECT_FALSE(PathExists(dir.File("seq009.png")));
}

// --loops makes whole cycles: the frame after the last is the first, and
// the clip is loops x the cycle long. A speed whose cycle is not a whole
// number of frames is refused with the nearest one that is, which works.
// --par paints as draw --par paints, and the clip says its pixels' shape,
// so that a player shows the flag as it was fitted.
TEST(VideoCommand, NonSquarePixelsArePaintedAndWrittenAsTheClipsAspect) {
  TempDir dir;
  std::vector<std::string> paint = PaintArgs(WritePicture(dir));
  for (const char* a : {"--fit", "contain", "--par", "64:45"}) paint.push_back(a);
  const Frame first = Drawn(dir, paint, 0);
  std::vector<std::string> args = {"video", "--loops", "1", "--rate", std::to_string(kRate), "-o", dir.File("par.mov")};
  args.insert(args.end(), paint.begin(), paint.end());
  const ProgramRun run = Vokflag(args);
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<Frame> frames = Decoded(dir.File("par.mov"));
  ASSERT_EQ(frames.size(), size_t(kRate));
  EXPECT_TRUE(frames[0] == first) << "the frame draw --par paints";
  const ProgramRun probe = RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                       "stream=sample_aspect_ratio", "-of", "default=nw=1:nk=1", dir.File("par.mov")});
  ASSERT_EQ(probe.code, 0) << probe.err;
  EXPECT_EQ(probe.out, "64:45\n");
}

TEST(VideoCommand, LoopsAreSeamlessAndOddSpeedsAreRefusedWithTheNearestGoodOne) {
  TempDir dir;
  const std::string picture = WritePicture(dir);
  const std::vector<std::string> paint = PaintArgs(picture);
  std::vector<std::string> args = {"video", "--loops", "2", "--rate", std::to_string(kRate), "-o", dir.File("two.mkv")};
  args.insert(args.end(), paint.begin(), paint.end());
  ProgramRun run = Vokflag(args);
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<Frame> frames = Decoded(dir.File("two.mkv"));
  ASSERT_EQ(frames.size(), size_t(2 * kRate));
  EXPECT_TRUE(Drawn(dir, paint, double(frames.size()) / kRate) == frames.front());
  EXPECT_TRUE(frames[kRate] == frames.front());   // the second cycle starts as the first
  EXPECT_FALSE(frames[1] == frames.front());      // and the wave does move

  std::vector<std::string> odd = {"video", "--picture", picture, "--map", "wave", "--speed", "0.3", "--rate", "25",
                                  "--frame", "64x40", "--loops", "1", "-o", dir.File("odd.mkv")};
  run = Vokflag(odd);
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("nearest speed that gives whole frames is 0.3012048193"), std::string::npos) << run.err;
  EXPECT_FALSE(PathExists(dir.File("odd.mkv")));
  odd[6] = "0.3012048193";  // 25 / 83 as printed: the speed said is taken
  run = Vokflag(odd);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Decoded(dir.File("odd.mkv")).size(), 83u);
}

// A write that fails or is stopped leaves nothing in the output's folder:
// not the clip, not its temporary, not a sequence's frames.
TEST(VideoCommand, AFailedOrStoppedWriteLeavesNothing) {
  TempDir dir;
  const std::string picture = WritePicture(dir);
  const std::string out = dir.File("out");
  ASSERT_EQ(RunProgram({"mkdir", out}).code, 0);
  struct Failure {
    const char* label;
    std::vector<std::string> args;
  } failures[] = {
      {"no such folder", {"--picture", picture, "-o", out + "/none/clip.mkv"}},
      {"no such picture", {"--picture", dir.File("missing.png"), "-o", out + "/clip.mkv"}},
      {"no such picture, sequence", {"--picture", dir.File("missing.png"), "-o", out + "/f%d.png"}},
  };
  for (const Failure& f : failures) {
    std::vector<std::string> args = {"video", "--duration", "1", "--frame", "64x40"};
    args.insert(args.end(), f.args.begin(), f.args.end());
    const ProgramRun run = Vokflag(args);
    EXPECT_EQ(run.code, 1) << f.label << ": " << run.err;
    EXPECT_TRUE(FilesIn(out).empty()) << f.label << ": " << FilesIn(out)[0];
  }
  // Stopped by a signal once the first file is there: the run says so,
  // ends with 128 + the signal, and removes what it wrote.
  for (const char* signal : {"INT", "TERM"})
    for (const char* name : {"clip.mov", "f%d.png"}) {
      SCOPED_TRACE(std::string(signal) + " " + name);
      const std::string command = ShellQuote(VOK_PROGRAM_FILE) + " -q video --picture " + ShellQuote(picture) +
                                  " --map wave --speed 1 --frame 640x400 --duration 10000 -o " +
                                  ShellQuote(out + "/" + name) + " & pid=$!; " + "while [ -z \"$(ls -A " +
                                  ShellQuote(out) + ")\" ]; do sleep 0.05; done; kill -" + signal +
                                  " $pid; wait $pid; echo $?";
      ProgramOptions options;
      options.timeoutSeconds = 120;
      const ProgramRun run = RunShell(command, options);
      EXPECT_EQ(run.out, std::to_string(128 + (std::string(signal) == "INT" ? 2 : 15)) + "\n") << run.err;
      EXPECT_NE(run.err.find("stopped"), std::string::npos) << run.err;
      const std::vector<std::string> left = FilesIn(out);
      EXPECT_TRUE(left.empty()) << left[0];
    }
}

namespace {
// A file's frames as ffmpeg decodes them into `pixFmt`, raw.
std::string RawFrames(const std::string& file, const char* pixFmt) {
  const ProgramRun run = RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", file, "-f", "rawvideo", "-pix_fmt",
                                     pixFmt, "-"});
  EXPECT_EQ(run.code, 0) << run.err;
  return run.out;
}
}  // namespace

// The clip on standard output, laid over a video by ffmpeg's overlay: every
// sample outside the flag's box is the video's own, bit for bit, and the
// whole picture is what overlay makes of draw's frames at the same place.
TEST(VideoCommand, FfmpegOverlaysTheClipFromStandardOutputAsItOverlaysDrawsFrames) {
  TempDir dir;
  const std::string picture = WritePicture(dir);
  // A 64 x 40 video, YUV 4:2:0 as cameras give, kept losslessly.
  ProgramRun run = RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", "testsrc2=s=64x40:r=8",
                               "-frames:v", "8", "-pix_fmt", "yuv420p", "-c:v", "ffv1", dir.File("in.mkv")});
  ASSERT_EQ(run.code, 0) << run.err;
  // The flag's clip is 32 x 20, laid at 16,10: whole chroma samples.
  const std::vector<std::string> paint = {"--picture", picture, "--map", "wave", "--speed", "1", "--frame", "32x20",
                                          "--rect", "2,2,30,18"};
  for (int k = 0; k < kRate; ++k) {
    std::vector<std::string> args = {"draw", "--time", Seconds(double(k) / kRate), "-o",
                                     dir.File("ref" + std::to_string(k) + ".png")};
    args.insert(args.end(), paint.begin(), paint.end());
    ASSERT_EQ(Vokflag(args).code, 0);
  }
  std::string video = ShellQuote(VOK_PROGRAM_FILE) + " -q video --loops 1 --rate 8 -o -";
  for (const std::string& a : paint) video += " " + ShellQuote(a);
  const std::string overlay = " -filter_complex '[1]format=bgra[f];[0][f]overlay=16:10:shortest=1' -f rawvideo "
                              "-pix_fmt yuv420p -";
  run = RunShell(video + " | ffmpeg -nostdin -v error -i " + ShellQuote(dir.File("in.mkv")) + " -i -" + overlay);
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string clipOver = run.out;
  run = RunShell("ffmpeg -nostdin -v error -i " + ShellQuote(dir.File("in.mkv")) + " -framerate 8 -i " +
                 ShellQuote(dir.File("ref%d.png")) + overlay);
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string drawOver = run.out;
  const std::string alone = RawFrames(dir.File("in.mkv"), "yuv420p");

  const size_t frameBytes = 64 * 40 * 3 / 2;
  ASSERT_EQ(alone.size(), 8 * frameBytes);
  ASSERT_EQ(clipOver.size(), alone.size());
  EXPECT_TRUE(clipOver == drawOver) << "inside the box the clip is overlaid as draw's frames are";
  // The planes of each frame: Y 64 x 40, then U and V 32 x 20 each; the box
  // is 16..48 x 10..30 in Y, half that in U and V.
  size_t outside = 0, changedOutside = 0, changedInside = 0;
  for (size_t f = 0; f < 8; ++f)
    for (int plane = 0; plane < 3; ++plane) {
      const int w = plane ? 32 : 64, h = plane ? 20 : 40, s = plane ? 2 : 1;
      const size_t base = f * frameBytes + (plane == 0 ? 0 : plane == 1 ? 64 * 40 : 64 * 40 + 32 * 20);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const bool inside = x >= 16 / s && x < 48 / s && y >= 10 / s && y < 30 / s;
          const size_t i = base + size_t(y) * size_t(w) + size_t(x);
          const bool changed = clipOver[i] != alone[i];
          if (inside) changedInside += changed;
          else outside++, changedOutside += changed;
        }
    }
  EXPECT_GT(outside, 0u);
  EXPECT_EQ(changedOutside, 0u);
  EXPECT_GT(changedInside, 8u * 28 * 16 / 2) << "the flag is painted inside the box";
}

// melt lays a clip over a video through its alpha: where the clip is clear
// the video shows, where it is opaque the flag does, and between them the
// two are mixed by the clip's alpha.
TEST(VideoCommand, MeltCompositesTheClipByItsAlpha) {
  TempDir dir;
  const std::string picture = WritePicture(dir);
  // melt's quarter_15 profile: 320 x 240 at 15 frames a second.
  const std::vector<std::string> paint = {"--picture", picture, "--map", "wave", "--speed", "1", "--frame", "320x240",
                                          "--rect", "60,50,260,190"};
  std::vector<std::string> args = {"video", "--loops", "1", "--rate", "15", "-o", dir.File("clip.mov")};
  args.insert(args.end(), paint.begin(), paint.end());
  ProgramRun run = Vokflag(args);
  ASSERT_EQ(run.code, 0) << run.err;
  ProgramOptions options;
  options.timeoutSeconds = 120;
  run = RunProgram({"melt", "-silent", "-profile", "quarter_15", "color:0x336699ff", "out=14", "-track",
                    dir.File("clip.mov"), "-transition", "affine", "a_track=0", "b_track=1", "-consumer",
                    "avformat:" + dir.File("melt%02d.png"), "vcodec=png", "pix_fmt=rgba", "real_time=0"},
                   options);
  ASSERT_EQ(run.code, 0) << run.err;
  for (int k : {0, 6}) {
    SCOPED_TRACE("frame " + std::to_string(k));
    const Frame flag = Drawn(dir, paint, double(k) / 15);
    char name[32];
    std::snprintf(name, sizeof name, "melt%02d.png", k + 1);
    BgraImage got;
    ASSERT_TRUE(ReadPng(dir.File(name), got));
    ASSERT_EQ(got.width, 320);
    ASSERT_EQ(got.height, 240);
    // Expected: the flag over 0x336699 by its alpha. melt mixes in YUV, so
    // a few levels either way are its rounding.
    int worst = 0, clear = 0, opaque = 0;
    for (size_t i = 0; i < got.pixels.size(); ++i) {
      const int a = flag[4 * i + 3];
      clear += a == 0, opaque += a == 255;
      const int background[3] = {0x99, 0x66, 0x33};  // B, G, R
      for (int c = 0; c < 3; ++c) {
        const int want = (flag[4 * i + size_t(c)] * a + background[c] * (255 - a) + 127) / 255;
        const int have = int((got.pixels[i] >> (8 * c)) & 0xFF);
        worst = std::max(worst, std::abs(want - have));
      }
    }
    EXPECT_GT(clear, 1000);
    EXPECT_GT(opaque, 1000);
    EXPECT_LE(worst, 8);
  }
}

// A progress bar on a terminal, up to the last frame; none with -q, and
// none when standard error is not a terminal. A clip is not written onto a
// terminal.
TEST(VideoCommand, ShowsProgressOnATerminalOnly) {
  TempDir dir;
  const std::string picture = WritePicture(dir);
  const std::string line = ShellQuote(VOK_PROGRAM_FILE) + " video --picture " + ShellQuote(picture) +
                           " --frame 64x40 --duration 1 --rate 8 -o ";
  ProgramRun run = RunShell("script -qec " + ShellQuote(line + ShellQuote(dir.File("a.mkv"))) + " /dev/null");
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("100%  frame 8/8"), std::string::npos) << run.out;
  run = RunShell("script -qec " + ShellQuote(line + ShellQuote(dir.File("b.mkv")) + " -q") + " /dev/null");
  EXPECT_EQ(run.out.find("frame"), std::string::npos) << run.out;
  run = RunShell(line + ShellQuote(dir.File("c.mkv")));
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err.find("frame"), std::string::npos) << run.err;
  run = RunShell("script -qec " + ShellQuote(line + "- ; echo \"exit $?\"") + " /dev/null");
  EXPECT_NE(run.out.find("not written to a terminal"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("exit 1"), std::string::npos) << run.out;
}

// What cannot be made is refused before anything is written, with the
// reason and the help's name.
TEST(VideoCommand, RefusesWhatItCannotMake) {
  TempDir dir;
  const std::string picture = WritePicture(dir);
  struct Case {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{"--duration", "1", "-o", dir.File("a.mp4")}, "cannot tell the clip's kind from"},
      {{"--duration", "1", "--codec", "h264", "-o", dir.File("a.mov")}, "unknown codec h264"},
      {{"--duration", "1", "--codec", "qtrle", "-o", dir.File("a.webm")}, "cannot hold qtrle"},
      {{"--duration", "1", "-o", dir.File("f%d.jpg")}, "written as PNG files"},
      {{"--duration", "1", "--time", "2", "-o", dir.File("a.mov")}, "--time is each frame's own"},
      {{"--loops", "2", "-o", dir.File("a.mov")}, "--loops counts cycles of a waving flag"},
      {{"--loops", "2", "--duration", "1", "--map", "wave", "--speed", "1", "-o", dir.File("a.mov")},
       "one of --duration and --loops"},
      {{"--duration", "1", "--rate", "0", "-o", dir.File("a.mov")}, "--rate needs"},
      {{"--duration", "1"}, "an output file is needed"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"video", "--picture", picture, "--frame", "64x40"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun run = Vokflag(args);
    EXPECT_EQ(run.code, 2) << c.said;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("vokflag video --help"), std::string::npos) << run.err;
  }
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"pic.png"});
}
