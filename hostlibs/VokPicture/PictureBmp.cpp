// Our own reader of Windows bitmap files. The headers are read field by
// field in little-endian order from checked offsets, and every size taken
// from the file is checked against the bytes that are really there before it
// is used, so a lying header costs nothing and reads nothing out of bounds.
#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "hostlibs/VokPicture/PictureImage.h"

namespace vokpic {

namespace {

// File header: "BM", file size, two reserved words, offset of the pixels.
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kOffsetOfPixelsField = 10;

// Sizes of the information headers that follow the file header.
constexpr uint32_t kCoreHeaderSize = 12;  // 16-bit width and height
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kV2HeaderSize = 52;  // with the red, green, blue masks
constexpr uint32_t kV3HeaderSize = 56;  // with the alpha mask as well
constexpr uint32_t kV4HeaderSize = 108;
constexpr uint32_t kV5HeaderSize = 124;

// Offsets inside the information header (40 bytes and above).
constexpr size_t kInfoWidth = 4;
constexpr size_t kInfoHeight = 8;
constexpr size_t kInfoBitCount = 14;
constexpr size_t kInfoCompression = 16;
constexpr size_t kInfoColorsUsed = 32;
constexpr size_t kInfoMasks = 40;

// Offsets inside the core header.
constexpr size_t kCoreWidth = 4;
constexpr size_t kCoreHeight = 6;
constexpr size_t kCoreBitCount = 10;

// Compression values.
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;

// Escape codes of the run-length forms (after a zero count byte).
constexpr uint8_t kRleEndOfLine = 0;
constexpr uint8_t kRleEndOfBitmap = 1;
constexpr uint8_t kRleDelta = 2;

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint32_t Bgra(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  return uint32_t(b) | (uint32_t(g) << 8) | (uint32_t(r) << 16) | (uint32_t(a) << 24);
}

// One colour channel held under a bit mask of a 16- or 32-bit pixel.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;  // the mask's value range, 0 when the channel is absent

  explicit Channel(uint32_t m) : mask(m) {
    if (m) {
      shift = std::countr_zero(m);
      max = m >> shift;
    }
  }
  // Spreads the channel's value over 0..255, rounding to nearest.
  uint8_t Get(uint32_t v, uint8_t absent) const {
    if (!max) return absent;
    const uint64_t x = (v & mask) >> shift;
    return uint8_t((x * 255 + max / 2) / max);
  }
};

struct Header {
  int64_t width = 0;
  int64_t height = 0;  // positive: rows bottom-up in the file
  bool topDown = false;
  uint32_t bitCount = 0;
  uint32_t compression = kBiRgb;
  uint32_t colorsUsed = 0;
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  bool hasMasks = false;
  size_t paletteOffset = 0;
  size_t paletteEntrySize = 4;
};

PictureStatus ReadHeader(const uint8_t* data, size_t size, Header& h) {
  if (size < kFileHeaderSize + 4) return Fail(PictureError::Truncated, "the file ends inside its header");
  const uint8_t* info = data + kFileHeaderSize;
  const uint32_t infoSize = Le32(info);
  if (infoSize != kCoreHeaderSize && infoSize != kInfoHeaderSize && infoSize != kV2HeaderSize &&
      infoSize != kV3HeaderSize && infoSize != kV4HeaderSize && infoSize != kV5HeaderSize)
    return Fail(PictureError::Unsupported, "an information header of " + std::to_string(infoSize) + " bytes");
  if (infoSize > size - kFileHeaderSize) return Fail(PictureError::Truncated, "the file ends inside its header");
  if (infoSize == kCoreHeaderSize) {
    h.width = Le16(info + kCoreWidth);
    h.height = Le16(info + kCoreHeight);
    h.bitCount = Le16(info + kCoreBitCount);
    h.paletteEntrySize = 3;
    h.paletteOffset = kFileHeaderSize + infoSize;
    return PictureStatus();
  }
  h.width = int32_t(Le32(info + kInfoWidth));
  const int64_t height = int32_t(Le32(info + kInfoHeight));
  h.topDown = height < 0;
  h.height = height < 0 ? -height : height;
  h.bitCount = Le16(info + kInfoBitCount);
  h.compression = Le32(info + kInfoCompression);
  h.colorsUsed = Le32(info + kInfoColorsUsed);
  size_t after = kFileHeaderSize + infoSize;
  if (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) {
    const int count = h.compression == kBiAlphaBitfields ? 4 : 3;
    if (infoSize >= kV2HeaderSize) {
      // The masks are part of the header; the alpha mask from 56 bytes on.
      const int inHeader = infoSize >= kV3HeaderSize ? 4 : 3;
      for (int i = 0; i < inHeader; ++i) h.masks[i] = Le32(info + kInfoMasks + 4 * i);
    } else {
      // A 40-byte header is followed by the masks.
      if (size - after < size_t(4 * count))
        return Fail(PictureError::Truncated, "the file ends inside its colour masks");
      for (int i = 0; i < count; ++i) h.masks[i] = Le32(data + after + 4 * i);
      after += size_t(4 * count);
    }
    h.hasMasks = true;
  } else if (infoSize >= kV3HeaderSize && h.compression == kBiRgb) {
    // Larger headers may carry an alpha mask for plain 32-bit pixels.
    h.masks[3] = Le32(info + kInfoMasks + 12);
  }
  h.paletteOffset = after;
  return PictureStatus();
}

// The picture is decoded in file row order; a top-down file's row r is
// picture row height-1-r counted from the bottom.
uint32_t* DestRow(Picture& out, const Header& h, int64_t fileRow) {
  const int64_t y = h.topDown ? h.height - 1 - fileRow : fileRow;
  return out.Row(int(y));
}

// When every alpha byte of the picture is zero the alpha channel was never
// written (many writers leave the fourth byte at 0): show it opaque.
void OpaqueWhenAlphaUnused(Picture& out) {
  const size_t n = size_t(out.Width()) * size_t(out.Height());
  uint32_t* p = out.Pixels();
  for (size_t i = 0; i < n; ++i)
    if (p[i] >> 24) return;
  for (size_t i = 0; i < n; ++i) p[i] |= 0xFF000000u;
  out.opaque = true;
}

PictureStatus DecodeRle(const uint8_t* data, size_t size, size_t offset, const Header& h, const uint32_t* palette,
               uint32_t paletteCount, Picture& out) {
  const bool four = h.compression == kBiRle4;
  // Pixels that the runs skip (deltas, early line ends) stay transparent.
  std::memset(out.Pixels(), 0, size_t(out.Width()) * size_t(out.Height()) * 4);
  const uint8_t* p = data + offset;
  const uint8_t* end = data + size;
  int64_t x = 0, y = 0;
  auto put = [&](uint32_t index) -> PictureStatus {
    if (x >= h.width || y >= h.height) return Fail(PictureError::Damaged, "a run outside the picture");
    if (index >= paletteCount) return Fail(PictureError::Damaged, "a colour the palette does not have");
    DestRow(out, h, y)[x++] = palette[index];
    return PictureStatus();
  };
  const PictureStatus cut = Fail(PictureError::Truncated, "the file ends inside the runs");
  while (true) {
    if (end - p < 2) return cut;  // ran out before the end-of-bitmap mark
    const uint8_t count = p[0], value = p[1];
    p += 2;
    if (count) {
      for (int i = 0; i < count; ++i) {
        const uint32_t index = four ? ((i & 1) ? value & 0x0F : value >> 4) : value;
        if (PictureStatus s = put(index); !s.Ok()) return s;
      }
      continue;
    }
    if (value == kRleEndOfLine) {
      x = 0;
      ++y;
      continue;
    }
    if (value == kRleEndOfBitmap) return PictureStatus();
    if (value == kRleDelta) {
      if (end - p < 2) return cut;
      x += p[0];
      y += p[1];
      p += 2;
      // A delta may land just past the last pixel of the picture but not
      // beyond, or the runs would be painting outside it.
      if (x > h.width || y > h.height) return Fail(PictureError::Damaged, "a run outside the picture");
      continue;
    }
    // Absolute run of `value` pixels, padded to a 16-bit boundary.
    const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
    const size_t padded = (bytes + 1) & ~size_t(1);
    if (size_t(end - p) < bytes) return cut;
    for (int i = 0; i < value; ++i) {
      const uint32_t index = four ? ((i & 1) ? p[i / 2] & 0x0F : p[i / 2] >> 4) : p[i];
      if (PictureStatus s = put(index); !s.Ok()) return s;
    }
    p += std::min(padded, size_t(end - p));
  }
}

}  // namespace

PictureStatus DecodeBmp(const uint8_t* data, size_t size, Picture& out, bool globalBlock) {
  out.Reset();
  if (!data || size < 2 || data[0] != 'B' || data[1] != 'M')
    return Fail(PictureError::NotAPicture, "not a bitmap file");
  Header h;
  if (PictureStatus s = ReadHeader(data, size, h); !s.Ok()) return s;
  // Uncompressed rows are checked against the file below; the bound on
  // bytes is for the run-length forms, whose deltas and early end mark
  // leave any number of pixels unwritten.
  if (PictureStatus s = CheckSizeForBytes(h.width, h.height, size); !s.Ok()) return s;
  const uint32_t bpp = h.bitCount;
  const std::string depth = std::to_string(bpp) + " bits per pixel";
  const bool rle = h.compression == kBiRle8 || h.compression == kBiRle4;
  if (rle) {
    if ((h.compression == kBiRle8 && bpp != 8) || (h.compression == kBiRle4 && bpp != 4))
      return Fail(PictureError::Damaged, "run-length pixels of " + depth);
  } else if (h.hasMasks) {
    if (bpp != 16 && bpp != 32) return Fail(PictureError::Unsupported, "colour masks with " + depth);
  } else if (h.compression != kBiRgb) {
    // Embedded JPEG/PNG and other forms are not read.
    return Fail(PictureError::Unsupported, "compression " + std::to_string(h.compression));
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return Fail(PictureError::Unsupported, depth);

  // The palette, for up to 8 bits per pixel; colorsUsed 0 means all of them.
  uint32_t palette[256];
  uint32_t paletteCount = 0;
  if (bpp <= 8) {
    const uint32_t full = 1u << bpp;
    paletteCount = h.colorsUsed == 0 || h.colorsUsed > full ? full : h.colorsUsed;
    const size_t paletteBytes = size_t(paletteCount) * h.paletteEntrySize;
    if (h.paletteOffset > size || size - h.paletteOffset < paletteBytes) {
      // Some writers store fewer entries than they declare: keep those that
      // are there, and let a pixel naming a missing one fail the picture.
      paletteCount = h.paletteOffset > size ? 0 : uint32_t((size - h.paletteOffset) / h.paletteEntrySize);
      if (paletteCount == 0) return Fail(PictureError::Truncated, "the file ends before its palette");
    }
    for (uint32_t i = 0; i < paletteCount; ++i) {
      const uint8_t* e = data + h.paletteOffset + size_t(i) * h.paletteEntrySize;
      palette[i] = Bgra(e[0], e[1], e[2], 0xFF);
    }
  }

  const uint32_t offset = Le32(data + kOffsetOfPixelsField);
  if (offset >= size) return Fail(PictureError::Truncated, "the file ends before its pixels");
  const auto noMemory = [&h] {
    return Fail(PictureError::OutOfMemory,
                "for " + std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels");
  };

  if (rle) {
    if (!out.Allocate(int(h.width), int(h.height), globalBlock)) return noMemory();
    PictureStatus s = DecodeRle(data, size, offset, h, palette, paletteCount, out);
    if (!s.Ok()) out.Reset();
    return s;
  }

  // Uncompressed rows are padded to 4 bytes; the last row need not be.
  const uint64_t rowBytes = (uint64_t(h.width) * bpp + 7) / 8;
  const uint64_t stride = (uint64_t(h.width) * bpp + 31) / 32 * 4;
  const uint64_t needed = stride * uint64_t(h.height - 1) + rowBytes;
  if (size - offset < needed) return Fail(PictureError::Truncated, "the file ends inside its pixels");
  if (!out.Allocate(int(h.width), int(h.height), globalBlock)) return noMemory();

  const uint8_t* pixels = data + offset;
  const int64_t w = h.width;
  if (bpp <= 8) {
    const uint32_t perByte = 8 / bpp;
    const uint32_t mask = (1u << bpp) - 1;
    for (int64_t r = 0; r < h.height; ++r) {
      const uint8_t* src = pixels + stride * uint64_t(r);
      uint32_t* dst = DestRow(out, h, r);
      for (int64_t x = 0; x < w; ++x) {
        const uint32_t shift = 8 - bpp * (1 + uint32_t(x) % perByte);
        const uint32_t index = (src[x / perByte] >> shift) & mask;
        if (index >= paletteCount) {
          out.Reset();
          return Fail(PictureError::Damaged, "a colour the palette does not have");
        }
        dst[x] = palette[index];
      }
    }
    out.opaque = true;
    return PictureStatus();
  }
  if (bpp == 24) {
    for (int64_t r = 0; r < h.height; ++r) {
      const uint8_t* src = pixels + stride * uint64_t(r);
      uint32_t* dst = DestRow(out, h, r);
      for (int64_t x = 0; x < w; ++x, src += 3) dst[x] = Bgra(src[0], src[1], src[2], 0xFF);
    }
    out.opaque = true;
    return PictureStatus();
  }
  if (bpp == 32 && !h.hasMasks) {
    for (int64_t r = 0; r < h.height; ++r) {
      const uint8_t* src = pixels + stride * uint64_t(r);
      std::memcpy(DestRow(out, h, r), src, size_t(w) * 4);
    }
    OpaqueWhenAlphaUnused(out);
    return PictureStatus();
  }
  // 16 bits (5-5-5 unless masks say otherwise) and 32 bits with masks.
  uint32_t masks[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
  if (!h.hasMasks) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
    masks[3] = 0;
  }
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
  const uint32_t bytesPer = bpp / 8;
  for (int64_t r = 0; r < h.height; ++r) {
    const uint8_t* src = pixels + stride * uint64_t(r);
    uint32_t* dst = DestRow(out, h, r);
    for (int64_t x = 0; x < w; ++x, src += bytesPer) {
      const uint32_t v = bytesPer == 2 ? Le16(src) : Le32(src);
      dst[x] = Bgra(blue.Get(v, 0), green.Get(v, 0), red.Get(v, 0), alpha.Get(v, 0xFF));
    }
  }
  if (alpha.max)
    OpaqueWhenAlphaUnused(out);
  else
    out.opaque = true;
  return PictureStatus();
}

}  // namespace vokpic
