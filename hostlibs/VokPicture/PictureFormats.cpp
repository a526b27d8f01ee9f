/*
 * Chooses a decoder from one constant table by the first bytes of the data, never by a file name.
 * One search looks for a whole signature, the other for data that stops inside one. The names and
 * file patterns shown to people are built from the same rows, so they follow the table without
 * further code.
 */
#include "hostlibs/VokPicture/PictureFormats.h"

#include <cstring>

namespace vokpic {

// The decoders, each in a file of its own (PictureBmp.cpp, ...): Ok with
// every pixel of `out` written; otherwise (out empty) why the bytes are not
// a picture of that kind that can be read in full.
PictureStatus DecodeBmp(const uint8_t* data, size_t size, Picture& out, bool globalBlock);
PictureStatus DecodePng(const uint8_t* data, size_t size, Picture& out, bool globalBlock);
PictureStatus DecodeJpeg(const uint8_t* data, size_t size, Picture& out, bool globalBlock);
PictureStatus DecodeGif(const uint8_t* data, size_t size, Picture& out, bool globalBlock);

namespace {
using namespace std::string_view_literals;

// An unused second signature slot is an empty view, which the searches below must not match.
const PictureFormat kFormats[] = {
    {"BMP", {"bmp", nullptr}, {"BM"sv}, DecodeBmp},
    {"PNG", {"png", nullptr}, {"\x89PNG\r\n\x1A\n"sv}, DecodePng},
    {"JPEG", {"jpg", "jpeg", nullptr}, {"\xFF\xD8\xFF"sv}, DecodeJpeg},
    {"GIF", {"gif", nullptr}, {"GIF87a"sv, "GIF89a"sv}, DecodeGif},
};
}  // namespace

std::span<const PictureFormat> PictureFormats() { return std::span<const PictureFormat>(kFormats); }

const PictureFormat* FormatOfBytes(const uint8_t* data, size_t size) {
  if (!data) return nullptr;
  for (const PictureFormat& f : kFormats)
    for (std::string_view magic : f.signatures)
      if (!magic.empty() && size >= magic.size() && std::memcmp(data, magic.data(), magic.size()) == 0) return &f;
  return nullptr;
}

// The size must be below the signature's length, so an empty slot cannot match: "GI" gives true, a
// complete "GIF89a" false.
bool StartsASignature(const uint8_t* data, size_t size) {
  if (!data || size == 0) return false;
  for (const PictureFormat& f : kFormats)
    for (std::string_view magic : f.signatures)
      if (size < magic.size() && std::memcmp(data, magic.data(), size) == 0) return true;
  return false;
}

std::string PictureFormatNames(const char* separator, const char* lastSeparator) {
  std::string names;
  const size_t n = std::size(kFormats);
  for (size_t i = 0; i < n; ++i) {
    // With four rows, i = 3 takes lastSeparator, and 1 and 2 take separator.
    if (i) names += i + 1 == n ? lastSeparator : separator;
    names += kFormats[i].name;
  }
  return names;
}

std::string PictureFilePatterns(const char* separator) {
  std::string patterns;
  // The inner loop stops only at the null entry, so each row needs one. The JPEG row gives two
  // patterns, "*.jpg" and "*.jpeg".
  for (const PictureFormat& f : kFormats)
    for (const char* const* e = f.extensions; *e; ++e) {
      if (!patterns.empty()) patterns += separator;
      patterns += std::string("*.") + *e;
    }
  return patterns;
}

}  // namespace vokpic
