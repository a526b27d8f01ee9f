// PNG files for the tests, read and written with libpng: pictures as rows of
// BGRA pixels (the frame layout), top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BgraImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, i.e. bytes B, G, R, A in memory

  uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Writes an 8-bit RGBA PNG; false when it cannot.
bool WritePng(const std::string& path, const BgraImage& image);
// Reads any 8-bit PNG as RGBA; false when it cannot.
bool ReadPng(const std::string& path, BgraImage& image);
