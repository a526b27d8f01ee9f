/*
 * Checks the XML document wrapper mainly by round trip: a typed record goes into a node attribute,
 * the document gives its text, a second document loads that text, and a record of the same type
 * code is filled from it. Other tests feed hand-written XML, or make calls that have to be
 * refused, and look at what is left behind in the tree, the record or the list. Records filled by
 * a successful read hold their own memory, so the tests clear them before reuse or at the end.
 * Node creation, list serialization and the size limit are tested through the same document calls.
 */
#include "hostapi/VokXMLDOMDocObj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hostapi/VokIconObj.h"
#include "hostapi/VokObList.h"
#include "platform/Exceptions.h"
#include "platform/GlobalMemory.h"
#include "tests/support/XMLTestSupport.h"

namespace {
// Every test must give back every node handle it obtained.
using XMLDocTest = XMLNodeCountingTest;

SVokXMLDataType Text(const char16_t* s) { return VokXMLTextRecord(s); }
SVokXMLDataType Short(SHORT v) { return VokXMLShortRecord(v); }

// A loading document parsed from the text; fails the test when it is not XML.
void Load(CVokXMLDOMDocObj& doc, const std::string& xml) {
  // ASSERT_TRUE leaves only this helper, not the calling test, so after a failed load the caller
  // still runs on with the document.
  CString error;
  ASSERT_TRUE(doc.LoadXML(xml, error)) << error.ToUtf8();
}

// The attribute "a" of the root element <r>, read with the type code.
long ReadRootAttribute(CVokXMLDOMDocObj& doc, SVokXMLDataType& rec) {
  IXMLDOMNodePtr root = doc.GetFirstNameMatchChildNode(doc.GetDocumentNode(), u"r");
  // The type code already set in rec decides how the attribute's text is parsed. If there is no
  // <r>, the lookup hands an empty node on to this call.
  return doc.GetNodeAttribute(root, u"a", rec);
}
}  // namespace

TEST_F(XMLDocTest, TypedValuesAreSpelledWithoutTheLocaleAndReadBack) {
  struct Case {
    const char* label;
    SVokXMLDataType rec;
    const char* spelled;
  };
  SVokXMLDataType word(VOKXML_TYPE_WORD);
  // The top of the unsigned range: the same 16 bits taken as a SHORT would be spelled -1, so this
  // row fails if the type code is ignored.
  word.value.wWord = 65535;
  // Only what would break a double-quoted attribute is escaped: in a<b>&"c' the '<', '&' and '"'
  // become references, while '>' and the apostrophe stay as they are. Other characters go out as
  // UTF-8, so U+4E2D gives the bytes E4 B8 AD.
  const Case cases[] = {
      {"short min", Short(-32768), "-32768"},
      {"short -1", Short(-1), "-1"},
      {"short max", Short(32767), "32767"},
      {"word max", word, "65535"},
      {"text with markup", Text(u"a<b>&\"c'"), "a&lt;b>&amp;&quot;c'"},
      {"text non-ASCII", Text(u"\u4e2d\u56fd"), "\xe4\xb8\xad\xe5\x9b\xbd"},
  };
  for (const Case& c : cases) {
    CVokXMLDOMDocObj doc;
    IXMLDOMNodePtr root = doc.CreateDOMNode(doc.GetDocumentNode(), u"r", 1);
    ASSERT_EQ(doc.SetNodeAttribute(root, u"a", c.rec), VOKXML_OK) << c.label;
    root.Release();
    std::string xml = doc.GetXML();
    // Both quotes are part of the search, so a longer spelling such as "-10" cannot pass for "-1".
    EXPECT_NE(xml.find(std::string("a=\"") + c.spelled + "\""), std::string::npos) << c.label << ": " << xml;

    CVokXMLDOMDocObj back(FALSE);
    Load(back, xml);
    // Only the type code is taken over from the case; the value has to come from the text.
    SVokXMLDataType rec(c.rec.nDataType);
    ASSERT_EQ(ReadRootAttribute(back, rec), VOKXML_OK) << c.label;
    if (c.rec.nDataType == VOKXML_TYPE_TEXT) {
      EXPECT_EQ(CString(rec.value.pszText), CString(c.rec.value.pszText)) << c.label;
    } else {
      // Compares the whole 16-byte value, not just the two bytes of the number, so a read must
      // also leave the unused bytes as the written record has them.
      EXPECT_EQ(std::memcmp(rec.value.raw, c.rec.value.raw, 16), 0) << c.label;
    }
    rec.Clear();
  }
}

TEST_F(XMLDocTest, WhiteSpaceInTextSurvivesTheRoundTrip) {
  // Attribute parsing folds literal tabs and line breaks into spaces, so the
  // writer has to escape them.
  const char16_t text[] = u"tab\tline\nreturn\r  end";
  CVokXMLDOMDocObj doc;
  IXMLDOMNodePtr root = doc.CreateDOMNode(doc.GetDocumentNode(), u"r", 1);
  doc.SetNodeAttribute(root, u"a", Text(text));
  root.Release();
  CVokXMLDOMDocObj back;
  Load(back, doc.GetXML());
  SVokXMLDataType rec(VOKXML_TYPE_TEXT);
  ASSERT_EQ(ReadRootAttribute(back, rec), VOKXML_OK);
  // Written raw, this text would come back as "tab line return" with three spaces before "end":
  // one made from the carriage return and the two that were there.
  EXPECT_EQ(CString(rec.value.pszText), CString(text));
  rec.Clear();
}

TEST_F(XMLDocTest, BinaryValuesTravelAsBase64InANewGlobalBlock) {
  // Lengths 0 to 4 cover both paddings and none.
  const unsigned char bytes[] = {0x00, 0xFF, 0x10, 0x80};
  // Traced for three bytes: 00 FF 10 splits into the six-bit groups 0, 15, 60, 16, which spell
  // "AP8Q". A fourth byte 80 adds the groups 32 and 0, "gA", and two padding signs.
  const char* spelled[] = {"", "AA==", "AP8=", "AP8Q", "AP8QgA=="};
  for (DWORD n = 0; n <= 4; ++n) {
    SVokXMLDataType rec(VOKXML_TYPE_BINARY);
    // A length of zero goes without any block: it has to be written as an empty attribute and read
    // back as a valid value of no bytes, whereas empty text is a bad value for a SHORT.
    if (n) {
      rec.value.binary.hData = GlobalAlloc(GMEM_FIXED, n);
      std::memcpy(GlobalLock(rec.value.binary.hData), bytes, n);
    }
    rec.value.binary.nBytes = n;
    CVokXMLDOMDocObj doc;
    IXMLDOMNodePtr root = doc.CreateDOMNode(doc.GetDocumentNode(), u"r", 1);
    ASSERT_EQ(doc.SetNodeAttribute(root, u"a", rec), VOKXML_OK);
    root.Release();
    // The record is emptied before the text is asked for, so the document cannot depend on the
    // record's block after SetNodeAttribute returns.
    rec.Clear();
    EXPECT_NE(doc.GetXML().find(std::string("a=\"") + spelled[n] + "\""), std::string::npos) << n;

    CVokXMLDOMDocObj back;
    Load(back, doc.GetXML());
    SVokXMLDataType got(VOKXML_TYPE_BINARY);
    ASSERT_EQ(ReadRootAttribute(back, got), VOKXML_OK) << n;
    ASSERT_EQ(got.value.binary.nBytes, n);
    if (n) {
      EXPECT_EQ(std::memcmp(GlobalLock(got.value.binary.hData), bytes, n), 0) << n;
    }
    got.Clear();
  }
}

TEST_F(XMLDocTest, TextThatSpellsNoValueLeavesTheRecordAlone) {
  struct Case {
    const char* label;
    int type;
    const char* text;
    long expected;
  };
  // The number rows sit one step outside the range (32768, 65536, -1) or hold characters a lenient
  // parser would skip. "AB==" has the right length and alphabet, but B is 000001 and its last four
  // bits belong to no byte; the one spelling of that byte is "AA==".
  const Case cases[] = {
      {"short with trailing letters", VOKXML_TYPE_SHORT, "12x", VOKXML_BAD_VALUE},
      {"short with leading space", VOKXML_TYPE_SHORT, " 5", VOKXML_BAD_VALUE},
      {"short out of range", VOKXML_TYPE_SHORT, "32768", VOKXML_BAD_VALUE},
      {"short empty", VOKXML_TYPE_SHORT, "", VOKXML_BAD_VALUE},
      {"short in another locale's spelling", VOKXML_TYPE_SHORT, "1,000", VOKXML_BAD_VALUE},
      {"word negative", VOKXML_TYPE_WORD, "-1", VOKXML_BAD_VALUE},
      {"word out of range", VOKXML_TYPE_WORD, "65536", VOKXML_BAD_VALUE},
      {"base64 wrong length", VOKXML_TYPE_BINARY, "AAA", VOKXML_BAD_VALUE},
      {"base64 wrong alphabet", VOKXML_TYPE_BINARY, "AA*A", VOKXML_BAD_VALUE},
      {"base64 padding in the middle", VOKXML_TYPE_BINARY, "AA==AAAA", VOKXML_BAD_VALUE},
      {"base64 stray padding bits", VOKXML_TYPE_BINARY, "AB==", VOKXML_BAD_VALUE},
  };
  for (const Case& c : cases) {
    CVokXMLDOMDocObj doc;
    Load(doc, std::string("<r a=\"") + c.text + "\"/>");
    SVokXMLDataType rec(c.type);
    // A pattern that is neither zero nor a likely result shows any write to the value. The record
    // must not be cleared afterwards, since its pointer or handle is now garbage.
    std::memset(rec.value.raw, 0x5A, 16);
    EXPECT_EQ(ReadRootAttribute(doc, rec), c.expected) << c.label;
    EXPECT_EQ(rec.nDataType, c.type) << c.label;
    for (BYTE b : rec.value.raw) ASSERT_EQ(b, 0x5A) << c.label;
  }
  // A missing attribute says so and also leaves the record as it was.
  CVokXMLDOMDocObj doc;
  Load(doc, "<r/>");
  SVokXMLDataType rec(VOKXML_TYPE_TEXT);
  EXPECT_EQ(ReadRootAttribute(doc, rec), VOKXML_MISSING);
  EXPECT_EQ(rec.value.pszText, nullptr);
}

TEST_F(XMLDocTest, NodesAreFoundByExactNameAmongDirectChildrenOnly) {
  CVokXMLDOMDocObj doc;
  // Two decoys stand before the right node: one deeper in the tree, one differing only in case. A
  // search of all descendants would find "deep", one that ignores case "upper".
  Load(doc, "<r><x><a n=\"deep\"/></x><A n=\"upper\"/><a n=\"first\"/><a n=\"second\"/></r>");
  IXMLDOMNodePtr root = doc.GetFirstNameMatchChildNode(doc.GetDocumentNode(), u"r");
  IXMLDOMNodePtr a = doc.GetFirstNameMatchChildNode(root, u"a");
  ASSERT_TRUE(a);
  SVokXMLDataType rec(VOKXML_TYPE_TEXT);
  doc.GetNodeAttribute(a, u"n", rec);
  EXPECT_EQ(CString(rec.value.pszText), CString(u"first"));
  rec.Clear();
  IXMLDOMNodePtr next = doc.GetNextNameMatchSiblingNode(a, u"a");
  // Clear also resets the type code to empty, so it has to be set again before the record can be
  // used for another read.
  rec.nDataType = VOKXML_TYPE_TEXT;
  doc.GetNodeAttribute(next, u"n", rec);
  EXPECT_EQ(CString(rec.value.pszText), CString(u"second"));
  rec.Clear();
  EXPECT_FALSE(doc.GetNextNameMatchSiblingNode(next, u"a"));
  EXPECT_FALSE(doc.GetFirstNameMatchChildNode(root, u"missing"));
  // An empty parent gives an empty result, which lets lookups be chained without a test after each
  // step.
  EXPECT_FALSE(doc.GetFirstNameMatchChildNode(nullptr, u"a"));
}

TEST_F(XMLDocTest, CreationRefusesWhatWouldNotReadBack) {
  CVokXMLDOMDocObj doc, other;
  IXMLDOMNodePtr top = doc.GetDocumentNode();
  IXMLDOMNodePtr foreign = other.CreateDOMNode(other.GetDocumentNode(), u"r", 1);
  EXPECT_FALSE(doc.CreateDOMNode(nullptr, u"x", 1));
  EXPECT_FALSE(doc.CreateDOMNode(foreign, u"x", 1)) << "a node of another document";
  EXPECT_FALSE(doc.CreateDOMNode(top, u"a b", 1));
  EXPECT_FALSE(doc.CreateDOMNode(top, u"1st", 1));
  EXPECT_FALSE(doc.CreateDOMNode(top, u"", 1));
  // Here the name and parent are good and only the attribute fails, so the new element has to be
  // taken out of the tree again.
  EXPECT_FALSE(doc.CreateDOMNodeWithAttribute(top, u"x", u"Version", SVokXMLDataType(99), 1)) << "unknown type code";
  EXPECT_EQ(doc.GetXML().find("<x"), std::string::npos) << "a refused element was left behind";
  EXPECT_EQ(doc.SetNodeAttribute(foreign, u"a b", Short(1)), VOKXML_BAD_CALL);
  // This works only if none of the refused calls above left a top-level element, because a
  // document takes just one root.
  IXMLDOMNodePtr root = doc.CreateDOMNode(top, u"r", 1);
  EXPECT_TRUE(root);
  EXPECT_FALSE(doc.CreateDOMNode(top, u"second", 1)) << "a second root element";
  CVokXMLDOMDocObj back;
  CString error;
  EXPECT_TRUE(back.LoadXML(doc.GetXML(), error)) << error.ToUtf8();
}

TEST_F(XMLDocTest, CreatedNodesTakeTheirPlaceAndCarryTheirAttribute) {
  CVokXMLDOMDocObj doc;
  IXMLDOMNodePtr root = doc.CreateDOMNode(doc.GetDocumentNode(), u"r", 1);
  SVokXMLDataType version(VOKXML_TYPE_WORD);
  IXMLDOMNodePtr b = doc.CreateDOMNodeWithAttribute(root, u"b", u"Version", version, 1);
  // Position 0 puts the node before its siblings and 1 puts it at the end: b is made first, a goes
  // in front of it and c after it, giving a, b, c.
  IXMLDOMNodePtr a = doc.CreateDOMNode(root, u"a", 0);
  IXMLDOMNodePtr c = doc.CreateDOMNode(root, u"c", 1);
  EXPECT_EQ(doc.GetNodeName(b), CString(u"b"));
  EXPECT_EQ(doc.GetXML(), "<?xml version=\"1.0\"?>\n<r>\n  <a />\n  <b Version=\"0\" />\n  <c />\n</r>\n");
}

TEST_F(XMLDocTest, TheFaultSwitchFailsExactlyTheChosenCreation) {
  CVokXMLDOMDocObj doc;
  IXMLDOMNodePtr top = doc.GetDocumentNode();
  IXMLDOMNodePtr root = doc.CreateDOMNode(top, u"r", 1);
  // The argument is how many creations still succeed before the one that fails: with 1, a is made,
  // b fails and c is made again. It is set after the root exists so that the root is not counted.
  vokhosttest::FailXMLNodeCreation(1);
  EXPECT_TRUE(doc.CreateDOMNode(root, u"a", 1));
  EXPECT_FALSE(doc.CreateDOMNodeWithAttribute(root, u"b", u"Version", SVokXMLDataType(VOKXML_TYPE_WORD), 1));
  EXPECT_TRUE(doc.CreateDOMNode(root, u"c", 1)) << "only one creation fails";
}

TEST_F(XMLDocTest, MalformedTextIsRefusedWithWhereItWentWrong) {
  CVokXMLDOMDocObj doc;
  CString error;
  // The parser meets two good start tags before the wrong end tag, so part of a tree may exist by
  // then; the lookup below checks that none of it is kept.
  EXPECT_FALSE(doc.LoadXML("<r><a></r>", error));
  EXPECT_NE(error.Find(u"byte"), -1) << error.ToUtf8();
  EXPECT_FALSE(doc.IsStoring());
  EXPECT_FALSE(doc.GetFirstNameMatchChildNode(doc.GetDocumentNode(), u"r"));
}

TEST_F(XMLDocTest, ListsAndIconsReadBackWhatTheyWrote) {
  CVokObList list;
  auto* withBits = new CVokIconObj;
  SIZE_T n = CVokIconObj::BitsSize(CSize(2, 3));
  BYTE* bits = new BYTE[n];
  // 7 is odd, so the values repeat only after 256 bytes, and a shifted or swapped byte shows. The
  // cast wraps: i = 37 gives 260, stored as 4.
  for (SIZE_T i = 0; i < n; ++i) bits[i] = BYTE(i * 7 + 1);
  // The buffer is handed over and not deleted here, yet the last comparison still reads it, so the
  // list and this icon must stay as they are until then.
  withBits->SetIcon(bits, CSize(2, 3));
  list.AddTail(withBits);
  list.AddTail(new CVokIconObj);  // empty

  CVokXMLDOMDocObj doc;
  {
    IXMLDOMNodePtr root = doc.CreateDOMNode(doc.GetDocumentNode(), u"r", 1);
    list.SerializeXML(&doc, root);
  }
  CVokXMLDOMDocObj back;
  Load(back, doc.GetXML());
  CVokObList read;
  {
    IXMLDOMNodePtr root = back.GetFirstNameMatchChildNode(back.GetDocumentNode(), u"r");
    // The same call writes and reads; the direction comes from the document, which is a reading
    // one once LoadXML has run.
    read.SerializeXML(&back, root);
  }
  ASSERT_EQ(read.GetCount(), 2);
  auto* first = static_cast<CVokIconObj*>(read.GetHead());
  auto* second = static_cast<CVokIconObj*>(read.GetTail());
  // The static_cast above checks nothing, so the class has to be confirmed before the icon's own
  // methods are used.
  ASSERT_TRUE(first->IsKindOf(RUNTIME_CLASS(CVokIconObj)));
  EXPECT_EQ(first->GetSize(), CSize(2, 3));
  ASSERT_FALSE(first->IsEmpty());
  EXPECT_EQ(std::memcmp(first->GetBits(), bits, n), 0);
  EXPECT_TRUE(second->IsEmpty());
}

TEST_F(XMLDocTest, DamagedListsAndIconsRaiseAndKeepNothingHalfRead) {
  struct Case {
    const char* label;
    const char* xml;
    bool archiveError;  // else a file exception
  };
  // An item whose class is missing, unknown or unsuitable raises an archive exception; an item of
  // a good class with bad contents raises a file exception. "AAAA" decodes to three bytes, too few
  // for a 2 by 3 icon.
  const Case cases[] = {
      {"unknown class", "<r><CVokObList><Item Class=\"CNoSuchClass\"/></CVokObList></r>", true},
      {"class that is no host object", "<r><CVokObList><Item Class=\"CVokObList\"/></CVokObList></r>", true},
      {"item without class", "<r><CVokObList><Item/></CVokObList></r>", true},
      {"icon bits shorter than its size",
       "<r><CVokObList><Item Class=\"CVokIconObj\"><CVokIconObj><DataMember Width=\"2\" Height=\"3\" Bits=\"AAAA\"/>"
       "</CVokIconObj></Item></CVokObList></r>", false},
      {"icon of negative size",
       "<r><CVokObList><Item Class=\"CVokIconObj\"><CVokIconObj><DataMember Width=\"-2\" Height=\"3\"/>"
       "</CVokIconObj></Item></CVokObList></r>", false},
      {"icon without its height",
       "<r><CVokObList><Item Class=\"CVokIconObj\"><CVokIconObj><DataMember Width=\"0\"/>"
       "</CVokIconObj></Item></CVokObList></r>", false},
  };
  for (const Case& c : cases) {
    CVokXMLDOMDocObj doc;
    Load(doc, c.xml);
    CVokObList list;
    IXMLDOMNodePtr root = doc.GetFirstNameMatchChildNode(doc.GetDocumentNode(), u"r");
    bool archive = false, file = false;
    try {
      list.SerializeXML(&doc, root);
    } catch (CArchiveException* e) {
      // The cause is compared as well, so the right exception type with another cause still fails
      // the row. MFC exceptions caught by pointer are released with Delete.
      archive = e->m_cause == CArchiveException::badClass;
      e->Delete();
    } catch (CFileException* e) {
      file = e->m_cause == CFileException::invalidFile;
      e->Delete();
    }
    EXPECT_TRUE(c.archiveError ? archive : file) << c.label;
    // In the icon rows the class is valid and only its data fails, so an item already begun must
    // not stay in the list.
    EXPECT_EQ(list.GetCount(), 0) << c.label;
  }
}

TEST_F(XMLDocTest, TextXMLCannotCarryServesInMemoryButIsNeverSavedAsText) {
  // The library listing reads its own XML form back from the tree, so any
  // text must be kept there; saved as text it would not be XML, or would
  // come back cut.
  struct Case {
    const char* label;
    CString text;
    const char* says;
    CString inMemory;  // as read back from the tree (the record ends at U+0000)
  };
  // The first row passes its length because a plain literal would end at U+0000 and hide the N
  // behind it.
  const Case cases[] = {
      {"U+0000 inside a string", CString(u"C\0N", 3), "U+0000", u"C"},
      {"U+0001", CString(u"C\x01N"), "U+0001", u"C\x01N"},
      {"escape", CString(u"\x1b]0;x\x07"), "U+001B", u"\x1b]0;x\x07"},
      {"a lone surrogate (no UTF-8 for it)", CString(u"C\xD800N"), "U+D800", u"C\xD800N"},
      {"a file name's byte that is not UTF-8", CString(u"fin\xDCE9.png"), "U+DCE9", u"fin\xDCE9.png"},
      {"U+FFFF", CString(u"C\xFFFFN"), "U+FFFF", u"C\xFFFFN"},
  };
  for (const Case& c : cases) {
    CVokXMLDOMDocObj doc;
    IXMLDOMNodePtr root = doc.CreateDOMNode(doc.GetDocumentNode(), u"r", 1);
    // Storing succeeds even for these characters; the refusal comes only from CanWriteXML, which
    // has to name both the character and the attribute.
    EXPECT_EQ(doc.SetNodeAttribute(root, u"SrcLibID", VokXMLTextRecord(c.text)), VOKXML_OK) << c.label;
    EXPECT_EQ(VokXMLReadText(&doc, root, u"SrcLibID"), c.inMemory) << c.label;
    root.Release();
    CString error;
    EXPECT_FALSE(doc.CanWriteXML(error)) << c.label;
    EXPECT_NE(error.Find(CString::FromUtf8(c.says)), -1) << c.label << ": " << error.ToUtf8();
    EXPECT_NE(error.Find(u"SrcLibID"), -1) << c.label << ": " << error.ToUtf8();
    // GetXML may still be called after the refusal. The cast keeps UTF-8 bytes of 0x80 and above
    // from counting as negative and so as control bytes.
    for (char ch : doc.GetXML()) EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 || ch == '\n') << c.label << ": a raw control byte";
  }
}

TEST_F(XMLDocTest, TheSizeLimitKnowsTheTextToTheByte) {
  // Escapes, nesting, an element put first, elements that turn from empty
  // to holding children and one taken out again: the text the
  // document would give is counted exactly, so a limit of its size takes it
  // whole and one byte less stops it.
  auto build = [](CVokXMLDOMDocObj& doc) {
    IXMLDOMNodePtr root = doc.CreateDOMNode(doc.GetDocumentNode(), u"root", 1);
    IXMLDOMNodePtr a = doc.CreateDOMNodeWithAttribute(root, u"a", u"t", VokXMLTextRecord(u"<&\"\t\n\r>'\u4e2d"), 1);
    IXMLDOMNodePtr first = doc.CreateDOMNode(root, u"first", 0);
    IXMLDOMNodePtr deep = doc.CreateDOMNode(a, u"deep", 1);
    // Replaced by a longer value, counted once (a shorter one would pass
    // through a larger text on its way).
    doc.SetNodeAttribute(deep, u"n", VokXMLShortRecord(7));
    // "-12" is two bytes longer than "7", so the count may grow by just those two.
    doc.SetNodeAttribute(deep, u"n", VokXMLShortRecord(-12));
    // The new child turns first from a single empty tag into a start and an end tag on lines of
    // their own, so more is added than the child's own line.
    doc.CreateDOMNode(first, u"inner", 1);
  };
  CVokXMLDOMDocObj whole;
  build(whole);
  const std::string text = whole.GetXML();
  CVokXMLDOMDocObj back;
  Load(back, text);
  for (ULONGLONG limit : {ULONGLONG(text.size()), ULONGLONG(text.size() - 1)}) {
    CVokXMLDOMDocObj doc;
    // Set before building, because the size is checked while nodes are added. With one byte too
    // few a step in build is refused, and the document has to remember that until CanWriteXML is
    // asked.
    doc.SetSizeLimit(limit);
    build(doc);
    CString error;
    // The result is not used, since only a message about the size matters here.
    doc.CanWriteXML(error);
    const bool tooLarge = error.Find(u"more than") != -1;
    EXPECT_EQ(tooLarge, limit < text.size()) << limit << ": " << error.ToUtf8();
    if (!tooLarge) {
      EXPECT_EQ(doc.GetXML(), text);
      // An element whose attribute no longer fits is taken out again, and
      // what it took is given back exactly: still nothing more fits.
      IXMLDOMNodePtr root = doc.GetFirstNameMatchChildNode(doc.GetDocumentNode(), u"root");
      EXPECT_FALSE(doc.CreateDOMNodeWithAttribute(root, u"b", u"v", VokXMLTextRecord(u"long text"), 0));
      EXPECT_EQ(doc.GetXML(), text);
      // Even the smallest element must be refused: if the failed call above had given back more
      // than it took, this one would fit.
      EXPECT_FALSE(doc.CreateDOMNode(root, u"b", 0));
    }
    // Holds for both limits: a refused addition must not leave text beyond the limit.
    EXPECT_LE(doc.GetXML().size(), limit);
  }
}
