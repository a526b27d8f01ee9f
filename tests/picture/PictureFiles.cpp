/*
 * Builds whole BMP and PNG files in memory. MakeBmp appends little-endian fields and goes back to
 * fill in the pixel offset and file size once they are known; it does not check the spec, so a
 * test can describe an inconsistent file too. MakePng lays the pixels out in the requested format,
 * leaves the encoding to libpng and throws when that fails.
 */
#include "tests/picture/PictureFiles.h"

#include <png.h>

#include <stdexcept>

// Low byte first, higher bits dropped: 0x1234 is stored as 34 12.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Overwrites four bytes already there; at() throws if the field would run past the end.
void Put32At(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + size_t(i)) = uint8_t(v >> (8 * i));
}

Bytes MakeBmp(const BmpSpec& s) {
  Bytes b = {'B', 'M'};
  Put32(b, 0);  // file size, filled in below
  Put32(b, 0);
  Put32(b, 0);  // offset of the pixels, filled in below
  Put32(b, s.headerSize);
  if (s.headerSize == 12) {
    Put16(b, uint32_t(s.width));
    Put16(b, uint32_t(s.height));
    Put16(b, 1);
    Put16(b, uint32_t(s.bitCount));
  } else {
    Put32(b, uint32_t(s.width));
    // A negative height keeps its two's complement bits: -2 is stored as FFFFFFFE.
    Put32(b, uint32_t(s.height));
    Put16(b, 1);
    Put16(b, uint32_t(s.bitCount));
    Put32(b, s.compression);
    Put32(b, uint32_t(s.pixels.size()));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, s.colorsUsed);
    Put32(b, 0);
    size_t maskIndex = 0;
    // 54 bytes are written by now, so a 40-byte header adds nothing here, while a 56-byte one has
    // room for four masks.
    while (b.size() < 14 + s.headerSize) {
      // Larger headers hold the masks first; the rest stays zero.
      if (b.size() < 14 + 56 && maskIndex < s.masks.size())
        Put32(b, s.masks[maskIndex++]);
      else
        Put32(b, 0);
    }
    if (s.headerSize == 40)
      for (uint32_t m : s.masks) Put32(b, m);
  }
  for (uint32_t c : s.palette) {
    if (s.headerSize == 12) {
      // The 12-byte header goes with palette entries of three bytes; the others take four, the
      // last one zero.
      b.push_back(uint8_t(c));
      b.push_back(uint8_t(c >> 8));
      b.push_back(uint8_t(c >> 16));
    } else {
      Put32(b, c & 0xFFFFFF);
    }
  }
  // With a 40-byte header and neither masks nor palette this is 54; 8 bytes of pixels then make
  // the file size 62.
  Put32At(b, 10, uint32_t(b.size()));
  b.insert(b.end(), s.pixels.begin(), s.pixels.end());
  Put32At(b, 2, uint32_t(b.size()));
  return b;
}

Bytes MakePng(int width, int height, const std::vector<uint32_t>& bgra, uint32_t format) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = uint32_t(width);
  image.height = uint32_t(height);
  image.format = format;
  // Convert from BGRA to whatever the format wants through libpng itself:
  // write BGRA pixels into the chosen format's layout by hand.
  std::vector<uint8_t> rows;
  std::vector<uint8_t> colormap;
  const bool mapped = (format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  if (mapped) {
    // One colormap entry per distinct colour, in order of appearance.
    std::vector<uint32_t> colours;
    // Colours A, B, A give the indices 0, 1, 0. An index is one byte, so at most 256 distinct
    // colours fit.
    for (uint32_t c : bgra) {
      size_t i = 0;
      while (i < colours.size() && colours[i] != c) ++i;
      if (i == colours.size()) colours.push_back(c);
      rows.push_back(uint8_t(i));
    }
    for (uint32_t c : colours) {
      colormap.push_back(uint8_t(c));
      colormap.push_back(uint8_t(c >> 8));
      colormap.push_back(uint8_t(c >> 16));
      colormap.push_back(uint8_t(c >> 24));
    }
    image.colormap_entries = uint32_t(colours.size());
    // Replaces the caller's format, because the colormap built above is BGRA whichever mapped
    // format was asked for.
    image.format = PNG_FORMAT_BGRA | PNG_FORMAT_FLAG_COLORMAP;
  } else if (format == PNG_FORMAT_GRAY) {
    // Takes the lowest byte, blue, as the grey level: FF404040 gives 40.
    for (uint32_t c : bgra) rows.push_back(uint8_t(c));
  } else if (format == PNG_FORMAT_BGR) {
    for (uint32_t c : bgra) {
      rows.push_back(uint8_t(c));
      rows.push_back(uint8_t(c >> 8));
      rows.push_back(uint8_t(c >> 16));
    }
  } else if (format == PNG_FORMAT_BGRA) {
    for (uint32_t c : bgra)
      for (int i = 0; i < 4; ++i) rows.push_back(uint8_t(c >> (8 * i)));
  } else {
    throw std::runtime_error("MakePng: format not handled");
  }
  png_alloc_size_t size = 0;
  // A first pass that only measures the size. The row stride of 0 tells libpng that the rows are
  // packed without padding.
  if (!png_image_write_get_memory_size(image, size, 0, rows.data(), 0, mapped ? colormap.data() : nullptr))
    throw std::runtime_error(image.message);
  Bytes out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rows.data(), 0, mapped ? colormap.data() : nullptr))
    throw std::runtime_error(image.message);
  out.resize(size);
  return out;
}
