// What the document wrapper reads as XML, row by row against xmllint: every
// text it refuses, xmllint refuses too, and the other way round (but for
// the document type declaration, which we refuse on purpose). Each row is
// a text that was once read although it is not XML, or read with the
// wrong characters.
#include "hostapi/VokXMLDOMDocObj.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/XMLTestSupport.h"

namespace {
using XMLConformanceTest = XMLNodeCountingTest;

// True when xmllint takes the text as well-formed.
bool XmllintAccepts(const TempDir& dir, const std::string& text) {
  WriteFileText(dir.File("case.xml"), text);
  ProgramRun run = RunProgram({"xmllint", "--noout", "--nonet", dir.File("case.xml")});
  EXPECT_TRUE(run.code == 0 || run.code == 1) << "xmllint did not run: " << run.code << " " << run.err;
  return run.code == 0;
}

// The attribute a of the root element r, as read.
CString RootAttribute(CVokXMLDOMDocObj& doc) { return VokXMLReadText(&doc, doc.GetFirstNameMatchChildNode(doc.GetDocumentNode(), u"r"), u"a"); }
}  // namespace

TEST_F(XMLConformanceTest, TextThatIsNotWellFormedIsRefusedAsXmllintRefusesIt) {
  ASSERT_TRUE(ProgramOnPath("xmllint")) << "xmllint (libxml2-utils) is needed to compare with";
  struct Case {
    const char* label;
    std::string text;
  };
  const Case cases[] = {
      {"undeclared entity in an attribute", "<r a=\"&foo;\"/>"},
      {"undeclared entity in text", "<r>&foo;</r>"},
      {"'<' in an attribute", "<r a=\"<\"/>"},
      {"bare '&' in an attribute", "<r a=\"a & b\"/>"},
      {"raw U+0001", "<r a=\"\x01\"/>"},
      {"reference to U+0001", "<r a=\"&#1;\"/>"},
      {"reference to U+0000", "<r a=\"C&#0;N\"/>"},
      {"reference to U+FFFE", "<r a=\"&#xFFFE;\"/>"},
      {"reference to a surrogate", "<r a=\"&#xD800;\"/>"},
      {"'--' inside a comment", "<!-- a -- b --><r/>"},
      {"second XML declaration", "<?xml version=\"1.0\"?><?xml version=\"1.0\"?><r/>"},
      {"XML declaration after the root", "<r/><?xml version=\"1.0\"?>"},
      {"XML declaration in capitals", "<?XML version=\"1.0\"?><r/>"},
      {"version that is no XML 1", "<?xml version=\"2.0\"?><r/>"},
      {"version that is no number", "<?xml version=\"1.x\"?><r/>"},
      {"unknown encoding", "<?xml version=\"1.0\" encoding=\"no-such-code\"?><r/>"},
      {"byte that is no UTF-8", "<r a=\"\x80\"/>"},
      {"surrogate spelled in UTF-8", "<r a=\"\xED\xA0\x80\"/>"},
      {"overlong UTF-8", "<r a=\"\xC0\x80\"/>"},
      {"']]>' in text", "<r>]]></r>"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    CVokXMLDOMDocObj doc;
    CString error;
    EXPECT_FALSE(doc.LoadXML(c.text, error)) << c.label;
    EXPECT_NE(error.Find(u"line"), -1) << c.label << ": " << error.ToUtf8();
    EXPECT_FALSE(doc.GetFirstNameMatchChildNode(doc.GetDocumentNode(), u"r")) << c.label << ": content kept";
    EXPECT_FALSE(XmllintAccepts(dir, c.text)) << c.label << ": xmllint reads it, so the row shows nothing";
  }
}

TEST_F(XMLConformanceTest, TheDeclaredEncodingIsHonoured) {
  ASSERT_TRUE(ProgramOnPath("xmllint"));
  struct Case {
    const char* label;
    std::string text;
    CString value;
  };
  auto declared = [](const char* encoding, const std::string& value) {
    return std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\n<r a=\"" + value + "\"/>";
  };
  const Case cases[] = {
      {"ISO-8859-1", declared("ISO-8859-1", "Caf\xE9"), u"Caf\u00E9"},
      {"windows-1252", declared("windows-1252", "\x80 5"), u"\u20AC 5"},
      {"GB2312", declared("GB2312", "\xD6\xD0\xB9\xFA"), u"\u4E2D\u56FD"},
      {"GBK", declared("GBK", "\x81\x40"), u"\u4E02"},
      {"Big5", declared("Big5", "\xA4\xA4\xB0\xEA"), u"\u4E2D\u570B"},
      {"Shift_JIS", declared("Shift_JIS", "\x93\xFA\x96\x7B"), u"\u65E5\u672C"},
      {"UTF-8 declared", declared("UTF-8", "\xE4\xB8\xAD"), u"\u4E2D"},
      {"UTF-16LE with its mark", std::string("\xFF\xFE<\0r\0 \0a\0=\0\"\0-N\"\0/\0>\0", 22), u"\u4E2D"},
      {"character references", "<r a=\"&#x4E2D;&#20013;&lt;&amp;&quot;&apos;&gt;\"/>", u"\u4E2D\u4E2D<&\"'>"},
      {"XML 1.1 declared", "<?xml version=\"1.1\"?><r a=\"x\"/>", u"x"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    CVokXMLDOMDocObj doc;
    CString error;
    ASSERT_TRUE(doc.LoadXML(c.text, error)) << c.label << ": " << error.ToUtf8();
    EXPECT_EQ(RootAttribute(doc), c.value) << c.label;
    EXPECT_TRUE(XmllintAccepts(dir, c.text)) << c.label;
  }
}

TEST_F(XMLConformanceTest, ADocumentTypeDeclarationIsRefusedBeforeAnyEntityExpands) {
  // xmllint reads these; documents of ours never have a document type, and
  // without one nothing can expand or be fetched.
  const char* texts[] = {
      "<!DOCTYPE r><r/>",
      "<!DOCTYPE r [<!ENTITY e \"x\">]><r a=\"&e;\"/>",
      "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><r a=\"&c;\"/>",
      "<!DOCTYPE r SYSTEM \"http://example.invalid/r.dtd\"><r/>",
  };
  for (const char* text : texts) {
    CVokXMLDOMDocObj doc;
    CString error;
    EXPECT_FALSE(doc.LoadXML(text, error)) << text;
    EXPECT_NE(error.Find(u"document type"), -1) << error.ToUtf8();
  }
}

TEST_F(XMLConformanceTest, AnElementWithManyAttributesIsReadWholeAndADoubleAtItsEndIsFound) {
  // 100,000 attributes on one element once took a minute to check for
  // doubles; expat marks each name as it meets it. No time is asserted: the
  // element is read whole, and one attribute given twice at its end is
  // still found.
  std::string text = "<r";
  for (int i = 0; i < 100000; ++i) text += " a" + std::to_string(i) + "=\"1\"";
  CVokXMLDOMDocObj doc;
  CString error;
  ASSERT_TRUE(doc.LoadXML(text + "/>", error)) << error.ToUtf8();
  IXMLDOMNodePtr root = doc.GetFirstNameMatchChildNode(doc.GetDocumentNode(), u"r");
  EXPECT_EQ(VokXMLReadText(&doc, root, u"a99999"), CString(u"1"));
  root.Release();
  EXPECT_FALSE(doc.LoadXML(text + " a5=\"2\"/>", error));
}

// How the encoding of a text is found, row by row against xmllint on the
// same bytes: a byte-order mark, else the first characters of an XML
// declaration in UTF-16 or EBCDIC, else UTF-8 or the declared encoding,
// which may be any that iconv knows, with characters of any length and shift
// states (GB18030's four-byte characters, ISO-2022-JP, UTF-7). Each text
// read gives its attribute as written.
TEST_F(XMLConformanceTest, TheEncodingIsFoundAsXmllintFindsIt) {
  ASSERT_TRUE(ProgramOnPath("xmllint")) << "xmllint (libxml2-utils) is needed to compare with";
  const auto utf16 = [](const std::u16string& text, bool bigEndian) {
    std::string bytes;
    for (char16_t c : text) {
      const char hi = char(c >> 8), lo = char(c & 0xFF);
      bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
  };
  const auto declared = [](const char* encoding, const std::string& value) {
    return std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?><r a=\"" + value + "\"/>";
  };
  const std::u16string declaration = u"<?xml version=\"1.0\"?>";
  struct Case {
    const char* label;
    std::string text;
    CString value;  // empty: refused
  };
  const Case cases[] = {
      {"UTF-16LE without mark or declaration", utf16(u"<r a=\"\u4E2D\"/>", false), u""},
      {"UTF-16BE without mark or declaration", utf16(u"<r a=\"\u4E2D\"/>", true), u""},
      {"UTF-16LE with a declaration, no mark", utf16(declaration + u"<r a=\"\u4E2D\"/>", false), u"\u4E2D"},
      {"UTF-16BE with a declaration, no mark", utf16(declaration + u"<r a=\"\u4E2D\"/>", true), u"\u4E2D"},
      {"UTF-16LE declared, no mark", utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16LE\"?><r a=\"x\"/>", false), u"x"},
      {"UTF-16 with its mark declaring UTF-8",
       "\xFF\xFE" + utf16(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"x\"/>", false), u"x"},
      {"UTF-16 with its mark declaring ISO-8859-1",
       "\xFF\xFE" + utf16(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"x\"/>", false), u""},
      {"UTF-8 with its mark declaring UTF-16", "\xEF\xBB\xBF" + declared("UTF-16", "x"), u""},
      {"UTF-8 without a mark declaring UTF-16", declared("UTF-16", "x"), u""},
      {"UTF-32LE with its mark", std::string("\xFF\xFE\0\0<\0\0\0r\0\0\0/\0\0\0>\0\0\0", 20), u""},
      {"GB18030 of two-byte characters", declared("GB18030", "\xD6\xD0\xB9\xFA"), u"\u4E2D\u56FD"},
      {"GB18030 of four-byte characters", declared("GB18030", "\x81\x30\x81\x30\x95\x32\x82\x36"),
       CString(u"\u0080") + CString(u"\U00020000")},
      {"GB18030 cut inside a four-byte character", declared("GB18030", "\x81\x30"), u""},
      {"GB2312 has no four-byte characters", declared("GB2312", "\x81\x30\x81\x30"), u""},
      {"ISO-2022-JP", declared("ISO-2022-JP", "\x1B$BF|K\\\x1B(B"), u"\u65E5\u672C"},
      {"UTF-7", declared("UTF-7", "+ZeVnLA-"), u"\u65E5\u672C"},
      {"EBCDIC (code page 37)",
       "\x4C\x6F\xA7\x94\x93\x40\xA5\x85\x99\xA2\x89\x96\x95\x7E\x7F\xF1\x4B\xF0\x7F\x40\x85\x95\x83\x96\x84\x89\x95\x87"
       "\x7E\x7F\xC9\xC2\xD4\xF0\xF3\xF7\x7F\x6F\x6E\x4C\x99\x40\x81\x7E\x7F\xA7\x7F\x61\x6E",
       u"x"},
      {"US-ASCII with a byte over 127", declared("US-ASCII", "\xE9"), u""},
      {"no declaration, Latin-1 bytes", "<r a=\"\xE9\"/>", u""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFileBytes(dir.File("case.xml"), std::vector<unsigned char>(c.text.begin(), c.text.end()));
    const ProgramRun lint = RunProgram({"xmllint", "--noout", "--nonet", dir.File("case.xml")});
    ASSERT_TRUE(lint.code == 0 || lint.code == 1) << "xmllint did not run: " << lint.code << " " << lint.err;
    CVokXMLDOMDocObj doc;
    CString error;
    const bool read = doc.LoadXML(c.text.data(), c.text.size(), error);
    EXPECT_EQ(lint.code == 0, read) << (read ? std::string("read") : error.ToUtf8()) << "; xmllint: " << lint.err;
    EXPECT_EQ(!c.value.IsEmpty(), lint.code == 0) << "the row expects what xmllint does not";
    if (read) {
      EXPECT_EQ(c.value.ToUtf8(), RootAttribute(doc).ToUtf8());
    }
  }
}
