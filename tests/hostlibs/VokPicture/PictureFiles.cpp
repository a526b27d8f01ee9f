/*
 * Turns small layouts and pixel lists into complete picture files in memory, and passes such files
 * through the picture loader. Bitmaps are put together byte by byte with the little-endian helpers
 * and take their fields as given, so that tests can describe broken ones; PNG, JPEG and GIF go
 * through their libraries' writers. The PNG and GIF builders throw when writing fails, so a test
 * does not go on with half a file. LoadBytes closes the circle: it writes the bytes to a temporary
 * file, loads it and copies the result out.
 */
#include "tests/hostlibs/VokPicture/PictureFiles.h"

#include <png.h>

#include <stdexcept>

#include "hostapi/VokPicture.h"
#include "platform/GlobalMemory.h"
#include "tests/support/TempDir.h"

// Low byte first, and bits above the sixteenth are dropped: 0x1234 is stored as 34 12.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Overwrites bytes that are already there; at() throws rather than letting the file grow.
void Put32At(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + size_t(i)) = uint8_t(v >> (8 * i));
}

// The parts are appended in file order, and the two values known only later, pixel offset and file
// size, start as zero and are patched at the end. With a 40-byte header and a palette of two
// colours the pixels start at 14 + 40 + 8 = 62.
Bytes MakeBmp(const BmpLayout& s) {
  Bytes b = {'B', 'M'};
  Put32(b, 0);  // file size, filled in below
  Put32(b, 0);
  Put32(b, 0);  // offset of the pixels, filled in below
  Put32(b, s.headerSize);
  // The 12-byte header has 16-bit sides and ends after the bit count, so compression, colorsUsed
  // and masks are not written for it.
  if (s.headerSize == 12) {
    Put16(b, uint32_t(s.width));
    Put16(b, uint32_t(s.height));
    Put16(b, 1);
    Put16(b, uint32_t(s.bitCount));
  } else {
    Put32(b, uint32_t(s.width));
    // A negative height keeps its two's complement bits, so -3 is stored as FD FF FF FF.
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
    // The fields so far end at 14 + 40 = 54, so this loop does nothing for a 40-byte header.
    // Larger ones get up to four masks between 54 and 70, then zeros up to their full size.
    while (b.size() < 14 + s.headerSize) {
      // Larger headers hold the masks first; the rest stays zero.
      if (b.size() < 14 + 56 && maskIndex < s.masks.size())
        Put32(b, s.masks[maskIndex++]);
      else
        Put32(b, 0);
    }
    // Here the masks are not part of the header but follow it, ahead of the palette.
    if (s.headerSize == 40)
      for (uint32_t m : s.masks) Put32(b, m);
  }
  for (uint32_t c : s.palette) {
    if (s.headerSize == 12) {
      b.push_back(uint8_t(c));
      b.push_back(uint8_t(c >> 8));
      b.push_back(uint8_t(c >> 16));
    } else {
      Put32(b, c & 0xFFFFFF);
    }
  }
  // Must come after the palette and before the pixels, while the size is still the offset of the
  // first pixel byte.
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
    // Colours A, B, A give the indices 0, 1, 0 and a colormap of two. An index is one byte, so the
    // picture may have at most 256 distinct colours.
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
    // The colormap bytes above are in BGRA order, so the format is set to match, whichever mapped
    // format was asked for.
    image.format = PNG_FORMAT_BGRA | PNG_FORMAT_FLAG_COLORMAP;
  } else if (format == PNG_FORMAT_GRAY) {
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
  // This libpng macro takes the image and the size themselves, not their addresses, and only
  // measures. A row stride of 0 means rows without padding, as they were built above.
  if (!png_image_write_get_memory_size(image, size, 0, rows.data(), 0, mapped ? colormap.data() : nullptr))
    throw std::runtime_error(image.message);
  Bytes out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rows.data(), 0, mapped ? colormap.data() : nullptr))
    throw std::runtime_error(image.message);
  // The second call sets size to the bytes really written.
  out.resize(size);
  return out;
}

#include <gif_lib.h>
#include <jpeglib.h>

Bytes MakeJpeg(int width, int height, const std::vector<uint32_t>& px, int components) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // The error handler must be in place before the compressor is created. The standard one ends the
  // process on a fatal error, so this builder has no failure to return.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  // A null buffer of size 0 makes the library allocate one and grow it as needed.
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &mem, &size);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  // The defaults depend on the input colour space, so that is set first, and the quality comes
  // after because this call would reset it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(size_t(width) * size_t(components));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t c = px[size_t(y) * size_t(width) + size_t(x)];
      unsigned char* p = row.data() + size_t(x) * size_t(components);
      if (components == 1) {
        p[0] = uint8_t(c);
      } else if (components == 3) {
        p[0] = uint8_t(c >> 16);
        p[1] = uint8_t(c >> 8);
        p[2] = uint8_t(c);
      } else {
        for (int k = 0; k < 4; ++k) p[k] = uint8_t(c >> (8 * k));
      }
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The buffer and its size are final only after finishing. They are copied here because
  // destroying the compressor does not free the buffer.
  Bytes out(mem, mem + size);
  jpeg_destroy_compress(&cinfo);
  free(mem);
  return out;
}

namespace {
// The library calls this for each piece of output; UserData is the Bytes pointer given to
// EGifOpen. Returning fewer than n would count as a failed write.
int WriteGifBytes(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}
}  // namespace

Bytes MakeGif(const GifLayout& s) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteGifBytes, &error);
  if (!gif) throw std::runtime_error("EGifOpen failed");
  std::vector<GifColorType> colours;
  for (uint32_t c : s.palette) colours.push_back(GifColorType{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  // giflib gives no map unless the number of colours is a power of two.
  ColorMapObject* map = GifMakeMapObject(int(colours.size()), colours.data());
  // Set before the screen is written, because the signature goes out with it; the transparency
  // extension belongs to GIF89a.
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, s.screenW, s.screenH, 8, 0, map) == GIF_OK;
  auto frame = [&](const std::vector<uint8_t>& idx) {
    if (s.transparent >= 0) {
      // The first byte's lowest bit switches transparency on, the next two are a zero delay, and
      // the last is the clear index. The block applies to the picture that follows, so it is
      // written just before it.
      const GifByteType gce[4] = {1, 0, 0, GifByteType(s.transparent)};
      ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, s.left, s.top, s.width, s.height, s.interlace, nullptr) == GIF_OK;
    // Interlaced rows are written in the order of the four passes.
    std::vector<int> order;
    if (s.interlace) {
      // For nine rows the passes give 0 8, then 4, then 2 6, then 1 3 5 7.
      const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int p = 0; p < 4; ++p)
        for (int r = start[p]; r < s.height; r += step[p]) order.push_back(r);
    } else {
      for (int r = 0; r < s.height; ++r) order.push_back(r);
    }
    for (int r : order) {
      std::vector<GifPixelType> line(idx.begin() + r * s.width, idx.begin() + (r + 1) * s.width);
      ok = ok && EGifPutLine(gif, line.data(), s.width) == GIF_OK;
    }
  };
  frame(s.indices);
  if (s.secondFrame) frame(std::vector<uint8_t>(s.indices.size(), 0));
  GifFreeMapObject(map);
  // Closing stands first in the condition so that it runs even after an earlier failure. It also
  // writes the last byte of the file and releases the encoder.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  if (!ok) throw std::runtime_error("writing the GIF failed");
  return out;
}

Loaded LoadBytes(const Bytes& file) {
  TempDir dir;
  // The extension names no picture format, so only the bytes can tell what the file is.
  WriteFileBytes(dir.File("pic.bin"), file);
  Loaded r;
  r.rect.SetRect(0, 0, 0, 0);
  DWORD* p = VokPictureLoadPicFile(dir.WFile("pic.bin"), r.rect);
  if (!p) return r;
  r.ok = true;
  // The block holds width times height pixels without padding; they are copied before it is freed.
  r.pixels.assign(p, p + size_t(r.rect.Width()) * size_t(r.rect.Height()));
  GlobalFree(p);
  return r;
}

