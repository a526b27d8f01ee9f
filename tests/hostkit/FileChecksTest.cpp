// What a host's repeated frame asks of the file system: once the picture is
// prepared and kept, a frame makes one identity check of the picture file
// and no other file call, counted at the platform's OS boundary.
#include <gtest/gtest.h>

#include <vector>

#include "hostkit/FlagHost.h"
#include "platform/OsFileCalls.h"
#include "tests/support/PngFile.h"
#include "tests/support/TempDir.h"

namespace {

using vokhostkit::FlagPainter;
using vokhostkit::FlagSettings;
using vokhostkit::HostFrame;
using vokhostkit::PixelBox;
using vokhostkit::PixelOrder;

// Paints one flag four times through one painter for each case of source, wave and fit, and reads
// the file-call counter around the last three paints only. The first paint does the preparing, so
// its calls are not counted.
TEST(FileChecks, ARepeatedFrameChecksThePictureFileOnce) {
  TempDir dir;
  BgraImage pic;
  pic.width = 12;
  pic.height = 8;
  // With i up to 95 the product outgrows 24 bits from i = 85 on. The carry lands in the alpha
  // byte, which is already 0xFF, so every pixel stays opaque.
  for (int i = 0; i < pic.width * pic.height; ++i) pic.pixels.push_back(0xFF000000u | uint32_t(i * 0x030507));
  const std::string path = dir.File("flag.png");
  ASSERT_TRUE(WritePng(path, pic));
  struct Case {
    const char* label;
    bool library, wave;
    double speed;
    PictureFit fit;
  } const cases[] = {
      {"flat, stretch", false, false, 0, PictureFit::Stretch},
      {"flat, contain", false, false, 0, PictureFit::Contain},
      {"still wave, contain", false, true, 0, PictureFit::Contain},
      {"moving wave, stretch", false, true, 1.0, PictureFit::Stretch},
      {"moving wave, contain", false, true, 0.5, PictureFit::Contain},
      {"library flag, moving wave", true, true, 1.0, PictureFit::Contain},
      {"library flag, flat", true, false, 0, PictureFit::Stretch},
  };
  const int w = 160, h = 90;
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(size_t(w) * h * 4, 0x40);
    HostFrame frame{bytes.data(), w, h, w * 4, PixelOrder::BGRA};
    FlagSettings s;
    if (!c.library) s.picture = path;
    s.wave = c.wave;
    s.speed = c.speed;
    s.fit = c.fit;
    FlagPainter painter;
    const PixelBox box{10, 5, 120, 70};
    ASSERT_TRUE(painter.Paint(s, box, 0.25, frame).painted) << c.label;
    for (int n = 1; n <= 3; ++n) {
      const unsigned long long before = afxtest::OsFileCalls();
      // The times are 0.35, 0.45 and 0.55 s, so a moving wave is asked for a new instant each time
      // and still may not go back to the file.
      ASSERT_TRUE(painter.Paint(s, box, 0.25 + 0.1 * n, frame).painted) << c.label;
      // The count is exact: zero would fail too, as the file's identity would then go unchecked.
      EXPECT_EQ(afxtest::OsFileCalls() - before, 1u) << c.label << ", frame " << n + 1;
    }
  }
}

}  // namespace
