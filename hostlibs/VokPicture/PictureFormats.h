// The kinds of picture the service reads, one row each: the decoder, the
// signatures that pick it and the names people and file choosers know it
// by. Everything that names the formats (the decoder choice, the "not a
// picture" detail, the file chooser's filter, the hosts' help and chooser
// patterns) is made from this table, so a new kind is a decoder file and a
// row here.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "hostlibs/VokPicture/PictureImage.h"

namespace vokpic {

using PictureDecoder = PictureStatus (*)(const uint8_t* data, size_t size, Picture& out, bool globalBlock);

struct PictureFormat {
  const char* name;                 // as people write it: "PNG"
  const char* extensions[4];        // lower case, no dot, the usual one first; null after the last
  std::string_view signatures[2];   // the file's first bytes, any one of them; empty after the last
  PictureDecoder decode;
};

// The formats, in the order their signatures are tried.
std::span<const PictureFormat> PictureFormats();

// The format whose signature the bytes start with; null when none does.
const PictureFormat* FormatOfBytes(const uint8_t* data, size_t size);
// True when the bytes (fewer than a signature) are the start of one.
bool StartsASignature(const uint8_t* data, size_t size);

// The names joined by `separator`, the last two by `lastSeparator`:
// "BMP, PNG, JPEG or GIF" for ", " and " or ".
std::string PictureFormatNames(const char* separator, const char* lastSeparator);
// The file-name patterns of every extension, "*.bmp", joined by `separator`.
std::string PictureFilePatterns(const char* separator);

}  // namespace vokpic
