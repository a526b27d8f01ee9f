/*
 * Saves lists of icons as documents in a binary and an XML form and checks what comes back, in the
 * file and in the caller's list. The round trips go through VokDocumentSave and VokDocumentLoad,
 * with the form chosen from the path's ending. The failure tests then cut the bytes short, make an
 * XML node creation fail or lower the size limit. The fault and the limit are set through free
 * functions and belong to no document, so each test resets them before other saves run.
 */
#include "hostlibs/VokDocument/VokDocument.h"

#include <gtest/gtest.h>

#include <cstring>

#include "hostapi/VokIconObj.h"
#include "hostapi/VokXMLDOMDocObj.h"
#include "tests/support/TempDir.h"

namespace {
// The bytes count up from `fill`, wrapping at 256, so icons with different fills differ from their
// first byte. The icon is not freed here; callers hand it to a CVokObList.
CVokIconObj* Icon(int w, int h, BYTE fill) {
  auto* icon = new CVokIconObj;
  SIZE_T n = CVokIconObj::BitsSize(CSize(w, h));
  BYTE* bits = new BYTE[n];
  for (SIZE_T i = 0; i < n; ++i) bits[i] = BYTE(fill + i);
  icon->SetIcon(bits, CSize(w, h));
  return icon;
}
}  // namespace

TEST(VokDocument, BothFormsKeepEveryObjectInOrder) {
  TempDir dir;
  for (const char* name : {"doc.vfd", "doc.xml"}) {
    CVokObList objects;
    objects.AddTail(Icon(2, 2, 10));
    // An icon without bits stands between two filled ones, so a reader that loses its place after
    // an empty object is caught by the third.
    objects.AddTail(new CVokIconObj);
    objects.AddTail(Icon(1, 3, 200));
    CString path = dir.WFile(name), error;
    VokDocumentForm form = VokDocumentFormForPath(path);
    ASSERT_TRUE(VokDocumentSave(path, objects, form, error)) << error.ToUtf8();
    CVokObList back;
    // Starts as the opposite of the expected form, so a load that never writes it fails the
    // comparison below.
    VokDocumentForm read = form == VOKDOC_XML ? VOKDOC_BINARY : VOKDOC_XML;
    ASSERT_TRUE(VokDocumentLoad(path, back, &read, error)) << error.ToUtf8();
    EXPECT_EQ(read, form) << name;
    ASSERT_EQ(back.GetCount(), 3) << name;
    POSITION a = objects.GetHeadPosition(), b = back.GetHeadPosition();
    while (a && b) {
      auto* x = static_cast<CVokIconObj*>(objects.GetNext(a));
      auto* y = static_cast<CVokIconObj*>(back.GetNext(b));
      ASSERT_EQ(x->GetSize(), y->GetSize()) << name;
      // The empty icon has no bits to compare; its size was checked above.
      if (!x->IsEmpty()) {
        EXPECT_EQ(std::memcmp(x->GetBits(), y->GetBits(), CVokIconObj::BitsSize(x->GetSize())), 0) << name;
      }
    }
  }
}

// An element that cannot be made (memory runs out) ends the objects' XML
// where it stands; the document on disk must not be replaced by that part.
TEST(VokDocument, AnXMLSaveThatCouldNotBeBuiltLeavesTheFile) {
  TempDir dir;
  CVokObList objects;
  for (BYTE fill : {10, 20, 30}) objects.AddTail(Icon(2, 2, fill));
  CString path = dir.WFile("doc.xml"), error;
  ASSERT_TRUE(VokDocumentSave(path, objects, VOKDOC_XML, error)) << error.ToUtf8();
  const std::vector<unsigned char> before = ReadFileBytes(dir.File("doc.xml"));
  // The first creation is the document's root; then each object's elements.
  for (int skip : {0, 1, 2, 4}) {
    // The argument is the number of creations that still succeed: 0 fails the root itself, 2 fails
    // the third node.
    vokhosttest::FailXMLNodeCreation(skip);
    error.Empty();
    const BOOL saved = VokDocumentSave(path, objects, VOKDOC_XML, error);
    // Reset at once, so that a fault which was not used up cannot reach the next pass.
    vokhosttest::ResetXMLFaults();
    EXPECT_FALSE(saved) << "creation " << skip;
    EXPECT_FALSE(error.IsEmpty()) << "creation " << skip;
    EXPECT_EQ(ReadFileBytes(dir.File("doc.xml")), before) << "creation " << skip;
  }
}

TEST(VokDocument, AFailedLoadAddsNothingToTheCallersList) {
  TempDir dir;
  CVokObList objects;
  objects.AddTail(Icon(1, 1, 1));
  objects.AddTail(Icon(1, 1, 2));
  CString path = dir.WFile("doc.vfd"), error;
  ASSERT_TRUE(VokDocumentSave(path, objects, VOKDOC_BINARY, error));
  std::vector<unsigned char> bytes = ReadFileBytes(dir.File("doc.vfd"));
  bytes.pop_back();  // the second icon is cut short after the first was read
  CVokObList into;
  // One object is already in the list. A count still at 1 after the failed load shows that the
  // icon read before the cut was not handed over.
  into.AddTail(new CVokIconObj);
  EXPECT_FALSE(VokDocumentLoadBytes(bytes, path, into, nullptr, error));
  EXPECT_EQ(into.GetCount(), 1);
  // The bytes came from memory, so the path argument serves to name the document in the message.
  EXPECT_NE(error.Find(path), -1) << error.ToUtf8();
  EXPECT_FALSE(VokDocumentLoad(dir.WFile("missing.vfd"), into, nullptr, error));
  EXPECT_NE(error.Find(u"missing.vfd"), -1) << error.ToUtf8();
}

// The size a document may have holds for writing as for reading, so every
// document written reads back: one byte under its size, either form is
// refused before anything is written; at its size it is written and read.
TEST(VokDocument, ADocumentWrittenWithinTheLimitReadsBackAndOneOverIsRefused) {
  TempDir dir;
  CVokObList objects;
  for (BYTE fill : {1, 2, 3}) objects.AddTail(Icon(3, 2, fill));
  for (const char* name : {"doc.vfd", "doc.xml"}) {
    CString path = dir.WFile(name), error;
    VokDocumentForm form = VokDocumentFormForPath(path);
    ASSERT_TRUE(VokDocumentSave(path, objects, form, error)) << error.ToUtf8();
    const std::vector<unsigned char> saved = ReadFileBytes(dir.File(name));
    const ULONGLONG size = saved.size();

    vokhosttest::SetDocumentSizeLimit(size - 1);
    // A name not used before, so that a file found under it could only come from this refused
    // save.
    EXPECT_FALSE(VokDocumentSave(dir.WFile(std::string("over-") + name), objects, form, error)) << name;
    EXPECT_NE(error.Find(u"more than"), -1) << name << ": " << error.ToUtf8();
    EXPECT_FALSE(PathExists(dir.File(std::string("over-") + name))) << name;
    CVokObList refused;
    // The file at `path` was written before the limit was lowered and is one byte too long for it.
    EXPECT_FALSE(VokDocumentLoad(path, refused, nullptr, error)) << name << ": read what could not be written";

    vokhosttest::SetDocumentSizeLimit(size);
    EXPECT_TRUE(VokDocumentSave(dir.WFile(std::string("at-") + name), objects, form, error)) << name << ": " << error.ToUtf8();
    EXPECT_EQ(ReadFileBytes(dir.File(std::string("at-") + name)), saved) << name;
    CVokObList back;
    EXPECT_TRUE(VokDocumentLoad(dir.WFile(std::string("at-") + name), back, nullptr, error)) << name << ": " << error.ToUtf8();
    EXPECT_EQ(back.GetCount(), 3) << name;
    // Without this the XML pass would make its first save under the binary document's limit. Only
    // EXPECT checks stand between setting and resetting, so a failed check cannot skip the reset.
    vokhosttest::ResetDocumentSizeLimit();
  }
}
