// Builders of tiny picture files for the picture service's tests: bitmap
// files byte by byte, PNG through libpng's writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Geometry.h"

using Bytes = std::vector<unsigned char>;

void Put16(Bytes& b, uint32_t v);
void Put32(Bytes& b, uint32_t v);
void Put32At(Bytes& b, size_t at, uint32_t v);

struct BmpLayout {
  int width = 0;
  int height = 0;  // negative for a top-down file
  int bitCount = 24;
  uint32_t compression = 0;
  uint32_t headerSize = 40;  // 12, 40, 52, 56, 108 or 124
  std::vector<uint32_t> palette;  // BGRX entries
  std::vector<uint32_t> masks;    // after a 40-byte header, or in a larger one
  uint32_t colorsUsed = 0;
  Bytes pixels;  // the pixel bytes exactly as stored
};
// A whole file: file header, information header, masks, palette, pixels.
Bytes MakeBmp(const BmpLayout& layout);

// Straight BGRA pixels, top row first, as PNG in the given libpng format.
Bytes MakePng(int width, int height, const std::vector<uint32_t>& topDownBgra, uint32_t format);

// JPEG of quality 95 from top-down pixels: components 3 (BGRA pixels given,
// stored as RGB), 1 (grey: the blue byte) or 4 (CMYK bytes given as
// c | m << 8 | y << 16 | k << 24, stored as they are with the Adobe marker).
Bytes MakeJpeg(int width, int height, const std::vector<uint32_t>& topDown, int components);

// GIF from a palette and top-down indices: a logical screen of screenW x
// screenH, one picture at (left, top) of w x h, optionally a transparent
// index, interlaced or not, and optionally a second picture after it.
struct GifLayout {
  int screenW = 0, screenH = 0;
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint32_t> palette;  // BGRX, a power of two entries
  std::vector<uint8_t> indices;   // width x height, top row first
  int transparent = -1;
  bool interlace = false;
  bool secondFrame = false;
};
Bytes MakeGif(const GifLayout& layout);

// What VokPictureLoadPicFile gives for these bytes written to a file.
struct Loaded {
  bool ok = false;
  CRect rect;
  std::vector<uint32_t> pixels;  // bottom-up, as the service gives them
};
Loaded LoadBytes(const Bytes& file);
