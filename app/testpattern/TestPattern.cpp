// vokflag-testpattern OUT.png [W H]: writes a flag-like test picture (three
// bands, a disc near the top of the hoist, a border) whose orientation is
// plain to see, for the demo and for benchmarks that need a picture file.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: vokflag-testpattern OUT.png [WIDTH HEIGHT]\n");
    return 2;
  }
  const int w = argc == 4 ? std::atoi(argv[2]) : 600, h = argc == 4 ? std::atoi(argv[3]) : 400;
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    std::fprintf(stderr, "vokflag-testpattern: sizes from 1 to 16384\n");
    return 2;
  }
  std::vector<unsigned char> rgba(size_t(w) * h * 4);
  const unsigned char bands[3][3] = {{200, 16, 46}, {255, 255, 255}, {0, 56, 147}};
  const double cx = w * 0.2, cy = h * 0.25, radius = h * 0.15;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &rgba[(size_t(y) * w + x) * 4];
      const unsigned char* c = bands[std::min(2, y * 3 / h)];
      const double dx = x - cx, dy = y - cy;
      const bool disc = dx * dx + dy * dy <= radius * radius;
      const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      p[0] = border ? 0 : disc ? 255 : c[0];
      p[1] = border ? 0 : disc ? 204 : c[1];
      p[2] = border ? 0 : disc ? 0 : c[2];
      p[3] = 255;
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(w);
  image.height = png_uint_32(h);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, argv[1], 0, rgba.data(), 0, nullptr)) {
    std::fprintf(stderr, "vokflag-testpattern: cannot write %s: %s\n", argv[1], image.message);
    return 1;
  }
  return 0;
}
