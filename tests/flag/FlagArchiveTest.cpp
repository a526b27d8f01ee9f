/*
 * Checks the archive form of a flag object byte by byte and by round trip. Flags are stored into a
 * memory file through a storing archive, and the resulting bytes, sometimes altered or shortened
 * first, go back through a loading archive. The tests compare the fields that return, and watch
 * two side effects of loading through the host's test hooks: version conversions and picture
 * relocation requests. Those hooks keep state outside a single test, so the tests take differences
 * or switch recording off again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "flag/VokFlagObj.h"
#include "hostapi/VokModuleRC.h"
#include "hostapi/VokPublicApi.h"
#include "platform/Archive.h"

namespace {
std::vector<BYTE> StoreAsObject(const CVokFlagObj& flag) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar.WriteObject(&flag);
  // Closing flushes what the archive still buffers, so it has to come before the bytes are taken.
  ar.Close();
  return file.Bytes();
}

// The object read back through its runtime class; the archive's exceptions
// pass to the caller.
std::unique_ptr<CVokFlagObj> LoadObject(const std::vector<BYTE>& bytes) {
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load);
  CObject* o = ar.ReadObject(RUNTIME_CLASS(CVokFlagObj));
  return std::unique_ptr<CVokFlagObj>(static_cast<CVokFlagObj*>(o));
}

std::vector<BYTE> Concat(std::initializer_list<std::vector<BYTE>> parts) {
  std::vector<BYTE> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The new-class tag FFFF, a zero schema word, the name length 0x0B = 11 and the eleven letters: 17
// bytes, after which the object's own data begins.
const std::vector<BYTE> kClassHeader = {0xFF, 0xFF, 0x00, 0x00, 0x0B, 0x00, 'C', 'V', 'o', 'k', 'F', 'l', 'a', 'g', 'O', 'b', 'j'};
}  // namespace

TEST(FlagArchive, TheObjectFormIsTheClassThenVersionModesAndStrings) {
  CVokFlagObj flag;
  flag.SrcMode = 2;
  flag.SrcLibID = u"AB";
  flag.SrcPicFile = u"";
  flag.MapMode = 65537;  // only the low 16 bits are kept
  std::vector<BYTE> expected = Concat({kClassHeader,
                                       {0x00, 0x00},                                   // version
                                       {0x02, 0x00},                                   // SrcMode
                                       {0xFF, 0xFE, 0xFF, 0x02, 'A', 0x00, 'B', 0x00},  // SrcLibID
                                       {0xFF, 0xFE, 0xFF, 0x00},                       // SrcPicFile
                                       {0x01, 0x00}});                                 // MapMode
  EXPECT_EQ(StoreAsObject(flag), expected);
}

TEST(FlagArchive, ModesComeBackSignExtendedFromTheirLow16Bits) {
  struct Case {
    const char* label;
    int stored;
    int readBack;
  };
  // 65537 is 0x10001, so its low word reads back as 1.
  const Case cases[] = {{"most negative", -32768, -32768}, {"minus one", -1, -1}, {"zero", 0, 0},
                        {"largest", 32767, 32767},        {"65537 wraps", 65537, 1}};
  for (const Case& c : cases) {
    CVokFlagObj flag;
    flag.SrcMode = c.stored;
    flag.MapMode = c.stored;
    flag.SrcLibID = u"\u4e2d\u56fd";
    flag.SrcPicFile = u"pic.png";
    auto back = LoadObject(StoreAsObject(flag));
    ASSERT_TRUE(back) << c.label;
    EXPECT_EQ(back->SrcMode, c.readBack) << c.label;
    EXPECT_EQ(back->MapMode, c.readBack) << c.label;
    EXPECT_EQ(back->SrcLibID, flag.SrcLibID) << c.label;
    EXPECT_EQ(back->SrcPicFile, flag.SrcPicFile) << c.label;
    // For 65537 the original keeps its full value while the copy holds 1, so the two are not
    // expected to compare equal.
    if (c.stored == c.readBack) {
      EXPECT_EQ(back->Compare(&flag), 1) << c.label;
    }
  }
}

TEST(FlagArchive, AnyStoredVersionIsReadTheSameWayAndReportedForConversion) {
  CVokFlagObj flag;
  flag.SrcMode = 2;
  flag.SrcPicFile = u"a.png";
  flag.MapMode = 1;
  std::vector<BYTE> bytes = StoreAsObject(flag);
  // Words are stored low byte first, so changing byte 17 alone makes the version 5.
  bytes[kClassHeader.size()] = 5;  // the version word
  int before = vokhosttest::VersionConvertCalls();
  auto back = LoadObject(bytes);
  EXPECT_EQ(vokhosttest::VersionConvertCalls(), before + 1);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Compare(&flag), 1);
}

TEST(FlagArchive, ANonEmptyPictureFileIsOfferedForRelocationWhateverTheMode) {
  vokhosttest::RecordRelocateRequests(true);
  CVokFlagObj library;  // SrcMode 1
  library.SrcPicFile = u"left.png";
  CVokFlagObj none;
  none.SrcMode = 0;
  LoadObject(StoreAsObject(library));
  LoadObject(StoreAsObject(none));
  auto asked = vokhosttest::TakeRelocateRequests();
  // Recording ends before the assertions, since a failing ASSERT returns at once and would leave
  // it on for later tests.
  vokhosttest::RecordRelocateRequests(false);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], CString(u"left.png"));
}

TEST(FlagArchive, ACutRecordRaisesEndOfFile) {
  CVokFlagObj flag;
  std::vector<BYTE> bytes = StoreAsObject(flag);
  // The cuts fall inside the version word, inside the first string's prefix (2 version bytes, 2
  // mode bytes, 1 more) and inside the final MapMode word.
  for (size_t keep : {kClassHeader.size() + 1, kClassHeader.size() + 5, bytes.size() - 1}) {
    std::vector<BYTE> cut(bytes.begin(), bytes.begin() + keep);
    // Stays -1 if nothing is thrown, which fails the check below.
    int cause = -1;
    try {
      LoadObject(cut);
    } catch (CArchiveException* e) {
      cause = e->m_cause;
      // The exception is caught by pointer, so the handler must release it.
      e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::endOfFile) << "cut after " << keep << " bytes";
  }
}
