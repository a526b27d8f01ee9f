/*
 * Stores values, strings, counts and objects through CArchive, compares the exact bytes, then
 * reads those or handmade bytes back. Store returns the bytes that its callback wrote; LoadCause
 * runs its callback over given bytes and yields the cause of the archive exception, or -1 when
 * none was raised. The small classes below are the objects stored, and a static object registers
 * them before any test runs, because loading finds a class by the name in the bytes. Objects read
 * back belong to the test, which has to delete each distinct one once. The last two tests use
 * CFile directly, for write faults and failed opens.
 */
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include "tests/support/ArchiveBytes.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/FileFaults.h"
#include "platform/ObList.h"
#include "tests/support/TempDir.h"

namespace {

// A small serialisable class that stores one 16-bit value and counts live
// instances, so that tests see objects created and destroyed by the archive.
class CArPoint : public CObject {
  DECLARE_SERIAL(CArPoint)
public:
  CArPoint() { ++live; }
  explicit CArPoint(WORD v) : value(v) { ++live; }
  ~CArPoint() override { --live; }
  // Handles just the two payload bytes. The tag or class record before them comes from the
  // archive, which is why a stored CArPoint(0x11) ends in 11 00.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << value;
    else
      ar >> value;
  }
  WORD value = 0;
  // Tests compare this with a value taken beforehand, not with zero, since points on the stack
  // count too.
  static inline int live = 0;
};
// The 0 is the schema written into the class record. Loading needs the same number: a record for
// CArPoint with schema 1 raises badSchema.
IMPLEMENT_SERIAL(CArPoint, CObject, 0)

class CArOther : public CObject {
  DECLARE_SERIAL(CArOther)
};
// A schema other than 0 shows up in the stored record as 02 00. The class has no Serialize of its
// own and adds no payload, so the next tag follows its record or tag directly.
IMPLEMENT_SERIAL(CArOther, CObject, 2)

// Holds a child object of any class, so that objects can nest.
class CArBox : public CObject {
  DECLARE_SERIAL(CArBox)
public:
  // A box owns its child, so deleting the outermost box frees the whole chain.
  ~CArBox() override { delete child; }
  // Calls back into the archive for the child, so reading nested boxes recurses one level per box.
  // The depth limit test relies on this.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar.WriteObject(child);
    else
      child = ar.ReadObject(nullptr);
  }
  // Stays null in the innermost box, which is stored as the null tag 00 00.
  CObject* child = nullptr;
};
IMPLEMENT_SERIAL(CArBox, CObject, 0)

class CArPlain : public CObject {
  DECLARE_DYNCREATE(CArPlain)
};
// Registered by name but without a schema for storing, so a record naming it is found and still
// refused with badClass.
IMPLEMENT_DYNCREATE(CArPlain, CObject)

struct Registered {
  // Runs during static initialisation. A class left out here would raise badClass on loading, as
  // CNoSuchClass does below.
  Registered() {
    AfxClassInit(RUNTIME_CLASS(CArPlain));
    AfxClassInit(RUNTIME_CLASS(CArPoint));
    AfxClassInit(RUNTIME_CLASS(CArOther));
    AfxClassInit(RUNTIME_CLASS(CArBox));
  }
} registered;


Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Writes each UTF-16 unit low byte first, so a surrogate pair gives four bytes. No terminator is
// added.
Bytes Utf16(const CString& s) {
  Bytes out;
  for (int i = 0; i < s.GetLength(); ++i) {
    out.push_back(static_cast<BYTE>(s[i] & 0xFF));
    out.push_back(static_cast<BYTE>(s[i] >> 8));
  }
  return out;
}

// The letters cycle through A to Z, so text that is shifted or cut on the way back differs from
// the original. Zero gives an empty string.
CString Letters(int n) {
  CString s;
  for (int i = 0; i < n; ++i) s += static_cast<WCHAR>(u'A' + i % 26);
  return s;
}

// Builds the record for a class met for the first time: the tag FFFF, the schema, the name length,
// then the name without a terminator. Numbers are low byte first, so CArPoint with schema 0 gives
// FF FF 00 00 08 00 and eight letters.
Bytes ClassRecord(WORD schema, const std::string& name) {
  Bytes b{0xFF, 0xFF, BYTE(schema), BYTE(schema >> 8), BYTE(name.size()), BYTE(name.size() >> 8)};
  for (char ch : name) b.push_back(static_cast<BYTE>(ch));
  return b;
}
}  // namespace

TEST(Archive, ValuesAreLittleEndian) {
  Bytes b = Store([](CArchive& ar) {
    ar << WORD(0x1234) << BYTE(0xAB) << DWORD(0x89ABCDEF) << SHORT(-2) << ULONGLONG(0x0102030405060708ull);
  });
  // 2 + 1 + 4 + 2 + 8 = 17 bytes, with no padding and no type marks. The reader must therefore
  // extract the same types in the same order.
  EXPECT_EQ(b, (Bytes{0x34, 0x12, 0xAB, 0xEF, 0xCD, 0xAB, 0x89, 0xFE, 0xFF, 8, 7, 6, 5, 4, 3, 2, 1}));
  WORD w;
  BYTE by;
  DWORD dw;
  SHORT s;
  ULONGLONG q;
  EXPECT_EQ(LoadCause(b, [&](CArchive& ar) { ar >> w >> by >> dw >> s >> q; }), -1);
  EXPECT_EQ(w, 0x1234);
  EXPECT_EQ(by, 0xAB);
  EXPECT_EQ(dw, 0x89ABCDEFu);
  EXPECT_EQ(s, -2);
  EXPECT_EQ(q, 0x0102030405060708ull);
}

TEST(Archive, WrongDirectionAndEndOfFileRaiseTheirCauses) {
  TempDir dir;
  CFile f;
  ASSERT_TRUE(f.Open(dir.WFile("a.bin"), CFile::modeCreate | CFile::modeReadWrite));
  {
    CArchive loading(&f, CArchive::load);
    try {
      loading << WORD(1);
      FAIL() << "a write into a loading archive went through";
    } catch (CArchiveException* e) {
      EXPECT_EQ(e->m_cause, CArchiveException::readOnly);
      EXPECT_EQ(e->m_strFileName, dir.WFile("a.bin"));
      // The exception is thrown as a pointer, so the handler that ends it has to free it.
      e->Delete();
    }
  }
  {
    CArchive storing(&f, CArchive::store);
    WORD w;
    try {
      storing >> w;
      FAIL() << "a read from a storing archive went through";
    } catch (CArchiveException* e) {
      EXPECT_EQ(e->m_cause, CArchiveException::writeOnly);
      e->Delete();
    }
    // Nothing was stored, so the archive is abandoned instead of being closed normally.
    storing.Abort();
  }
  WORD w;
  // One byte is present where a WORD needs two. A partial value counts as the end of the file,
  // just like no bytes at all.
  EXPECT_EQ(LoadCause({0x01}, [&](CArchive& ar) { ar >> w; }), CArchiveException::endOfFile);
  EXPECT_EQ(LoadCause({}, [&](CArchive& ar) {
              BYTE b;
              ar >> b;
            }),
            CArchiveException::endOfFile);
}

TEST(Archive, BufferCrossesItsSizeBothWays) {
  // 5000 words do not fit one 4096-byte buffer in either direction.
  TempDir dir;
  {
    CFile f(dir.WFile("w.bin"), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&f, CArchive::store);
    for (int i = 0; i < 5000; ++i) ar << WORD(i);
    // The archive is closed before its file: 10000 bytes are two full buffers and 1808 bytes more,
    // and that rest must reach the file while it is still open.
    ar.Close();
    f.Close();
  }
  EXPECT_EQ(ReadFileBytes(dir.File("w.bin")).size(), 10000u);
  CFile f(dir.WFile("w.bin"), CFile::modeRead);
  CArchive ar(&f, CArchive::load);
  for (int i = 0; i < 5000; ++i) {
    WORD w;
    ar >> w;
    ASSERT_EQ(w, i);
  }
  BYTE extra;
  // Read reports the end through its count, where the extraction operators raise endOfFile.
  EXPECT_EQ(ar.Read(&extra, 1), 0u);
}

// FF FE FF marks 16-bit text, followed by a length in units. Lengths below FF take one byte; FF
// leads to a 16-bit length, and FFFF after that to a 32-bit one. So 300, which is 0x012C, is
// stored as FF 2C 01. FFFE has to use the long form because it would read as the marker.
TEST(Archive, StringPrefixes) {
  struct Case {
    const char* label;
    int length;
    Bytes prefix;
  };
  const Case cases[] = {
      {"empty", 0, {0xFF, 0xFE, 0xFF, 0x00}},
      {"31, the magic's length", 31, {0xFF, 0xFE, 0xFF, 0x1F}},
      {"254, the last one-byte count", 254, {0xFF, 0xFE, 0xFF, 0xFE}},
      {"255, the first 16-bit count", 255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
      {"300", 300, {0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}},
      {"FFFD, the last 16-bit count", 0xFFFD, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
      {"FFFE, the marker value", 0xFFFE, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {"FFFF", 0xFFFF, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CString text = Letters(c.length);
    Bytes b = Store([&](CArchive& ar) { ar << text; });
    EXPECT_EQ(b, Concat({c.prefix, Utf16(text)}));
    // Starts with text in it, so the empty row proves that loading replaces the old content.
    CString back(u"old");
    EXPECT_EQ(LoadCause(b, [&](CArchive& ar) { ar >> back; }), -1);
    EXPECT_EQ(back, text);
  }
}

TEST(Archive, NonAsciiTextKeepsItsCodeUnits) {
  // Nine units: two Chinese characters, a space, two surrogate pairs, a space and one accented
  // letter.
  const CString text(u"\u65D7\u5E1C \U0001F1E8\U0001F1F3 \u00E9");
  Bytes b = Store([&](CArchive& ar) { ar << text; });
  CString back;
  EXPECT_EQ(LoadCause(b, [&](CArchive& ar) { ar >> back; }), -1);
  EXPECT_EQ(back, text);
}

// Without the FF FE FF marker the length counts bytes, which are decoded with the code page named
// in VOK_CODEPAGE. The variable belongs to the whole process, so it is removed at the end.
TEST(Archive, OneByteStringsAreWidenedFromTheCodePage) {
  ::setenv("VOK_CODEPAGE", "CP1252", 1);
  struct Case {
    const char* label;
    Bytes bytes;
    CString text;
  };
  // The same escape as for wide text: FF, then 300 as 2C 01.
  Bytes longForm{0xFF, 0x2C, 0x01};
  longForm.insert(longForm.end(), 300, 'x');
  const Case cases[] = {
      {"ASCII", {0x05, 'H', 'e', 'l', 'l', 'o'}, u"Hello"},
      {"empty", {0x00}, u""},
      {"code page letters", {0x03, 0xE9, 0x80, 'A'}, u"\u00E9\u20ACA"},
      {"16-bit count", longForm, CString(u'x', 300)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CString back;
    EXPECT_EQ(LoadCause(c.bytes, [&](CArchive& ar) { ar >> back; }), -1);
    EXPECT_EQ(back, c.text);
  }
  ::setenv("VOK_CODEPAGE", "GBK", 1);
  CString chinese;
  // The length 4 counts bytes, and GBK uses two for each of these characters, so the result has
  // two.
  EXPECT_EQ(LoadCause({0x04, 0xC6, 0xEC, 0xD6, 0xC4}, [&](CArchive& ar) { ar >> chinese; }), -1);
  EXPECT_EQ(chinese, CString(u"\u65D7\u5E1C"));
  ::unsetenv("VOK_CODEPAGE");
}

TEST(Archive, StringsCutShortRaiseEndOfFile) {
  CString s;
  struct Case {
    const char* label;
    Bytes bytes;
  };
  // The first row declares three units, which is six bytes, and holds three bytes. The last row
  // climbs through each length form, 1 + 2 + 4 + 8 = 15 bytes, and has no characters left.
  const Case cases[] = {
      {"characters cut in the middle", {0xFF, 0xFE, 0xFF, 0x03, 'a', 0, 'b'}},
      {"one-byte characters missing", {0x04, 'a', 'b'}},
      {"prefix cut", {0xFF, 0xFE}},
      // Two gigabytes declared, four bytes present: refused without
      // allocating what was declared.
      {"huge declared length", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0, 'b', 0}},
      {"64-bit length", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(LoadCause(c.bytes, [&](CArchive& ar) { ar >> s; }), CArchiveException::endOfFile);
  }
}

// Counts below FFFF take 16 bits; FFFF leads to a 32-bit value, and FFFFFFFF there to a 64-bit
// one. A value equal to an escape must use the next form. Unlike a string length, FFFE is no
// marker here and stays short.
TEST(Archive, CountsUseTheirThreeForms) {
  struct Case {
    const char* label;
    DWORD_PTR count;
    Bytes bytes;
  };
  const Case cases[] = {
      {"small", 3, {0x03, 0x00}},
      {"FFFE", 0xFFFE, {0xFE, 0xFF}},
      {"FFFF", 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {"64-bit", 0x100000000ull, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteCount(c.count); }), c.bytes);
    DWORD_PTR back = 0;
    EXPECT_EQ(LoadCause(c.bytes, [&](CArchive& ar) { back = ar.ReadCount(); }), -1);
    EXPECT_EQ(back, c.count);
  }
}

TEST(Archive, ObjectFormTagsClassesAndObjectsInOneIndexSpace) {
  CArPoint a(0x11), b(0x22);
  CArOther c;
  // A tag with bit 0x8000 set names a known class and is followed by a new object's data; without
  // the bit it refers to an object already stored. So 01 80 22 00 is a new CArPoint with value
  // 0x22, and 02 00 is a again.
  Bytes bytes = Store([&](CArchive& ar) {
    ar << static_cast<CObject*>(&a) << static_cast<CObject*>(&b) << static_cast<CObject*>(&a);
    ar.WriteObject(nullptr);
    ar << static_cast<CObject*>(&c) << static_cast<CObject*>(&c) << static_cast<CObject*>(&b);
  });
  // Class CArPoint is 1, a 2, b 3; class CArOther 4, c 5.
  EXPECT_EQ(bytes, Concat({ClassRecord(0, "CArPoint"), {0x11, 0x00},  // a, new class
                           {0x01, 0x80, 0x22, 0x00},                   // b, class seen before
                           {0x02, 0x00},                               // a again
                           {0x00, 0x00},                               // null
                           ClassRecord(2, "CArOther"),                 // c
                           {0x05, 0x00}, {0x03, 0x00}}));

  // Already includes a and b, which are still alive on the stack.
  int before = CArPoint::live;
  std::vector<CObject*> got;
  EXPECT_EQ(LoadCause(bytes,
                      [&](CArchive& ar) {
                        for (int i = 0; i < 7; ++i) got.push_back(ar.ReadObject(nullptr));
                      }),
            -1);
  ASSERT_EQ(got.size(), 7u);
  // Seven reads create just two points, since repeated tags return the earlier pointer.
  EXPECT_EQ(CArPoint::live, before + 2);
  ASSERT_TRUE(got[0] && got[0]->IsKindOf(RUNTIME_CLASS(CArPoint)));
  EXPECT_EQ(static_cast<CArPoint*>(got[0])->value, 0x11);
  EXPECT_EQ(static_cast<CArPoint*>(got[1])->value, 0x22);
  EXPECT_EQ(got[2], got[0]);
  EXPECT_EQ(got[3], nullptr);
  EXPECT_EQ(got[4]->GetRuntimeClass(), RUNTIME_CLASS(CArOther));
  EXPECT_EQ(got[5], got[4]);
  EXPECT_EQ(got[6], got[1]);
  // The other entries are null or repeat these three pointers, so deleting them too would free
  // objects twice.
  delete got[0];
  delete got[1];
  delete got[4];
}

TEST(Archive, IndexesAbove7FFEUseTheLongTag) {
  // 0x7FFF objects of one class take indexes 2 to 0x8000; the next class
  // is 0x8001 and its object 0x8002, so both need the 32-bit form.
  std::vector<CArPoint*> points;
  for (int i = 0; i < 0x7FFF; ++i) points.push_back(new CArPoint(WORD(i)));
  CArOther o1, o2;
  Bytes bytes = Store([&](CArchive& ar) {
    for (CArPoint* p : points) ar.WriteObject(p);
    ar.WriteObject(&o1);
    ar.WriteObject(&o2);
    ar.WriteObject(&o1);
    ar.WriteObject(points.back());
  });
  // Three tags of six bytes each. Neither CArOther object has payload, so nothing else falls
  // within the last 18 bytes.
  Bytes tail(bytes.end() - 18, bytes.end());
  // 7FFF announces a 32-bit tag, in which the class bit moves up to 0x80000000. Class 0x8001 thus
  // becomes 0x80008001, stored as 01 80 00 80.
  EXPECT_EQ(tail, (Bytes{0xFF, 0x7F, 0x01, 0x80, 0x00, 0x80,    // o2: class 0x8001
                         0xFF, 0x7F, 0x02, 0x80, 0x00, 0x00,    // o1: object 0x8002
                         0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00}))  // the last point: 0x8000
      << "o1's own record precedes these bytes";
  std::vector<CObject*> got;
  EXPECT_EQ(LoadCause(bytes,
                      [&](CArchive& ar) {
                        for (int i = 0; i < 0x7FFF + 4; ++i) got.push_back(ar.ReadObject(nullptr));
                      }),
            -1);
  ASSERT_EQ(got.size(), size_t(0x7FFF + 4));
  EXPECT_EQ(got[0x7FFF + 2], got[0x7FFF]);
  EXPECT_EQ(got[0x7FFF + 3], got[0x7FFE]);
  EXPECT_EQ(got[0x7FFF + 1]->GetRuntimeClass(), RUNTIME_CLASS(CArOther));
  // Stops before the last two entries, which repeat o1 and the last point.
  for (int i = 0; i < 0x7FFF + 2; ++i) delete got[i];
  for (CArPoint* p : points) delete p;
}

TEST(Archive, BadObjectTagsRaiseTheirCauses) {
  // One valid object: its class takes index 1 and the object index 2. The rows that append 0x0001
  // or 0x8002 therefore use a known index for the wrong kind of thing.
  const Bytes point = Concat({ClassRecord(0, "CArPoint"), {0x07, 0x00}});
  struct Case {
    const char* label;
    Bytes bytes;
    const CRuntimeClass* wanted;
    int cause;
  };
  const Case cases[] = {
      {"unknown class", Concat({ClassRecord(0, "CNoSuchClass"), {0, 0}}), nullptr, CArchiveException::badClass},
      {"not serialisable", ClassRecord(0xFFFF, "CArPlain"), nullptr, CArchiveException::badClass},
      {"class name too long", ClassRecord(0, std::string(64, 'C')), nullptr, CArchiveException::badClass},
      {"class name cut", Bytes{0xFF, 0xFF, 0, 0, 8, 0, 'C', 'A'}, nullptr, CArchiveException::badClass},
      {"schema differs", Concat({ClassRecord(1, "CArPoint"), {0, 0}}), nullptr, CArchiveException::badSchema},
      {"object index unknown", Bytes{0x05, 0x00}, nullptr, CArchiveException::badIndex},
      {"class index unknown", Bytes{0x03, 0x80}, nullptr, CArchiveException::badIndex},
      {"object index names a class", Concat({point, {0x01, 0x00}}), nullptr, CArchiveException::badIndex},
      {"class index names an object", Concat({point, {0x02, 0x80}}), nullptr, CArchiveException::badIndex},
      {"other class than asked", point, RUNTIME_CLASS(CArOther), CArchiveException::badClass},
      {"tag cut", Bytes{0xFF}, nullptr, CArchiveException::endOfFile},
      {"object data cut", Concat({ClassRecord(0, "CArPoint"), {0x07}}), nullptr, CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    int before = CArPoint::live;
    std::vector<CObject*> got;
    EXPECT_EQ(LoadCause(c.bytes,
                        [&](CArchive& ar) {
                          // Only an exception ends this loop. Objects read before the bad tag stay
                          // in got and are deleted below.
                          for (;;) got.push_back(ar.ReadObject(c.wanted));
                        }),
              c.cause);
    for (CObject* o : got) delete o;
    // A half-read object is destroyed by the archive, not leaked.
    EXPECT_EQ(CArPoint::live, before);
  }
}

// ReadNewObject is for a caller that will own the result. The second tag, 02 00, refers to the
// point just read, and accepting it would give one object two owners.
TEST(Archive, OwnersRefuseObjectsReadBefore) {
  Bytes bytes = Concat({ClassRecord(0, "CArPoint"), {0x07, 0x00, 0x02, 0x00}});
  CObject* first = nullptr;
  EXPECT_EQ(LoadCause(bytes,
                      [&](CArchive& ar) {
                        first = ar.ReadNewObject(nullptr);
                        ar.ReadNewObject(nullptr);
                      }),
            CArchiveException::badIndex);
  EXPECT_NE(first, nullptr);
  delete first;
}

TEST(Archive, NestingDeeperThanTheLimitIsRefused) {
  // Each further box is the tag 0x8001 inside the data of the one before, and a null child ends
  // the chain. Depth 3 gives the record, 01 80, 01 80, 00 00.
  auto nested = [](int depth) {
    Bytes b = ClassRecord(0, "CArBox");
    for (int i = 1; i < depth; ++i) b.insert(b.end(), {0x01, 0x80});
    b.insert(b.end(), {0x00, 0x00});
    return b;
  };
  CObject* box = nullptr;
  // A depth of exactly the limit still loads.
  EXPECT_EQ(LoadCause(nested(CArchive::kMaxObjectDepth), [&](CArchive& ar) { box = ar.ReadObject(nullptr); }), -1);
  EXPECT_NE(box, nullptr);
  delete box;
  EXPECT_EQ(LoadCause(nested(100000), [&](CArchive& ar) { ar.ReadObject(nullptr); }), CArchiveException::badIndex);
}

TEST(Archive, ExtractionOperatorRequiresItsClass) {
  CArPoint p(9);
  Bytes bytes = Store([&](CArchive& ar) { ar << static_cast<CObject*>(&p); });
  CArPoint* back = nullptr;
  EXPECT_EQ(LoadCause(bytes, [&](CArchive& ar) { ar >> back; }), -1);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->value, 9);
  delete back;
  CArOther* other = nullptr;
  EXPECT_EQ(LoadCause(bytes, [&](CArchive& ar) { ar >> other; }), CArchiveException::badClass);
  // The exception comes before the assignment, so the pointer keeps its old value.
  EXPECT_EQ(other, nullptr);
}

TEST(Archive, ObListStoresCountThenObjects) {
  CArPoint a(1), b(2);
  CObList list;
  list.AddTail(&a);
  list.AddTail(&b);
  list.AddTail(&a);
  Bytes bytes = Store([&](CArchive& ar) { list.Serialize(ar); });
  // The two 02 00 differ in meaning: the first is the value of b, the second the index of a.
  EXPECT_EQ(bytes, Concat({{0x03, 0x00}, ClassRecord(0, "CArPoint"), {0x01, 0x00, 0x01, 0x80, 0x02, 0x00, 0x02, 0x00}}));
  CObList back;
  EXPECT_EQ(LoadCause(bytes, [&](CArchive& ar) { back.Serialize(ar); }), -1);
  ASSERT_EQ(back.GetCount(), 3);
  EXPECT_EQ(back.GetHead(), back.GetTail());
  EXPECT_EQ(static_cast<CArPoint*>(back.GetAt(back.FindIndex(1)))->value, 2);
  // Head and tail are one object, so it is deleted once. The list still holds its pointer, and
  // position 1 can be looked up afterwards.
  delete back.GetHead();
  delete back.GetAt(back.FindIndex(1));
}

TEST(File, WriteFaultSwitchFailsTheNextWrite) {
  TempDir dir;
  CFile f(dir.WFile("x.bin"), CFile::modeCreate | CFile::modeWrite);
  // Lets one write through and fails the one after it; the third succeeds again.
  afxtest::FailFileWrite(1, 1);
  f.Write("ab", 2);
  try {
    f.Write("cd", 2);
    FAIL() << "the switched write went through";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::diskFull);
    e->Delete();
  }
  f.Write("ef", 2);
  f.Close();
  // Clears the switch so that it can't reach writes in later tests.
  afxtest::ResetFileFaults();
  EXPECT_EQ(ReadFileBytes(dir.File("x.bin")), (Bytes{'a', 'b', 'e', 'f'}));
}

TEST(File, OpenReportsWhyItFailed) {
  TempDir dir;
  CFile f;
  CFileException e;
  // Given an exception object, Open fills it and returns FALSE. The constructor used below has no
  // return value and throws instead.
  EXPECT_FALSE(f.Open(dir.WFile("missing.bin"), CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  // A folder is not a file.
  EXPECT_FALSE(f.Open(dir.WPath(), CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::accessDenied);
  try {
    CFile g(dir.WFile("missing.bin"), CFile::modeRead);
    FAIL() << "opening a missing file succeeded";
  } catch (CFileException* x) {
    EXPECT_EQ(x->m_cause, CFileException::fileNotFound);
    x->Delete();
  }
}
