// Builders of tiny picture files for the picture service's tests: bitmap
// files byte by byte, PNG through libpng's writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

void Put16(Bytes& b, uint32_t v);
void Put32(Bytes& b, uint32_t v);
void Put32At(Bytes& b, size_t at, uint32_t v);

struct BmpSpec {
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
Bytes MakeBmp(const BmpSpec& spec);

// Straight BGRA pixels, top row first, as PNG in the given libpng format.
Bytes MakePng(int width, int height, const std::vector<uint32_t>& topDownBgra, uint32_t format);
