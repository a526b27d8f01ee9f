// PNG through libpng's simplified interface, which reports every error as a
// zero result (it catches libpng's own longjmp) and frees what it allocated.
#include <png.h>

#include <cstring>
#include <string>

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

// libpng's simplified interface reports failures only as text; these are
// the words it uses for a file that stops early and for memory.
PictureStatus FromMessage(const char* message) {
  const std::string text = message;
  if (text.find("beyond end") != std::string::npos || text.find("Not enough image data") != std::string::npos ||
      text.find("end of data") != std::string::npos)
    return Fail(PictureError::Truncated, text);
  if (text.find("memory") != std::string::npos) return Fail(PictureError::OutOfMemory, text);
  return Fail(PictureError::Damaged, text);
}

// Reads the header chunk that must come first: Truncated or Damaged when it
// is not there, TooLarge or Truncated when the size it declares cannot be
// justified by the file.
PictureStatus CheckHeader(const uint8_t* data, size_t size) {
  // Signature (8), chunk length (4), "IHDR" (4), width, height, bit depth,
  // colour type.
  if (size < 8 + 8 + 10) return Fail(PictureError::Truncated, "the file ends inside its header");
  if (Be32(data + 8) < 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
    return Fail(PictureError::Damaged, "no header chunk first");
  const uint32_t width = Be32(data + 16), height = Be32(data + 20);
  const uint32_t depth = data[24], colourType = data[25];
  if (PictureStatus s = CheckSizeForBytes(width, height, size); !s.Ok()) return s;
  uint32_t channels = 1;
  switch (colourType) {
    case 0: channels = 1; break;  // grey
    case 2: channels = 3; break;  // RGB
    case 3: channels = 1; break;  // palette
    case 4: channels = 2; break;  // grey and alpha
    case 6: channels = 4; break;  // RGBA
    default: return Fail(PictureError::Damaged, "colour type " + std::to_string(colourType));
  }
  const uint64_t rowBytes = (uint64_t(width) * channels * depth + 7) / 8;
  if (rowBytes * height > kDeflateMaxRatio * uint64_t(size))
    return Fail(PictureError::Truncated, "too few bytes for " + std::to_string(width) + " x " +
                                             std::to_string(height) + " pixels");
  return PictureStatus();
}

}  // namespace

PictureStatus DecodePng(const uint8_t* data, size_t size, Picture& out, bool globalBlock) {
  out.Reset();
  if (!data) return Fail(PictureError::NotAPicture);
  if (PictureStatus s = CheckHeader(data, size); !s.Ok()) return s;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    PictureStatus s = FromMessage(image.message);
    png_image_free(&image);
    return s;
  }
  const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_BGRA;
  if (!out.Allocate(int(image.width), int(image.height), globalBlock)) {
    png_image_free(&image);
    return Fail(PictureError::OutOfMemory);
  }
  // A negative stride asks libpng for the rows bottom-up, which is how the
  // service keeps them.
  const png_int_32 stride = -png_int_32(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, out.Pixels(), stride, nullptr)) {
    PictureStatus s = FromMessage(image.message);
    png_image_free(&image);
    out.Reset();
    return s;
  }
  png_image_free(&image);
  out.opaque = !hasAlpha;
  return PictureStatus();
}

}  // namespace vokpic
