/*
 * Moves pictures between memory and PNG files through libpng's simplified API, naming BGRA both
 * ways so that libpng does the channel conversion.
 */
#include "tests/support/PngFile.h"

#include <png.h>

#include <cstdio>

bool WritePng(const std::string& path, const BgraImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = image.width;
  png.height = image.height;
  png.format = PNG_FORMAT_BGRA;
  return png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), image.width * 4, nullptr) != 0;
}

bool ReadPng(const std::string& path, BgraImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  // Set after the header is read, because that step fills in the file's own format and would
  // overwrite an earlier choice.
  png.format = PNG_FORMAT_BGRA;
  image.width = int(png.width);
  image.height = int(png.height);
  image.pixels.assign(size_t(png.width) * png.height, 0);
  bool ok = png_image_finish_read(&png, nullptr, image.pixels.data(), image.width * 4, nullptr) != 0;
  png_image_free(&png);
  return ok;
}
