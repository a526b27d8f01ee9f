/*
 * Builds an uncompressed BMP in memory: 54 bytes of headers, then the pixel rows, with numbers
 * written low byte first by Put.
 */
#include "tests/support/TinyPicture.h"

namespace {
void Put(std::vector<unsigned char>& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
}  // namespace

std::vector<unsigned char> MakeTinyBmp(int width, int height, uint32_t rgb) {
  // Rows are padded to a multiple of four bytes: width 2 needs 6 and takes 8, so a 2 x 2 picture
  // is 54 + 16 = 70 bytes.
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t pixelBytes = stride * static_cast<uint32_t>(height);
  std::vector<unsigned char> b;
  b.push_back('B');
  b.push_back('M');
  Put(b, 54 + pixelBytes, 4);
  Put(b, 0, 4);
  Put(b, 54, 4);
  Put(b, 40, 4);
  Put(b, static_cast<uint32_t>(width), 4);
  Put(b, static_cast<uint32_t>(height), 4);
  Put(b, 1, 2);
  Put(b, 24, 2);
  Put(b, 0, 4);
  Put(b, pixelBytes, 4);
  Put(b, 2835, 4);
  Put(b, 2835, 4);
  Put(b, 0, 4);
  Put(b, 0, 4);
  for (int y = 0; y < height; ++y) {
    // Low byte first turns 0xRRGGBB into the blue, green, red order of the format.
    for (int x = 0; x < width; ++x) Put(b, rgb, 3);
    for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < stride; ++pad) b.push_back(0);
  }
  return b;
}
