// What the OBS tests share: settings for a flag source, the reference
// picture vokflag draws, and frames compared as the canvas composites them.
#pragma once

#include <obs.h>

#include <map>
#include <string>
#include <vector>

#include "adapters/obs/FlagSource.h"
#include "tests/obs/CanvasBlend.h"
#include "tests/obs/ObsHarness.h"
#include "tests/support/PngFile.h"

namespace obstest {

// Settings with the sample library and a source of `width` x `height`;
// released by the caller (obs_data_release).
obs_data_t* FlagSettings(int width, int height);

// What `vokflag draw` paints into a frame of that size with these extra
// arguments (--flag, --map, --time...); empty image and `error` set when it
// fails.
BgraImage DrawReference(int width, int height, const std::vector<std::string>& args, std::string& error);

// How far an OBS frame is from a straight-alpha reference as OBS's canvas
// shows it. Alpha must be equal everywhere, and so must the colour where the
// reference is opaque; where it is neither opaque nor clear, the colour must
// be the reference's as the canvas blends it (`blend`), give or take
// `tolerance` on each channel. Empty when it holds, else the first pixel
// that breaks it, described.
std::string CompareFrame(const BgraImage& got, const BgraImage& want, const CanvasBlend& blend, int tolerance);

// The number of pixels that are not transparent black.
size_t PaintedPixels(const BgraImage& image);

// Waits for frames until one is painted (a pixel not transparent black);
// false when none comes in `frames` frames.
bool WaitPainted(FrameTap& tap, size_t frames = 90);

// Waits for a frame with nothing painted, then forgets the frames so far;
// false when none comes in `frames` frames.
bool WaitEmpty(FrameTap& tap, size_t frames = 90);

// The plug-in's English locale file's texts by key, unquoted.
std::map<std::string, std::string> EnglishTexts();

}  // namespace obstest
