// One frame through a flag plug-in instance with any frame size, rectangle
// (NaN, infinities and huge values included), mix, map, fit and wave speed,
// in place or not: never a crash or an access outside the frame, and every
// pixel outside the flag's rectangle keeps its value, alpha included.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "adapters/frei0r/FlagInstance.h"

namespace {

// A 5 x 3 picture file, 24-bit BMP, written once for the process.
const std::string& PicturePath() {
  static const std::string path = [] {
    std::string p = "/tmp/vokflag-fuzz-frei0r-" + std::to_string(getpid()) + ".bmp";
    const int w = 5, h = 3, stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> b(54 + size_t(stride) * h, 0);
    auto put32 = [&b](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, uint32_t(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) b[54 + size_t(y) * stride + x * 3 + c] = uint8_t(40 * x + 70 * y + 90 * c);
    if (FILE* f = std::fopen(p.c_str(), "wb")) {
      std::fwrite(b.data(), 1, b.size(), f);
      std::fclose(f);
    }
    std::atexit([] { std::remove(PicturePath().c_str()); });
    return p;
  }();
  return path;
}

// Mostly fractions within a few frames of the frame, sometimes special.
double Fraction(const uint8_t* d) {
  int16_t v;
  std::memcpy(&v, d, 2);
  switch (d[2] % 16) {
    case 0: return NAN;
    case 1: return INFINITY;
    case 2: return -INFINITY;
    case 3: return double(v) * 1e12;
    default: return double(v) / 8192.0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 16) return 0;
  const unsigned W = 1 + data[0] % 64, H = 1 + data[1] % 64;
  const uint8_t flags = data[2];
  const bool source = flags & 1, inPlace = flags & 2, wave = flags & 4;
  const char* const mixes[] = {"over", "under", "replace", "sideways"};
  vokfrei0r::FlagInstance inst(W, H, source);
  std::string picture = (flags & 8) ? PicturePath() : std::string("no-such-picture.bmp");
  const char* pictureText = picture.c_str();
  inst.SetParam(&pictureText, vokhostkit::kHostParamPicture);
  const char* mix = mixes[(flags >> 4) & 3];
  inst.SetParam(&mix, vokhostkit::kHostParamMix);
  double waveValue = wave ? 1.0 : 0.0;
  inst.SetParam(&waveValue, vokhostkit::kHostParamWave);
  // A moving wave at some instant, and either fit: the picture stays inside
  // its box either way.
  double speed = (flags & 0x40) ? 1.0 : 0.0;
  inst.SetParam(&speed, vokhostkit::kHostParamSpeed);
  const char* fit = (flags & 0x80) ? "stretch" : "contain";
  inst.SetParam(&fit, vokhostkit::kHostParamFit);
  for (int i = 0; i < 4; ++i) {
    double v = Fraction(data + 3 + 3 * i);
    inst.SetParam(&v, vokhostkit::kHostParamLeft + i);
  }
  data += 15;
  size -= 15;

  std::vector<uint32_t> in(size_t(W) * H);
  for (size_t i = 0; i < in.size(); ++i) in[i] = uint32_t(data[i % size]) * 0x01030507u + uint32_t(i);
  std::vector<uint32_t> out = inPlace ? in : std::vector<uint32_t>(in.size(), 0xA5A5A5A5u);
  inst.Update(double(data[0]) / 7.0, source ? nullptr : (inPlace ? out.data() : in.data()), out.data());

  const std::optional<vokhostkit::PixelBox> r = inst.Box();
  for (unsigned y = 0; y < H; ++y)
    for (unsigned x = 0; x < W; ++x) {
      bool inside = r && (long long)x >= r->left && (long long)x < r->left + r->width && (long long)y >= r->top &&
                    (long long)y < r->top + r->height;
      uint32_t before = source ? 0u : in[size_t(y) * W + x];
      if (!inside && out[size_t(y) * W + x] != before) std::abort();
    }
  return 0;
}
