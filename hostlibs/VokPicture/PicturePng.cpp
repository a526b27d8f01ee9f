// PNG through libpng's simplified interface, which reports every error as a
// zero result (it catches libpng's own longjmp) and frees what it allocated.
#include <png.h>

#include <cstring>

#include "hostlibs/VokPicture/PictureImage.h"

namespace vokpic {

namespace {

// Deflate cannot expand its input by more than about 1032 to 1; a picture
// whose rows would need more than that from the file's size cannot be
// complete, so it is refused before its pixels are allocated.
constexpr uint64_t kDeflateMaxRatio = 1032;

uint32_t Be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Reads the header chunk that must come first: false when it is not there or
// the size it declares cannot be justified by the file.
bool CheckHeader(const uint8_t* data, size_t size) {
  // Signature (8), chunk length (4), "IHDR" (4), width, height, bit depth,
  // colour type.
  if (size < 8 + 8 + 10) return false;
  if (Be32(data + 8) < 13 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  const uint32_t width = Be32(data + 16), height = Be32(data + 20);
  const uint32_t depth = data[24], colourType = data[25];
  if (!SizeAllowed(width, height)) return false;
  uint32_t channels = 1;
  switch (colourType) {
    case 0: channels = 1; break;  // grey
    case 2: channels = 3; break;  // RGB
    case 3: channels = 1; break;  // palette
    case 4: channels = 2; break;  // grey and alpha
    case 6: channels = 4; break;  // RGBA
    default: return false;
  }
  const uint64_t rowBytes = (uint64_t(width) * channels * depth + 7) / 8;
  return rowBytes * height <= kDeflateMaxRatio * uint64_t(size);
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, Picture& out, bool globalBlock) {
  out.Reset();
  if (!data || !CheckHeader(data, size)) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    png_image_free(&image);
    return false;
  }
  const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_BGRA;
  if (!out.Allocate(int(image.width), int(image.height), globalBlock)) {
    png_image_free(&image);
    return false;
  }
  // A negative stride asks libpng for the rows bottom-up, which is how the
  // service keeps them.
  const png_int_32 stride = -png_int_32(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, out.Pixels(), stride, nullptr)) {
    png_image_free(&image);
    out.Reset();
    return false;
  }
  png_image_free(&image);
  out.opaque = !hasAlpha;
  return true;
}

}  // namespace vokpic
