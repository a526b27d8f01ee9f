// A tiny 24-bit bitmap file, built byte by byte, for tests that need a
// picture the picture service can read.
#pragma once

#include <cstdint>
#include <vector>

// w x h pixels, all of the colour 0xRRGGBB.
std::vector<unsigned char> MakeTinyBmp(int width, int height, uint32_t rgb);
