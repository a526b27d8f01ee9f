// A host of its own, as an integrator writes one: built outside the
// project's tree against an installed prefix only, it loads the module,
// opens the configured flag library, paints a library flag into a frame and
// prints one pixel as AARRGGBB.
//
//   host FLAG X Y     (X, Y from the frame's top left)
#include <cstdio>
#include <cstdlib>

#include "flag/VokFlagObj.h"
#include "module/VokFlagExports.h"
#include "hostapi/VokMemBlock.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: host FLAG X Y\n");
    return 2;
  }
  const int width = 64, height = 48, x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  if (x < 0 || x >= width || y < 0 || y >= height) return 2;
  // The library comes from VokClient.ini, [DATA_PATH] Flag.
  if (!VokFlagOpen()) {
    std::fprintf(stderr, "host: the flag library cannot be opened\n");
    return 1;
  }
  int result = 0;
  {
    CVokFlagObj flag;
    flag.SrcMode = FLAG_SRC_LIBRARY;
    flag.SrcLibID = CString::FromUtf8(argv[1]);
    CVokMemBlock frame;
    if (!frame.Create(CSize(width, height)) || !flag.Draw(CRect(0, 0, width, height), MIXMODE_OVER, &frame, nullptr)) {
      std::fprintf(stderr, "host: flag %s could not be painted\n", argv[1]);
      result = 1;
    } else {
      // The frame's rows are bottom-up.
      const tagCOLOR32 p = frame.GetAddress()[(height - 1 - y) * width + x];
      std::printf("%02X%02X%02X%02X\n", p.a, p.r, p.g, p.b);
    }
  }
  VokFlagClose();
  return result;
}
