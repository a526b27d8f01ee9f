// Damaged, truncated and hostile files: every one gives nothing, quickly,
// leaves the caller's rectangle and block alone, leaks no block and leaves
// the reason for hosts to report.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <optional>

#include "hostlibs/VokPicture/PictureStatus.h"
#include "hostapi/VokPicture.h"
#include "platform/GlobalMemory.h"
#include "platform/MemoryFaults.h"
#include "tests/hostlibs/VokPicture/PictureFiles.h"
#include "tests/support/TempDir.h"

namespace {

// Pixel rows in a bitmap are padded to a multiple of four bytes: at width 5 the 15 colour bytes
// become (15 + 3) / 4 * 4 = 16, so a 5 x 3 picture holds 48. A negative height marks a top-down
// file, and its absolute value gives the number of rows.
BmpLayout Plain24(int w, int h) {
  BmpLayout s;
  s.width = w;
  s.height = h;
  s.bitCount = 24;
  s.pixels.assign(size_t((w * 3 + 3) / 4 * 4) * size_t(h < 0 ? -h : h), 0x7F);
  return s;
}

// One row of four 8-bit pixels, which needs no padding. The number of colours is given apart from
// the pixels, so a test can use an index the palette lacks: with two colours, index 2 is the first
// one out of range.
BmpLayout Palette8(std::vector<uint8_t> pixels, uint32_t colours) {
  BmpLayout s;
  s.width = 4;
  s.height = 1;
  s.bitCount = 8;
  s.palette.assign(colours, 0x123456);
  s.colorsUsed = colours;
  s.pixels.assign(pixels.begin(), pixels.end());
  return s;
}

// Four pixels by two rows with two colours, so that a short run string can break one limit at a
// time: a run of 5 overruns the row, a third row lies past the top, and index 7 is outside the
// palette.
BmpLayout Rle8(Bytes runs) {
  BmpLayout s;
  s.width = 4;
  s.height = 2;
  s.bitCount = 8;
  s.compression = 1;
  s.palette = {0, 0xFFFFFF};
  s.colorsUsed = 2;
  s.pixels = std::move(runs);
  return s;
}

// Takes the file by value and returns the changed copy, so one good file serves many cases and
// calls can be nested. It writes four bytes even where the field has two: a patch of the bit count
// at 28 also covers the low half of the compression at 30. A case that needs both must therefore
// patch the compression last.
Bytes Patched(Bytes b, size_t at, uint32_t v) {
  Put32At(b, at, v);
  return b;
}
// The minimum matters because resize would otherwise lengthen a short file with zero bytes.
Bytes Truncated(Bytes b, size_t keep) {
  b.resize(std::min(keep, b.size()));
  return b;
}
// XOR with a nonzero value changes the byte whatever it held, and at() throws if the offset is
// outside the file. In a PNG the closing chunk takes 12 bytes and the checksum of the chunk before
// it 4, so the byte 20 from the end is data which that checksum covers.
Bytes Flipped(Bytes b, size_t at) {
  b.at(at) ^= 0x55;
  return b;
}
// PNG stores its numbers high byte first, unlike bitmaps: 40000 becomes 00 00 9C 40. Its width is
// at offset 16, after the 8-byte signature and the length and type of the header chunk, and its
// height at 20.
Bytes Be32At(Bytes b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + size_t(i)) = uint8_t(v >> (24 - 8 * i));
  return b;
}

// Offsets in a bitmap file: width 18, height 22, bit count 28, compression 30.
constexpr size_t kWidth = 18, kHeight = 22, kBits = 28, kCompression = 30, kPixelOffset = 10, kInfoSize = 14;

using vokpic::PictureError;
using E = PictureError;

// The code is the reason expected from loading and from scaling alike; the label names the case
// when a check fails.
struct Bad {
  const char* label;
  Bytes file;
  PictureError code;
};

// Starts from small valid files of each format and spoils them, so that the damage named in the
// label decides the result.
std::vector<Bad> BadFiles() {
  const Bytes bmp = MakeBmp(Plain24(5, 3));
  const std::vector<uint32_t> px(64, 0xFF336699);
  const Bytes png = MakePng(8, 8, px, PNG_FORMAT_BGRA);
  const Bytes jpeg = MakeJpeg(8, 8, px, 3);
  GifLayout g;
  g.screenW = g.width = 4;
  g.screenH = g.height = 2;
  g.palette = {0, 0xFFFFFF};
  g.indices = {0, 1, 1, 0, 1, 0, 0, 1};
  const Bytes gif = MakeGif(g);
  // A bitmap header claiming 60000 x 60000 pixels in a file of 60 bytes.
  Bytes huge = Patched(Patched(Truncated(bmp, 60), kWidth, 60000), kHeight, 60000);
  // A PNG header claiming 40000 x 40000 with nothing to back it.
  Bytes hugePng = Be32At(Be32At(png, 16, 40000), 20, 40000);
  // NotAPicture is for bytes that begin no known signature, and for an empty file; a file that
  // stops inside a signature counts as Truncated. The 5 x 3 bitmap ends in one byte of padding, so
  // cutting two bytes is the smallest cut that loses a byte of a pixel.
  return {
      {"empty", {}, E::NotAPicture},
      {"just the magic", {'B', 'M'}, E::Truncated},
      {"bitmap cut inside the header", Truncated(bmp, 30), E::Truncated},
      {"bitmap cut inside the last row (its padding may go)", Truncated(bmp, bmp.size() - 2), E::Truncated},
      {"bitmap declaring a huge picture", huge, E::TooLarge},
      {"bitmap of zero width", Patched(bmp, kWidth, 0), E::Damaged},
      {"bitmap of zero height", Patched(bmp, kHeight, 0), E::Damaged},
      {"bitmap of negative width", Patched(bmp, kWidth, uint32_t(-5)), E::Damaged},
      {"bitmap height of the most negative value", Patched(bmp, kHeight, 0x80000000u), E::TooLarge},
      {"bitmap side over the limit", Patched(bmp, kWidth, 70000), E::TooLarge},
      {"information header size not a known one", Patched(bmp, kInfoSize, 41), E::Unsupported},
      {"information header larger than the file", Patched(bmp, kInfoSize, 0x7FFFFFF0), E::Unsupported},
      {"bit count 7", Patched(bmp, kBits, 7), E::Unsupported},
      {"embedded JPEG compression", Patched(bmp, kCompression, 4), E::Unsupported},
      {"bitfields with 24 bits", Patched(bmp, kCompression, 3), E::Unsupported},
      {"pixels past the end of the file", Patched(bmp, kPixelOffset, uint32_t(bmp.size())), E::Truncated},
      {"pixel offset far out", Patched(bmp, kPixelOffset, 0xFFFFFFF0u), E::Truncated},
      {"palette index out of range", MakeBmp(Palette8({0, 1, 2, 1}, 2)), E::Damaged},
      {"RLE8 run past the end of a row", MakeBmp(Rle8({5, 1, 0, 1})), E::Damaged},
      {"RLE8 rows past the top", MakeBmp(Rle8({4, 1, 0, 0, 4, 1, 0, 0, 1, 1, 0, 1})), E::Damaged},
      {"RLE8 delta out of the picture", MakeBmp(Rle8({0, 2, 9, 0, 0, 1})), E::Damaged},
      {"RLE8 absolute run past the data", MakeBmp(Rle8({0, 4, 1, 1})), E::Truncated},
      {"RLE8 without an end mark", MakeBmp(Rle8({4, 1, 0, 0, 4, 1})), E::Truncated},
      {"RLE8 palette index out of range", MakeBmp(Rle8({1, 7, 0, 1})), E::Damaged},
      // The 32-bit patch clears the compression as well: 4-bit pixels
      // without the bytes for them.
      {"RLE8 with 4 bits per pixel", Patched(MakeBmp(Rle8({4, 1, 0, 1})), kBits, 4), E::Truncated},
      {"RLE8 pixels of 4 bits", Patched(Patched(MakeBmp(Rle8({4, 1, 0, 1})), kBits, 4), kCompression, 1), E::Damaged},
      {"PNG cut in half", Truncated(png, png.size() / 2), E::Truncated},
      {"PNG with a damaged chunk", Flipped(png, png.size() - 20), E::Damaged},
      {"PNG declaring a huge picture", hugePng, E::TooLarge},
      {"PNG without its header chunk", Truncated(png, 12), E::Truncated},
      {"JPEG cut in half", Truncated(jpeg, jpeg.size() / 2), E::Truncated},
      {"JPEG with garbage after its start", Bytes{0xFF, 0xD8, 0xFF, 0x00, 0x12, 0x34, 0x56}, E::Truncated},
      {"GIF cut after its screen", Truncated(gif, 13), E::Truncated},
      {"GIF cut inside the picture", Truncated(gif, gif.size() - 4), E::Truncated},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, E::NotAPicture},
      {"cut inside the PNG signature", Truncated(png, 5), E::Truncated},
      {"cut inside the GIF signature", Truncated(gif, 4), E::Truncated},
      {"GIF without a picture", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'}, E::Damaged},
  };
}

TEST(MalformedPictures, GiveNothingAndTouchNothing) {
  TempDir dir;
  for (const Bad& bad : BadFiles()) {
    SCOPED_TRACE(bad.label);
    WriteFileBytes(dir.File("bad.pic"), bad.file);
    // Read before both calls and compared after both, so a block left behind by loading or by
    // scaling shows up.
    const int64_t before = afxtest::GetMemoryCounters().globalBlocksLive;
    // An unusual value, so that even a rectangle reset to empty would be noticed.
    CRect rect(7, 7, 7, 7);
    EXPECT_EQ(nullptr, VokPictureLoadPicFile(dir.WFile("bad.pic"), rect));
    EXPECT_EQ(CRect(7, 7, 7, 7), rect);
    // Kept in a local because the reset and the scaling call below replace the recorded status.
    const std::optional<vokpic::PictureStatus> loaded = vokpic::LastPictureStatus();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(std::string(vokpic::PictureErrorText(bad.code)), vokpic::PictureErrorText(loaded->code))
        << loaded->Describe();
    std::vector<tagCOLOR32> block(12);
    // Without this reset the status left by loading would satisfy the checks below even if scaling
    // recorded none.
    vokpic::ResetLastPictureStatus();
    EXPECT_EQ(0, VokPictureZoomPicFile(dir.WFile("bad.pic"), block.data(), CSize(4, 3), MIXMODE_REPLACE));
    for (tagCOLOR32 c : block) EXPECT_EQ(0u, VokColorToDword(c));
    const std::optional<vokpic::PictureStatus> zoomed = vokpic::LastPictureStatus();
    ASSERT_TRUE(zoomed.has_value());
    EXPECT_EQ(loaded->code, zoomed->code) << "scaling gives the reason loading gives";
    EXPECT_EQ(before, afxtest::GetMemoryCounters().globalBlocksLive);
  }
}

// Small, complete files that declare a gigabyte of pixels (pictures/README.md
// says which and how they once loaded): refused before their pixels are
// allocated, and a picture just under the byte bound still loads.
TEST(MalformedPictures, AFewBytesBuyNoGigabyte) {
  const std::string folder = std::string(VOK_SOURCE_DIR) + "/tests/hostlibs/VokPicture/pictures/";
  for (const char* name : {"screen-16383.gif", "rle8-16383.bmp", "bilevel-16383.png"}) {
    SCOPED_TRACE(name);
    // The running total, not the live count: a block allocated and freed again before the refusal
    // would leave the live count unchanged.
    const int64_t before = afxtest::GetMemoryCounters().globalBlocksTotal;
    CRect rect(7, 7, 7, 7);
    DWORD* pixels = VokPictureLoadPicFile(CString::FromUtf8((folder + name).c_str()), rect);
    EXPECT_EQ(nullptr, pixels);
    // The caller owns a returned block, so it is released here even when the expectation above has
    // failed.
    if (pixels) GlobalFree(pixels);
    EXPECT_EQ(before, afxtest::GetMemoryCounters().globalBlocksTotal) << "nothing allocated for the pixels";
    ASSERT_TRUE(vokpic::LastPictureStatus().has_value());
    EXPECT_EQ(E::TooLarge, vokpic::LastPictureStatus()->code) << vokpic::LastPictureStatus()->Describe();
  }
  // A GIF screen of 4096 x 4097 pixels (over the free 2^24) holding one
  // pixel needs 16,388 bytes: a file one byte short is refused, and with
  // that byte (a comment) it loads.
  for (const bool enough : {false, true}) {
    SCOPED_TRACE(enough ? "enough bytes" : "one byte short");
    GifLayout g;
    g.screenW = 4096;
    // 4096 x 4097 is 16,781,312 pixels, one row of 4096 more than 2^24.
    g.screenH = 4097;
    g.width = g.height = 1;
    g.palette = {0, 0xFFFFFF};
    g.indices = {1};
    Bytes file = MakeGif(g);
    // One byte of file for every 1024 pixels of screen, rounded up.
    const size_t needed = (size_t(4096) * 4097 + 1023) / 1024;
    // Leaves room for the three fixed bytes of the comment; without it the unsigned subtractions
    // below could wrap round to a huge size.
    ASSERT_LT(file.size() + 3, needed);
    // A comment extension just before the trailer makes up the size.
    file.pop_back();
    // The last 1 keeps a place for the trailer, which is put back after the comment.
    const size_t body = needed - (enough ? 0 : 1) - file.size() - 1;
    size_t left = body - 3;  // introducer, label, terminator
    file.push_back(0x21);
    file.push_back(0xFE);
    // Each block costs a length byte and up to 255 bytes of text. With 257 bytes left, a full
    // block would leave 1, so it takes 254 and the next block fills the last 2 with a length and
    // one character.
    while (left) {
      size_t n = std::min<size_t>(left - 1, 255);
      if (left - (n + 1) == 1) --n;  // never leave a lone byte, which would end the blocks
      file.push_back(uint8_t(n));
      file.insert(file.end(), n, 'x');
      left -= n + 1;
    }
    file.push_back(0);
    file.push_back(';');
    ASSERT_EQ(needed - (enough ? 0 : 1), file.size());
    const Loaded loaded = LoadBytes(file);
    EXPECT_EQ(enough, loaded.ok);
    if (!enough) {
      ASSERT_TRUE(vokpic::LastPictureStatus().has_value());
      EXPECT_EQ(E::TooLarge, vokpic::LastPictureStatus()->code);
    }
  }
}

TEST(PictureService, AFailedAllocationGivesNothing) {
  TempDir dir;
  WriteFileBytes(dir.File("ok.bmp"), MakeBmp(Plain24(5, 3)));
  // Set only after the file is written, right before the call under test. The picture is valid, so
  // the allocation is the only thing that can fail.
  afxtest::FailGlobalAlloc(1);
  CRect rect(7, 7, 7, 7);
  EXPECT_EQ(nullptr, VokPictureLoadPicFile(dir.WFile("ok.bmp"), rect));
  // Comes before the ASSERT below, which leaves the test on failure and would otherwise carry the
  // fault into later tests.
  afxtest::ResetAllocFaults();
  EXPECT_EQ(CRect(7, 7, 7, 7), rect);
  ASSERT_TRUE(vokpic::LastPictureStatus().has_value());
  EXPECT_EQ(E::OutOfMemory, vokpic::LastPictureStatus()->code);
}

// Files that cannot be read at all, and how a status reads.
TEST(PictureService, SaysWhyAFileCannotBeRead) {
  TempDir dir;
  WriteFileBytes(dir.File("ok.bmp"), MakeBmp(Plain24(5, 3)));
  // A folder with a picture's name exists but has no bytes to read, so it must give Unreadable and
  // not NotFound.
  ASSERT_TRUE(std::filesystem::create_directory(dir.File("folder.bmp")));
  struct Row {
    const char* label;
    CString path;
    PictureError code;
  } const rows[] = {
      {"no such file", dir.WFile("none.bmp"), E::NotFound},
      {"in no such folder", dir.WFile("none/ok.bmp"), E::NotFound},
      {"no name at all", CString(), E::NotFound},
      {"a folder", dir.WFile("folder.bmp"), E::Unreadable},
      {"a picture", dir.WFile("ok.bmp"), E::Ok},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    // Probing and loading must agree on the reason for the same path.
    EXPECT_EQ(r.code, vokpic::ProbePictureFile(r.path).code);
    CRect rect;
    DWORD* pixels = VokPictureLoadPicFile(r.path, rect);
    EXPECT_EQ(r.code == E::Ok, pixels != nullptr);
    if (pixels) GlobalFree(pixels);
    // A successful load records a status too, with the code Ok.
    ASSERT_TRUE(vokpic::LastPictureStatus().has_value());
    EXPECT_EQ(r.code, vokpic::LastPictureStatus()->code);
  }
  // A reset forgets the last call, so that a host can tell a picture that
  // was never asked for from one that failed.
  vokpic::ResetLastPictureStatus();
  EXPECT_FALSE(vokpic::LastPictureStatus().has_value());
  // The reset has just cleared the record, so this answer comes from the path itself and not from
  // an earlier load.
  EXPECT_EQ(E::NotFound, vokpic::PictureStatusSinceReset(dir.WFile("none.bmp")).code);
  // A detail follows the text of the code in parentheses; without one, as below, the text stands
  // alone.
  EXPECT_EQ("truncated picture (the file ends inside its pixels)",
            vokpic::Fail(E::Truncated, "the file ends inside its pixels").Describe());
  EXPECT_EQ("picture file not found", vokpic::Fail(E::NotFound).Describe());
}

}  // namespace
