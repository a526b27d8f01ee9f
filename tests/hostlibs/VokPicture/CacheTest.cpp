// The cache of scaled pictures: used again only for the same file, size and
// contents; safe from several threads.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "hostlibs/VokPicture/PictureCache.h"
#include "hostapi/VokPicture.h"
#include "tests/hostlibs/VokPicture/PictureFiles.h"
#include "tests/support/TempDir.h"

namespace {

// A 2 x 2 bitmap of one colour (24 bits, so every colour has the same size).
Bytes Flat(uint32_t bgr) {
  BmpLayout s;
  s.width = 2;
  s.height = 2;
  for (int r = 0; r < 2; ++r) {
    for (int x = 0; x < 2; ++x)
      for (int k = 0; k < 3; ++k) s.pixels.push_back(uint8_t(bgr >> (8 * k)));
    s.pixels.push_back(0);
    s.pixels.push_back(0);
  }
  return MakeBmp(s);
}

uint32_t ZoomCorner(const CString& path, int w, int h) {
  std::vector<tagCOLOR32> block(size_t(w) * size_t(h));
  if (!VokPictureZoomPicFile(path, block.data(), CSize(w, h), MIXMODE_REPLACE)) return 0;
  return VokColorToDword(block.back());
}

class PictureCache : public ::testing::Test {
 protected:
  void SetUp() override { vokpic::CacheClearForTesting(); }
};

TEST_F(PictureCache, SameFileAndSizeIsScaledOnce) {
  TempDir dir;
  WriteFileBytes(dir.File("a.bmp"), Flat(0x336699));
  const uint64_t before = vokpic::ZoomDecodesForTesting();
  EXPECT_EQ(0xFF336699u, ZoomCorner(dir.WFile("a.bmp"), 5, 3));
  EXPECT_EQ(0xFF336699u, ZoomCorner(dir.WFile("a.bmp"), 5, 3));
  EXPECT_EQ(before + 1, vokpic::ZoomDecodesForTesting());
  // Another size is another picture.
  EXPECT_EQ(0xFF336699u, ZoomCorner(dir.WFile("a.bmp"), 3, 5));
  EXPECT_EQ(before + 2, vokpic::ZoomDecodesForTesting());
}

TEST_F(PictureCache, AChangedFileIsReadAgainEvenWithTheSameTimeAndSize) {
  TempDir dir;
  const std::string file = dir.File("a.bmp");
  WriteFileBytes(file, Flat(0x112233));
  EXPECT_EQ(0xFF112233u, ZoomCorner(dir.WFile("a.bmp"), 4, 4));
  struct stat st {};
  ASSERT_EQ(0, stat(file.c_str(), &st));
  // New colour, same size; then the old modification time put back, as a
  // rewrite within one tick of the file system's clock would leave it.
  WriteFileBytes(file, Flat(0x445566));
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(0, utimensat(AT_FDCWD, file.c_str(), times, 0));
  EXPECT_EQ(0xFF445566u, ZoomCorner(dir.WFile("a.bmp"), 4, 4));
  // A file that has gone is not drawn from the cache either.
  ASSERT_EQ(0, std::remove(file.c_str()));
  EXPECT_EQ(0u, ZoomCorner(dir.WFile("a.bmp"), 4, 4));
}

TEST_F(PictureCache, ManyThreadsGetTheirOwnPictures) {
  TempDir dir;
  const uint32_t colours[3] = {0x102030, 0x405060, 0x708090};
  for (int i = 0; i < 3; ++i) WriteFileBytes(dir.File(std::to_string(i) + ".bmp"), Flat(colours[i]));
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int n = 0; n < 60; ++n) {
        const int i = (n + t) % 3;
        // More sizes than the cache holds entries, so entries come and go.
        const int w = 1 + (n * 7 + t) % 20;
        if (ZoomCorner(dir.WFile(std::to_string(i) + ".bmp"), w, 3) != (0xFF000000u | colours[i])) ++wrong;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(0, wrong.load());
}

}  // namespace
