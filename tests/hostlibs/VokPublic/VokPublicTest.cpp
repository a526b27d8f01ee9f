#include "hostapi/VokPublicApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

#include "hostapi/VokMemBlock.h"
#include "hostapi/VokThreads.h"
#include "hostapi/VokRelatedFileObj.h"
#include "platform/MemoryFaults.h"
#include "tests/support/TempDir.h"

TEST(VokPublic, DoesFileExistMeansAFile) {
  TempDir dir;
  WriteFileText(dir.File("Sub2/UN.bmp"), "x");
  EXPECT_NE(VokPublicDoesFileExist(dir.WPath() + u"\\Sub2\\UN.bmp"), 0);
  EXPECT_EQ(VokPublicDoesFileExist(dir.WPath() + u"\\Sub2"), 0);
  EXPECT_EQ(VokPublicDoesFileExist(dir.WPath() + u"\\Sub2\\XX.bmp"), 0);
  EXPECT_EQ(VokPublicDoesFileExist(u""), 0);
}

TEST(VokPublic, ChangeFilePathPutsTheNameInTheNewFolder) {
  TempDir dir;
  const std::string folder = dir.Path();
  struct { const char* label; CString path, location, expected; } cases[] = {
      {"folder with separator", u"C:\\pics\\UN.bmp", u"D:\\out\\", u"D:\\out\\UN.bmp"},
      {"document in a folder", u"C:\\pics\\UN.bmp", u"D:\\out\\doc.xml", u"D:\\out\\UN.bmp"},
      {"existing folder", u"/pics/UN.bmp", CString::FromUtf8(folder), CString::FromUtf8(folder + "/UN.bmp")},
      {"unix folder", u"/a/b/flag.png", u"/c/d/", u"/c/d/flag.png"},
  };
  for (auto& c : cases) {
    CString p = c.path;
    VokPublicChangeFilePath(p, c.location);
    EXPECT_EQ(p, c.expected) << c.label;
  }
  CString empty;
  EXPECT_EQ(VokPublicChangeFilePath(empty, u"D:\\out\\"), 0);
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(VokPublic, ToUnicodeKeepsItsText) {
  LPCWSTR a = VokPublicToUnicode("CVokFlagObj");
  LPCWSTR b = VokPublicToUnicode("CVokFlagObj");
  EXPECT_EQ(CString(a), CString(u"CVokFlagObj"));
  EXPECT_EQ(a, b);  // the same text is kept once
}

TEST(VokPublic, RelatedFileRecordsThePath) {
  CVokObList list;
  CString path(u"C:\\pics\\UN.bmp");
  GUID doc{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(CVokRelatedFileObj::Add(&path, 0, 1, &list, doc), 1);
  ASSERT_EQ(list.GetCount(), 1);
  auto* rec = static_cast<CVokRelatedFileObj*>(list.GetHead());
  EXPECT_EQ(rec->m_strPath, path);
  EXPECT_EQ(rec->m_nKind, 0);
  EXPECT_EQ(rec->m_nUses, 1);
  EXPECT_TRUE(rec->m_DocumentId == doc);
  EXPECT_EQ(CVokRelatedFileObj::Add(&path, 0, 1, nullptr, doc), 0);
  afxtest::FailObjectAlloc(1);
  EXPECT_EQ(CVokRelatedFileObj::Add(&path, 0, 1, &list, doc), 0);
  afxtest::ResetAllocFaults();
  EXPECT_EQ(list.GetCount(), 1);
}

TEST(VokPublic, MemBlockSizesAndFailures) {
  auto before = afxtest::GetMemoryCounters().globalBlocksLive;
  {
    CVokMemBlock block;
    ASSERT_TRUE(block.Create(CSize(8, 4)));
    EXPECT_EQ(block.GetSize(), CSize(8, 4));
    EXPECT_EQ(VokColorToDword(block.GetAddress()[31]), 0u);
    EXPECT_FALSE(block.Create(CSize(0, 4)));
    EXPECT_EQ(block.GetAddress(), nullptr);
    afxtest::FailGlobalAlloc(1);
    EXPECT_FALSE(block.Create(CSize(8, 4)));
    afxtest::ResetAllocFaults();
    ASSERT_TRUE(block.Create(CSize(2, 2)));
  }
  EXPECT_EQ(afxtest::GetMemoryCounters().globalBlocksLive, before);
}

// Pixels as 0xAARRGGBB; expected values worked out from the integer rule by
// hand.
TEST(VokPublic, MixColorIsStraightAlphaOverInIntegers) {
  struct { const char* label; DWORD a, b, expected; } cases[] = {
      {"opaque a hides b", 0xFF102030, 0xFFA0B0C0, 0xFF102030},
      {"transparent a leaves b", 0x00FFFFFF, 0x80405060, 0x80405060},
      {"both transparent give 0", 0x00FFFFFF, 0x00ABCDEF, 0x00000000},
      {"half over opaque rounds to nearest", 0x80C80000, 0xFF640000, 0xFF960000},
      {"two partial alphas", 0x64FF000A, 0x3200FF14, 0x82C43B0C},
      {"opaque over transparent", 0xFF0A0B0C, 0x00FFFFFF, 0xFF0A0B0C},
  };
  for (auto& c : cases) {
    for (int mode : {1, 0, 7}) {
      DWORD got = VokColorToDword(VokPublicMixColor(VokColorFromDword(c.a), VokColorFromDword(c.b), mode));
      EXPECT_EQ(got, c.expected) << c.label << " mode " << mode;
    }
  }
}

// The row mixer against the per-pixel rule, for every pair of alphas in both
// orders: once with the top alpha changing from pixel to pixel (groups of
// four that mix opaque, transparent and partial pixels) and once with it
// changing every 256 pixels (long runs that are wholly opaque or
// transparent), then with such runs over pixels that are often transparent
// too, over a spread of colours, from an odd start and with an odd length so
// the row's ends are covered too.
TEST(VokPublic, MixRowGivesTheBytesOfMixColorForEveryPairOfAlphas) {
  const uint32_t colours[][2] = {{0x000000, 0xFFFFFF}, {0xFFFFFF, 0x000000}, {0x010203, 0xFEFDFC},
                                 {0x7F8081, 0x807F7E}, {0x123456, 0x89ABCD}, {0xFF00FF, 0x00FF00}};
  enum Layout { kPerPixel, kRuns, kRunsOverGaps, kGapsUnderRuns };
  for (Layout layout : {kPerPixel, kRuns, kRunsOverGaps, kGapsUnderRuns}) {
    for (const auto& colour : colours) {
      std::vector<tagCOLOR32> src(65536), dst(65536);
      for (uint32_t p = 0; p < 65536; ++p) {
        const uint32_t gap = p % 3 == 0 ? 0 : p & 255;
        const uint32_t as = layout == kPerPixel ? p & 255 : layout == kGapsUnderRuns ? gap : p >> 8;
        const uint32_t ad = layout == kPerPixel ? p >> 8 : layout == kRuns ? p & 255 : layout == kRunsOverGaps ? gap : p >> 8;
        src[p] = VokColorFromDword(as << 24 | ((colour[0] + p * 0x010307u) & 0xFFFFFF));
        dst[p] = VokColorFromDword(ad << 24 | ((colour[1] + p * 0x030101u) & 0xFFFFFF));
      }
      for (int order : {0, 1}) {
        std::vector<tagCOLOR32> mixed = dst;
        VokPublicMixRow(mixed.data() + 1, src.data() + 1, mixed.size() - 4, order, 1);
        for (size_t p = 0; p < mixed.size(); ++p) {
          tagCOLOR32 expected = dst[p];
          if (p >= 1 && p < mixed.size() - 3)
            expected = order == 0 ? VokPublicMixColor(src[p], dst[p], 1) : VokPublicMixColor(dst[p], src[p], 1);
          if (VokColorToDword(mixed[p]) != VokColorToDword(expected)) {
            ADD_FAILURE() << "layout " << layout << " order " << order << " pixel " << p << std::hex << ": src " << VokColorToDword(src[p])
                          << " dst " << VokColorToDword(dst[p]) << " gave " << VokColorToDword(mixed[p])
                          << " instead of " << VokColorToDword(expected);
            return;
          }
        }
      }
    }
  }
}

// What our hosts lend: VOK_THREADS when it is a number from 1 on, else the
// cores up to 8.
TEST(VokPublicThreads, DefaultFollowsVokThreads) {
  const int cores = int(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
  struct { const char* label; const char* value; int expected; } cases[] = {
      {"unset", nullptr, cores}, {"one turns them off", "1", 1}, {"a number", "3", 3},
      {"more than the cores", "12", 12}, {"zero", "0", cores}, {"not a number", "many", cores},
      {"trailing text", "4x", cores}, {"empty", "", cores}};
  for (auto& c : cases) {
    if (c.value) setenv("VOK_THREADS", c.value, 1);
    else unsetenv("VOK_THREADS");
    EXPECT_EQ(VokPublicDefaultThreads(), c.expected) << c.label;
  }
  unsetenv("VOK_THREADS");
}

// Every band runs exactly once, whatever the threads lent, and bands asked
// for from inside a band run on that band's thread.
TEST(VokPublicThreads, EveryBandRunsOnce) {
  struct Work {
    std::vector<std::atomic<int>> runs = std::vector<std::atomic<int>>(97);
    std::atomic<int> inner{0};
  };
  for (int lent : {1, 2, 8}) {
    VokPublicLendThreads(lent);
    EXPECT_EQ(VokPublicBandThreads(), lent);
    for (int round = 0; round < 3; ++round) {
      Work work;
      VokPublicRunBands(int(work.runs.size()), [](void* context, int band) {
        auto& w = *static_cast<Work*>(context);
        ++w.runs[size_t(band)];
        if (band == 5)
          VokPublicRunBands(4, [](void* c, int) { ++static_cast<Work*>(c)->inner; }, context);
      }, &work);
      for (size_t b = 0; b < work.runs.size(); ++b) EXPECT_EQ(work.runs[b].load(), 1) << "lent " << lent << " band " << b;
      EXPECT_EQ(work.inner.load(), 4) << "lent " << lent;
    }
  }
  VokPublicLendThreads(0);
  EXPECT_EQ(VokPublicBandThreads(), 1);
}

// The count of threads is asked for while bands run: from inside a band,
// and by another host thread sizing its own work. Neither waits for the
// bands (run in a child with an alarm, as a wait here would never end).
TEST(VokPublicThreads, CountIsAnsweredWhileBandsRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::alarm(10);
        VokPublicLendThreads(4);
        struct Seen {
          std::atomic<int> inBand{0};
          std::atomic<bool> otherAnswered{false};
        } seen;
        VokPublicRunBands(16, [](void* context, int band) {
          auto& s = *static_cast<Seen*>(context);
          if (VokPublicBandThreads() == 4) ++s.inBand;
          if (band == 0) {
            auto other = std::async(std::launch::async, [] { return VokPublicBandThreads(); });
            s.otherAnswered = other.wait_for(std::chrono::seconds(5)) == std::future_status::ready && other.get() == 4;
          }
        }, &seen);
        VokPublicLendThreads(0);
        std::_Exit(seen.inBand == 16 && seen.otherAnswered ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A band that throws ends the call with that exception on the calling
// thread, whichever thread ran it; the bands handed out before it have run,
// none runs twice, and the pool serves the next call.
TEST(VokPublicThreads, BandThatThrowsReachesTheCaller) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::alarm(10);
        VokPublicLendThreads(4);
        bool ok = true;
        for (int thrower : {0, 7, 63}) {
          struct Work {
            int thrower;
            std::vector<std::atomic<int>> runs = std::vector<std::atomic<int>>(64);
          } work{thrower};
          bool caught = false;
          try {
            VokPublicRunBands(64, [](void* context, int band) {
              auto& w = *static_cast<Work*>(context);
              ++w.runs[size_t(band)];
              if (band == w.thrower) throw std::runtime_error("band failed");
            }, &work);
          } catch (const std::runtime_error&) {
            caught = true;
          }
          ok = ok && caught;
          for (auto& r : work.runs) ok = ok && r.load() <= 1;
          std::atomic<int> after{0};
          VokPublicRunBands(64, [](void* c, int) { ++*static_cast<std::atomic<int>*>(c); }, &after);
          ok = ok && after == 64;
        }
        VokPublicLendThreads(0);
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
