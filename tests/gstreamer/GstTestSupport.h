// What the GStreamer tests share: GStreamer started on the build's plug-in
// alone, frames compared with vokflag draw's picture, and the tools run with
// the build's plug-in folder.
#pragma once

#include <gst/gst.h>

#include <string>
#include <vector>

#include "tests/support/PngFile.h"
#include "tests/support/RunProgram.h"

// Starts GStreamer once for the process with the build's plug-in folder on
// its path; fails the test when vokflagoverlay cannot be made.
void StartGStreamer();

// The environment a tool (gst-launch-1.0, gst-inspect-1.0, melt) needs to
// find the build's plug-ins (and, in a sanitizer build, to load them).
ProgramOptions ToolOptions();

// vokflag draw with `args` after "draw" into a PNG, read back; fails the
// test when it does not run.
BgraImage DrawExpected(const std::vector<std::string>& args);

// The frame's pixels as 0xAARRGGBB, whatever the byte order of `format`
// ("BGRA", "BGRx", "RGBA", "RGBx"); the fourth byte is kept as it is.
std::vector<uint32_t> FramePixels(GstBuffer* buffer, const std::string& format, int width, int height);

// How many pixels differ; with `colourOnly` the fourth byte is not compared.
int DifferingPixels(const std::vector<uint32_t>& got, const BgraImage& expected, bool colourOnly = false);

// A BGRA (or other 32-bit order) frame filled with one 0xAARRGGBB colour.
GstBuffer* FilledFrame(const std::string& format, int width, int height, uint32_t argb, GstClockTime pts,
                       GstClockTime duration);
