// Decoded pictures inside the picture service: straight BGRA pixels, rows
// bottom-up (memory row 0 is the bottom row), exactly as the service hands
// them out, so that a decoded picture can leave without being copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hostlibs/VokPicture/PictureStatus.h"

namespace vokpic {

// Pictures above these bounds are refused before anything is allocated for
// their pixels: a side over kMaxSide or more than kMaxPixels pixels (1 GiB
// of 32-bit pixels).
constexpr int64_t kMaxSide = 65535;
constexpr int64_t kMaxPixels = int64_t(1) << 28;
// Files above this size are not read at all.
constexpr int64_t kMaxFileBytes = int64_t(1) << 30;

// A picture of more than kFreePixels pixels must be paid for in bytes: its
// file needs a byte for every kPixelsPerByte pixels. No complete picture of
// a real flag comes near that (a flat-coloured PNG or JPEG packs a few
// hundred pixels into a byte), but a GIF screen, a run-length bitmap's
// skipped rows or a 1-bit PNG of nothing let a file of a few bytes declare
// a gigabyte of pixels that every reader would then allocate.
constexpr int64_t kFreePixels = int64_t(1) << 24;
constexpr int64_t kPixelsPerByte = 1024;

// The pixel bound in force; tests and the fuzzer lower it so that hostile
// inputs declaring big pictures stay cheap to run.
int64_t PixelLimit();
void SetPixelLimitForTesting(int64_t limit);  // 0 restores kMaxPixels

// True when a width x height picture may be decoded.
bool SizeAllowed(int64_t width, int64_t height);
// The same as a status: Damaged for a side of zero or less, TooLarge over
// the bounds (with the size as detail), Ok otherwise.
PictureStatus CheckSize(int64_t width, int64_t height);
// CheckSize, then the byte bound above for a file of `fileBytes` bytes:
// TooLarge (with the size and the bytes as detail) when the file is too
// small for that many pixels.
PictureStatus CheckSizeForBytes(int64_t width, int64_t height, size_t fileBytes);

// The pixels of one picture. The block is either ordinary heap memory or a
// global memory block (when the picture is to be handed to a caller who
// frees it with GlobalFree). It is not zero-filled: decoders write every
// pixel, and pages of a big block that a truncated file never reaches are
// never touched.
class Picture {
 public:
  Picture() = default;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  Picture(Picture&& other) noexcept { *this = static_cast<Picture&&>(other); }
  Picture& operator=(Picture&& other) noexcept;
  ~Picture() { Reset(); }

  // Allocates width x height pixels (within SizeAllowed); false when that
  // fails, leaving the picture empty.
  bool Allocate(int width, int height, bool globalBlock);
  void Reset();

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  uint32_t* Pixels() { return m_pixels; }
  const uint32_t* Pixels() const { return m_pixels; }
  // Row y counted from the bottom of the picture.
  uint32_t* Row(int y) { return m_pixels + size_t(y) * size_t(m_width); }
  const uint32_t* Row(int y) const { return m_pixels + size_t(y) * size_t(m_width); }
  // Set by decoders that know every alpha is 255; lets the scaler skip the
  // premultiplied round trip.
  bool opaque = false;

  // Gives up the block (a global memory block when allocated as one).
  uint32_t* Release();

 private:
  uint32_t* m_pixels = nullptr;
  int m_width = 0;
  int m_height = 0;
  bool m_global = false;
};

// Picks the decoder by the file's first bytes, never by its name (the table
// of PictureFormats.h); NotAPicture when they match no kind, Truncated when
// the file stops inside a signature.
PictureStatus DecodePicture(const uint8_t* data, size_t size, Picture& out, bool globalBlock);

// Reads a whole regular file (path in the OS's form), with its modification
// time in nanoseconds when asked. NotFound, Unreadable (not a regular file,
// no permission, a read error) or TooLarge (over kMaxFileBytes) otherwise,
// with bytes empty.
PictureStatus ReadWholeFile(const std::string& osPath, std::vector<uint8_t>& bytes, int64_t* mtimeNs = nullptr);

// Scales a straight-BGRA picture of sw x sh pixels to exactly dw x dh into
// dst (dw x dh pixels, no row gaps). Row order is kept: whatever row 0 is in
// the source is row 0 in the result. `opaque` promises that every source
// alpha is 255. Both sizes must be positive.
void ScalePixels(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh, bool opaque);
// Only the part [x0, x1) x [y0, y1) of that dw x dh result, into dst of
// (x1 - x0) x (y1 - y0) pixels: the same bytes as the whole result's part.
// The part must lie inside 0..dw and 0..dh; an empty part writes nothing.
void ScalePixelsPart(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh, bool opaque, int x0,
                     int y0, int x1, int y1);
// The scaler uses its AVX2 loops where the processor has them; tests turn
// that off to check the loops every processor runs.
void AllowWideScalerForTesting(bool allow);

}  // namespace vokpic
