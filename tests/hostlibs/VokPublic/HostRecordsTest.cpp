// The archive records of the host's list and icon, and the icon maker.
#include <gtest/gtest.h>

#include "tests/support/ArchiveBytes.h"

#include <functional>

#include "hostapi/VokIconObj.h"
#include "hostapi/VokObList.h"
#include "hostapi/VokPublicApi.h"
#include "platform/Archive.h"

namespace {

// The constructor and destructor keep a live count, so a test can tell whether loading left an
// object behind. Its record is the single value byte: the base class adds none, as the expected
// bytes in the list test show.
class CRecItem : public CVokObject {
  DECLARE_SERIAL(CRecItem)
public:
  CRecItem() { ++live; }
  ~CRecItem() override { --live; }
  void Serialize(CArchive& ar) override {
    CVokObject::Serialize(ar);
    if (ar.IsStoring())
      ar << value;
    else
      ar >> value;
  }
  BYTE value = 0;
  static inline int live = 0;
};
IMPLEMENT_SERIAL(CRecItem, CVokObject, 0)

// Serialisable, but not a host object: a host list must refuse it.
class CRecPlain : public CObject {
  DECLARE_SERIAL(CRecPlain)
};
IMPLEMENT_SERIAL(CRecPlain, CObject, 0)

struct Registered {
  // The constructor runs during static initialisation, before a test starts, because loading finds
  // a class by the name stored in the archive and so needs it registered first.
  Registered() {
    AfxClassInit(RUNTIME_CLASS(CRecItem));
    AfxClassInit(RUNTIME_CLASS(CRecPlain));
  }
} registered;


// The bytes that introduce a class with its first object, in little-endian words: the new-class
// tag 0xFFFF, schema 0 as given to IMPLEMENT_SERIAL, the name's length 8, then the name without a
// terminator.
Bytes ItemClass() {
  Bytes b{0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00};
  for (char c : std::string("CRecItem")) b.push_back(BYTE(c));
  return b;
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The picture buffer's pixel at (x, y) counted from the top.
void SetPixel(std::vector<DWORD>& px, int w, int h, int x, int y, DWORD c) { px[size_t(h - 1 - y) * w + x] = c; }
}  // namespace

TEST(HostRecords, IconStoresSizeThenPaddedRows) {
  CVokIconObj icon;
  // One row of two pixels takes 6 bytes and is padded to 8. The test hands the array over and does
  // not free it.
  BYTE* bits = new BYTE[8]{1, 2, 3, 4, 5, 6, 0, 0};
  icon.SetIcon(bits, CSize(2, 1));
  Bytes b = Store([&](CArchive& ar) { icon.Serialize(ar); });
  // After two zero bytes come the width 2 and height 1 as 4-byte little-endian numbers, then the
  // row with its padding.
  EXPECT_EQ(b, (Bytes{0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0}));
  CVokIconObj back;
  // LoadCause gives -1 when the load raises no archive exception.
  EXPECT_EQ(LoadCause(b, [&](CArchive& ar) { back.Serialize(ar); }), -1);
  EXPECT_EQ(back.GetSize(), CSize(2, 1));
  EXPECT_EQ(Bytes(back.GetBits(), back.GetBits() + 8), Bytes(bits, bits + 8));

  CVokIconObj empty;
  Bytes e = Store([&](CArchive& ar) { empty.Serialize(ar); });
  EXPECT_EQ(e, Bytes(10, 0));
  // The target still holds the 2 x 1 picture, so this also shows that loading an empty record
  // clears what was there.
  EXPECT_EQ(LoadCause(e, [&](CArchive& ar) { back.Serialize(ar); }), -1);
  EXPECT_TRUE(back.IsEmpty());
}

TEST(HostRecords, DamagedIconRecordsAreRefused) {
  struct Case {
    const char* label;
    Bytes bytes;
    int cause;
  };
  // Width 0xFFFFFFFF reads as -1. A zero height is refused beside width 4, although zero for both
  // is the valid empty icon. The cut record needs 8 picture bytes and has 3.
  const Case cases[] = {
      {"negative width", {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}, CArchiveException::genericException},
      {"zero height only", {0, 0, 4, 0, 0, 0, 0, 0, 0, 0}, CArchiveException::genericException},
      {"bits cut short", {0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3}, CArchiveException::endOfFile},
      // 2 billion squared bytes declared: refused at the end of the data.
      {"huge size", {0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2}, CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CVokIconObj icon;
    EXPECT_EQ(LoadCause(c.bytes, [&](CArchive& ar) { icon.Serialize(ar); }), c.cause);
  }
}

TEST(HostRecords, ListStoresCountThenObjectsHeadFirst) {
  CVokObList list;
  for (BYTE v : {7, 8}) {
    auto* item = new CRecItem;
    item->value = v;
    list.AddTail(item);
  }
  Bytes b = Store([&](CArchive& ar) { list.Serialize(ar); });
  // Only the first object carries the class description. The second refers back to it with the
  // word 0x8001: the high bit marks a class, and 1 is its index in the archive.
  EXPECT_EQ(b, (Bytes{2, 0} + ItemClass() + Bytes{7, 0x01, 0x80, 8}));
  CVokObList back;
  EXPECT_EQ(LoadCause(b, [&](CArchive& ar) { back.Serialize(ar); }), -1);
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_EQ(static_cast<CRecItem*>(back.GetHead())->value, 7);
  EXPECT_EQ(static_cast<CRecItem*>(back.GetTail())->value, 8);
}

TEST(HostRecords, ListReadsOnlyObjectsItCanOwn) {
  Bytes plain{0xFF, 0xFF, 0x00, 0x00, 0x09, 0x00};
  for (char c : std::string("CRecPlain")) plain.push_back(BYTE(c));
  struct Case {
    const char* label;
    Bytes bytes;
    int cause;
    INT_PTR count;
  };
  // A null element is a zero word, so the first case reads null, item, null and keeps one. In the
  // second, the class has index 1 and the item index 2; tag 2 names that item again, and owning it
  // twice would destroy it twice. In the last, the word 0xFFFF announces a 4-byte count,
  // 0x7FFFFFFF, and the item read before the data ends stays in the list.
  const Case cases[] = {
      {"null elements hold nothing", Bytes{3, 0, 0, 0} + ItemClass() + Bytes{5, 0, 0}, -1, 1},
      {"the same object twice", Bytes{2, 0} + ItemClass() + Bytes{5, 0x02, 0x00}, CArchiveException::badIndex, 1},
      {"not a host object", Bytes{1, 0} + plain, CArchiveException::badClass, 0},
      {"count beyond the data", Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F} + ItemClass() + Bytes{5}, CArchiveException::endOfFile, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The inner scope ends the list's life before the count is compared, so items kept by a failed
    // load are checked too.
    int before = CRecItem::live;
    {
      CVokObList list;
      EXPECT_EQ(LoadCause(c.bytes, [&](CArchive& ar) { list.Serialize(ar); }), c.cause);
      EXPECT_EQ(list.GetCount(), c.count);
    }
    EXPECT_EQ(CRecItem::live, before) << "everything read was destroyed with the list";
  }
}

TEST(MakeIcon, AveragesAreasIntoBottomUpBgrRows) {
  // 96 x 72: top half red, bottom half a black and white checkerboard.
  const int w = 96, h = 72;
  std::vector<DWORD> px(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      SetPixel(px, w, h, x, y, y < h / 2 ? 0xFFFF0000u : ((x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u));
  // Each icon pixel averages a 2 x 2 block. In the checkerboard that is two black and two white
  // pixels: 510 / 4 = 127.5, rounded to 128.
  BYTE* bits = VokPublicMakeIcon(px.data(), CSize(w, h), CRect(0, 0, w, h), CSize(48, 36), 24);
  ASSERT_NE(bits, nullptr);
  const size_t stride = 48 * 3;  // already a multiple of 4
  // Memory row 0 is the icon's bottom row: the checkerboard, averaged grey.
  EXPECT_EQ(Bytes(bits, bits + 3), (Bytes{128, 128, 128}));
  EXPECT_EQ(Bytes(bits + 35 * stride, bits + 35 * stride + 3), (Bytes{0, 0, 255}));
  // The 36 checkerboard rows fill icon rows 0 to 17. The colour change falls on a block edge, so
  // no row mixes red with grey.
  for (size_t row = 0; row < 36; ++row)
    for (size_t x = 0; x < 48; ++x) {
      const BYTE* p = bits + row * stride + 3 * x;
      Bytes want = row < 18 ? Bytes{128, 128, 128} : Bytes{0, 0, 255};
      ASSERT_EQ(Bytes(p, p + 3), want) << "row " << row << " x " << x;
    }
  // The caller owns the returned array and must release it with delete[].
  delete[] bits;
}

TEST(MakeIcon, UnevenRatiosWeighPartialPixels) {
  // Three pixels into two: each icon pixel covers one and a half.
  std::vector<DWORD> px{0x000000u, 0x5A5A5Au, 0xB4B4B4u};
  // The top byte of these pixels is zero, yet their colours count in full: the average takes no
  // account of alpha.
  BYTE* bits = VokPublicMakeIcon(px.data(), CSize(3, 1), CRect(0, 0, 3, 1), CSize(2, 1), 24);
  ASSERT_NE(bits, nullptr);
  // (0 + 90 / 2) / 1.5 = 30 and (90 / 2 + 180) / 1.5 = 150; then 2 bytes of padding.
  EXPECT_EQ(Bytes(bits, bits + 8), (Bytes{30, 30, 30, 150, 150, 150, 0, 0}));
  delete[] bits;
}

// Each call spoils one argument: no pixels, a depth of 32, a rectangle one pixel wider than the
// picture, a rectangle of no width, and an icon of no width.
TEST(MakeIcon, UnusableArgumentsGiveNull) {
  std::vector<DWORD> px(16, 0);
  EXPECT_EQ(VokPublicMakeIcon(nullptr, CSize(4, 4), CRect(0, 0, 4, 4), CSize(48, 36), 24), nullptr);
  EXPECT_EQ(VokPublicMakeIcon(px.data(), CSize(4, 4), CRect(0, 0, 4, 4), CSize(48, 36), 32), nullptr);
  EXPECT_EQ(VokPublicMakeIcon(px.data(), CSize(4, 4), CRect(0, 0, 5, 4), CSize(48, 36), 24), nullptr);
  EXPECT_EQ(VokPublicMakeIcon(px.data(), CSize(4, 4), CRect(2, 0, 2, 4), CSize(48, 36), 24), nullptr);
  EXPECT_EQ(VokPublicMakeIcon(px.data(), CSize(4, 4), CRect(0, 0, 4, 4), CSize(0, 36), 24), nullptr);
}
