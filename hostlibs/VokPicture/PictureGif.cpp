// GIF through giflib: the first picture of the file, placed on its logical
// screen. Pixels of the screen that the picture does not cover, and those of
// its transparent colour, are transparent.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "hostlibs/VokPicture/PictureImage.h"

namespace vokpic {

namespace {

struct Source {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

int ReadBytes(GifFileType* gif, GifByteType* buf, int want) {
  auto* s = static_cast<Source*>(gif->UserData);
  if (want <= 0) return 0;
  const size_t n = std::min(size_t(want), s->size - s->pos);
  std::memcpy(buf, s->data + s->pos, n);
  s->pos += n;
  return int(n);
}

struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
};

// giflib's error codes sorted into the service's reasons. giflib names
// the part it failed to read rather than saying that the bytes ran out, so
// a failure with every byte of the file consumed counts as truncation.
PictureStatus FromGifError(int code, const Source& src) {
  const char* words = GifErrorString(code);
  const std::string text = words ? words : "error " + std::to_string(code);
  if (src.pos >= src.size && code != D_GIF_ERR_NOT_ENOUGH_MEM) return Fail(PictureError::Truncated, text);
  switch (code) {
    case D_GIF_ERR_READ_FAILED:
    case D_GIF_ERR_EOF_TOO_SOON: return Fail(PictureError::Truncated, text);
    case D_GIF_ERR_NOT_ENOUGH_MEM: return Fail(PictureError::OutOfMemory, text);
    case D_GIF_ERR_NOT_GIF_FILE: return Fail(PictureError::NotAPicture, text);
    default: return Fail(PictureError::Damaged, text);
  }
}

PictureStatus DecodeFirstFrame(GifFileType* gif, Picture& out, bool globalBlock) {
  const auto failed = [gif] { return FromGifError(gif->Error, *static_cast<const Source*>(gif->UserData)); };
  int transparent = -1;
  while (true) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) != GIF_OK) return failed();
    if (type == TERMINATE_RECORD_TYPE) return Fail(PictureError::Damaged, "no picture in the file");
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) != GIF_OK) return failed();
      while (ext) {
        // Graphic control block: flags, delay (2 bytes), transparent index.
        if (code == GRAPHICS_EXT_FUNC_CODE && ext[0] >= 4) transparent = (ext[1] & 1) ? ext[4] : -1;
        if (DGifGetExtensionNext(gif, &ext) != GIF_OK) return failed();
      }
      continue;
    }
    if (type == IMAGE_DESC_RECORD_TYPE) break;
  }
  if (DGifGetImageDesc(gif) != GIF_OK) return failed();
  const GifImageDesc& d = gif->Image;
  const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
  if (!map || map->ColorCount <= 0 || !map->Colors) return Fail(PictureError::Damaged, "no colour map");
  if (PictureStatus s = CheckSize(d.Width, d.Height); !s.Ok()) return s;
  int64_t cw = gif->SWidth, ch = gif->SHeight;
  if (cw <= 0 || ch <= 0) {
    // No screen size: the picture's own extent.
    cw = int64_t(d.Left) + d.Width;
    ch = int64_t(d.Top) + d.Height;
  }
  // The screen is what is allocated, and the part the picture leaves
  // uncovered costs the file nothing.
  if (PictureStatus s = CheckSizeForBytes(cw, ch, static_cast<const Source*>(gif->UserData)->size); !s.Ok())
    return s;
  if (!out.Allocate(int(cw), int(ch), globalBlock)) return Fail(PictureError::OutOfMemory);
  std::memset(out.Pixels(), 0, size_t(cw) * size_t(ch) * 4);
  uint32_t colours[256];
  const int count = std::min(map->ColorCount, 256);
  for (int i = 0; i < count; ++i)
    colours[i] = uint32_t(map->Colors[i].Blue) | (uint32_t(map->Colors[i].Green) << 8) |
                 (uint32_t(map->Colors[i].Red) << 16) | 0xFF000000u;
  std::vector<GifPixelType> line(size_t(d.Width));
  // Interlaced pictures store rows in four passes.
  static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  const int passes = d.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int step = d.Interlace ? kStep[pass] : 1;
    for (int r = d.Interlace ? kStart[pass] : 0; r < d.Height; r += step) {
      if (DGifGetLine(gif, line.data(), d.Width) != GIF_OK) return failed();
      const int64_t y = int64_t(d.Top) + r;
      if (y >= ch) continue;
      uint32_t* dst = out.Row(int(ch - 1 - y));
      for (int x = 0; x < d.Width; ++x) {
        const int index = line[size_t(x)];
        if (index >= count) return Fail(PictureError::Damaged, "a colour the colour map does not have");
        const int64_t cx = int64_t(d.Left) + x;
        if (index != transparent && cx < cw) dst[cx] = colours[index];
      }
    }
  }
  out.opaque = transparent < 0 && d.Left == 0 && d.Top == 0 && d.Width >= cw && d.Height >= ch;
  return PictureStatus();
}

}  // namespace

PictureStatus DecodeGif(const uint8_t* data, size_t size, Picture& out, bool globalBlock) {
  out.Reset();
  if (!data) return Fail(PictureError::NotAPicture);
  Source src{data, size, 0};
  int error = 0;
  GifCloser closer{DGifOpen(&src, ReadBytes, &error)};
  if (!closer.gif) return FromGifError(error, src);
  PictureStatus s = DecodeFirstFrame(closer.gif, out, globalBlock);
  if (!s.Ok()) out.Reset();
  return s;
}

}  // namespace vokpic
