// JPEG through libjpeg-turbo. The library reports errors by calling back
// into an error manager; ours jumps back to the decoder, which releases the
// decompressor (and with it every buffer the library allocated) and fails.
// Warnings about damaged data fail the picture as well: the library would
// otherwise fill what it could not decode with grey and call it a picture.
#include <csetjmp>
#include <cstdio>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

#include "hostlibs/VokPicture/PictureImage.h"

namespace vokpic {

namespace {

// Progressive files can chain scans without end, each one re-reading the
// whole picture; real files use a dozen or so.
constexpr int kMaxScans = 256;

// Set when the service itself stops the decoder (msg_code is the library's).
constexpr int kTooManyScans = -1;

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  int code;                      // the message that stopped the decoder
  char text[JMSG_LENGTH_MAX];    // and its words
};

[[noreturn]] void FailJpeg(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  err->code = err->pub.msg_code;
  err->pub.format_message(cinfo, err->text);
  std::longjmp(err->jump, 1);
}

// The library's message codes sorted into the service's reasons.
PictureStatus FromMessage(const ErrorManager& err) {
  const std::string text = err.text;
  switch (err.code) {
    case kTooManyScans: return Fail(PictureError::Damaged, "more than " + std::to_string(kMaxScans) + " scans");
    case JERR_OUT_OF_MEMORY: return Fail(PictureError::OutOfMemory, text);
    case JWRN_JPEG_EOF:
    case JERR_INPUT_EOF:
    case JERR_INPUT_EMPTY: return Fail(PictureError::Truncated, text);
    case JERR_NO_SOI: return Fail(PictureError::NotAPicture, text);
    case JERR_NOT_COMPILED:
    case JERR_NO_ARITH_TABLE:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_BAD_PRECISION:
    case JERR_NOTIMPL: return Fail(PictureError::Unsupported, text);
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW: return Fail(PictureError::TooLarge, text);
    default: return Fail(PictureError::Damaged, text);
  }
}

void EmitMessage(j_common_ptr cinfo, int level) {
  // Level -1 is a warning about the data; trace messages (0 and up) are
  // ignored. Stray bytes between markers are harmless and common.
  if (level < 0 && cinfo->err->msg_code != JWRN_EXTRANEOUS_DATA) FailJpeg(cinfo);
}

void Progress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    err->code = kTooManyScans;
    err->text[0] = 0;
    std::longjmp(err->jump, 1);
  }
}

inline uint8_t Mul255(uint32_t a, uint32_t b) { return uint8_t((a * b + 127) / 255); }

}  // namespace

PictureStatus DecodeJpeg(const uint8_t* data, size_t size, Picture& out, bool globalBlock) {
  out.Reset();
  if (!data || size == 0) return Fail(PictureError::NotAPicture, "an empty file");
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  err.code = 0;
  err.text[0] = 0;
  jpeg_progress_mgr progress;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = FailJpeg;
  err.pub.emit_message = EmitMessage;
  progress.progress_monitor = Progress;
  // Only objects without destructors live in this frame: a jump back here
  // would skip them. The status is made only after the jump.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    out.Reset();
    return FromMessage(err);
  }
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (PictureStatus s = CheckSizeForBytes(cinfo.image_width, cinfo.image_height, size); !s.Ok()) {
    jpeg_destroy_decompress(&cinfo);
    return s;
  }
  // Four-channel files are CMYK (or YCCK, which the library turns into
  // CMYK); everything else comes out as BGRA with alpha 255.
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  const bool adobeInverted = cmyk && cinfo.saw_Adobe_marker;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&cinfo);
  if (!out.Allocate(int(cinfo.output_width), int(cinfo.output_height), globalBlock)) {
    jpeg_destroy_decompress(&cinfo);
    return Fail(PictureError::OutOfMemory);
  }
  JSAMPARRAY cmykRow =
      cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, cinfo.output_width * 4, 1)
           : nullptr;
  while (cinfo.output_scanline < cinfo.output_height) {
    // The file's first row is the picture's top row.
    uint32_t* dst = out.Row(int(cinfo.output_height - 1 - cinfo.output_scanline));
    JSAMPROW row = cmyk ? cmykRow[0] : reinterpret_cast<JSAMPROW>(dst);
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) FailJpeg(reinterpret_cast<j_common_ptr>(&cinfo));
    if (cmyk) {
      for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
        const uint8_t* p = row + 4 * x;
        // Files with the Adobe marker store the inks inverted.
        const uint32_t c = adobeInverted ? p[0] : 255u - p[0], m = adobeInverted ? p[1] : 255u - p[1];
        const uint32_t y = adobeInverted ? p[2] : 255u - p[2], k = adobeInverted ? p[3] : 255u - p[3];
        dst[x] = uint32_t(Mul255(y, k)) | (uint32_t(Mul255(m, k)) << 8) | (uint32_t(Mul255(c, k)) << 16) | 0xFF000000u;
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  out.opaque = true;
  return PictureStatus();
}

}  // namespace vokpic
