/*
 * Gives the tests a common way to set up a flag source, draw the same flag with the vokflag
 * program and compare the two pixel by pixel. The program's picture is the reference, and
 * CanvasBlend accounts for what the canvas does to translucent colours. The waiting helpers step
 * through a FrameTap one frame at a time until the canvas shows something or nothing.
 */
#include "tests/obs/ObsTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace obstest {

// The caller owns the settings and releases them after creating the source.
obs_data_t* FlagSettings(int width, int height) {
  obs_data_t* settings = obs_data_create();
  obs_data_set_string(settings, "library", VOK_SAMPLE_LIBRARY);
  obs_data_set_int(settings, "width", width);
  obs_data_set_int(settings, "height", height);
  return settings;
}

BgraImage DrawReference(int width, int height, const std::vector<std::string>& args, std::string& error) {
  TempDir dir;
  std::vector<std::string> command = {VOK_PROGRAM_FILE, "draw", "--library", VOK_SAMPLE_LIBRARY, "--frame",
                                      std::to_string(width) + "x" + std::to_string(height), "-o", dir.File("ref.png")};
  command.insert(command.end(), args.begin(), args.end());
  ProgramOptions options;
  // Points the program at a Windows folder inside the temporary directory, so that the result does
  // not depend on the machine's own.
  options.set = {{"WINDIR", dir.File("nowin")}};
  const ProgramRun run = RunProgram(command, options);
  BgraImage image;
  if (run.code != 0) {
    error = CommandLine(command) + ": " + run.err;
    return BgraImage();
  }
  if (!ReadPng(dir.File("ref.png"), image)) error = "cannot read what vokflag drew";
  return image;
}

// Returns an empty string for a match, otherwise the first difference. Alpha must be equal
// everywhere and opaque pixels identical; at alpha 0 the colour is ignored. For a wanted 80FF0000,
// the red expected is blend.Out(255, 128), and each channel may be off by the tolerance.
std::string CompareFrame(const BgraImage& got, const BgraImage& want, const CanvasBlend& blend, int tolerance) {
  if (got.width != want.width || got.height != want.height)
    return "sizes differ: " + std::to_string(got.width) + "x" + std::to_string(got.height) + " against " +
           std::to_string(want.width) + "x" + std::to_string(want.height);
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x) {
      const uint32_t g = got.At(x, y), w = want.At(x, y);
      const unsigned alpha = w >> 24;
      bool ok = (g >> 24) == alpha;
      if (ok && alpha == 255) ok = g == w;
      if (ok && alpha > 0 && alpha < 255)
        for (int shift = 0; shift < 24; shift += 8)
          ok = ok && std::abs(int((g >> shift) & 0xFF) - int(blend.Out((w >> shift) & 0xFF, alpha))) <= tolerance;
      if (!ok) {
        char line[160];
        std::snprintf(line, sizeof line, "pixel (%d,%d): OBS gives %08X, vokflag %08X (blended %02X%02X%02X)", x, y, g, w,
                      blend.Out((w >> 16) & 0xFF, alpha), blend.Out((w >> 8) & 0xFF, alpha), blend.Out(w & 0xFF, alpha));
        return line;
      }
    }
  return std::string();
}

size_t PaintedPixels(const BgraImage& image) {
  size_t n = 0;
  for (uint32_t p : image.pixels) n += p != 0;
  return n;
}

bool WaitPainted(FrameTap& tap, size_t frames) {
  for (size_t i = 0; i < frames; ++i) {
    if (!tap.WaitMore(1)) return false;
    Frame last;
    if (tap.Last(last) && PaintedPixels(last.image) > 0) return true;
  }
  return false;
}

// On success the tap is cleared, so painted frames from before cannot satisfy a later WaitPainted.
bool WaitEmpty(FrameTap& tap, size_t frames) {
  for (size_t i = 0; i < frames; ++i) {
    if (!tap.WaitMore(1)) return false;
    Frame last;
    if (tap.Last(last) && PaintedPixels(last.image) == 0) {
      tap.Clear();
      return true;
    }
  }
  return false;
}

std::map<std::string, std::string> EnglishTexts() {
  std::map<std::string, std::string> texts;
  std::ifstream in(std::string(VOK_OBS_PLUGIN_DATA) + "/locale/en-US.ini");
  // For Name="Flag" the length is 11 and eq is 4, so the value starts at 6 and runs 11 - 4 - 3 = 4
  // characters. Lines of another form are skipped.
  for (std::string line; std::getline(in, line);)
    if (size_t eq = line.find("=\""); eq != std::string::npos && line.back() == '"')
      texts[line.substr(0, eq)] = line.substr(eq + 2, line.size() - eq - 3);
  return texts;
}

}  // namespace obstest
