// Feeds arbitrary bytes to the picture decoders as a file: loading it whole
// and scaling it into a small block. Neither may crash, read out of bounds or
// leak; a picture that loads must also scale, and both calls must give the
// same reason.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "hostlibs/VokPicture/PictureImage.h"
#include "hostlibs/VokPicture/PictureStatus.h"
#include "hostapi/VokPicture.h"
#include "platform/GlobalMemory.h"

namespace {

volatile uint32_t g_sink;

std::string& FuzzFile() {
  static std::string path = [] {
    std::string name = (std::filesystem::temp_directory_path() / "fuzz_picture_XXXXXX").string();
    const int fd = mkstemp(name.data());
    if (fd < 0) std::abort();
    close(fd);
    // Declared sizes up to 4 million pixels are decoded for real; bigger ones
    // are refused the same way as pictures over the product's own bound.
    vokpic::SetPixelLimitForTesting(int64_t(1) << 22);
    return name;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = FuzzFile();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  const CString wpath = CString::FromUtf8(path);

  CRect rect(0, 0, 0, 0);
  vokpic::ResetLastPictureStatus();
  DWORD* pixels = VokPictureLoadPicFile(wpath, rect);
  const std::optional<vokpic::PictureStatus> loaded = vokpic::LastPictureStatus();
  if (!loaded || loaded->Ok() != (pixels != nullptr)) std::abort();
  if (pixels) {
    // Touch every pixel, so that a short block shows as an overflow.
    uint32_t sum = 0;
    const size_t n = size_t(rect.Width()) * size_t(rect.Height());
    for (size_t i = 0; i < n; ++i) sum += pixels[i];
    g_sink = sum;
    if (GlobalSize(pixels) != n * 4) std::abort();
    GlobalFree(pixels);
  }
  tagCOLOR32 block[7 * 5] = {};
  const int drawn = VokPictureZoomPicFile(wpath, block, CSize(7, 5), MIXMODE_REPLACE);
  if ((drawn != 0) != (pixels != nullptr)) std::abort();
  const std::optional<vokpic::PictureStatus> zoomed = vokpic::LastPictureStatus();
  if (!zoomed || zoomed->code != loaded->code) std::abort();
  return 0;
}
