/*
 * Writes index entries and whole flag libraries out as XML and reads them back, and also loads
 * hand-written XML to fix what the reader accepts, skips or refuses. Store gives the text of an
 * object, while LoadInto reads into an object that already exists, so a test can preset a field
 * and see whether loading touches it. Several checks match the exact text, including the writer's
 * indentation and the order of attributes and elements. The last test cuts the writing short by
 * making the creation of a node fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/VokFlagIndexObj.h"
#include "library/VokFlagLibrary.h"
#include "hostapi/VokXMLDOMDocObj.h"
#include "platform/Exceptions.h"
#include "tests/support/XMLTestSupport.h"

namespace {
using LibraryXMLTest = XMLNodeCountingTest;

template <typename T>
std::string Store(T& object) { return StoreXML(object); }
template <typename T>
void LoadInto(T& object, const std::string& xml) { LoadXMLInto(object, xml); }

// The object is allocated with new: the first test deletes it itself, the others hand it to a list
// of a library. EngName holds an ampersand and angle brackets, so a round trip also shows that
// attribute values are escaped and unescaped.
CVokFlagIndexObj* Entry(const char16_t* id, const char16_t* pic) {
  auto* e = new CVokFlagIndexObj;
  e->FlagID = id;
  e->PicFile = pic;
  e->ChnName = u"\u4e2d\u56fd";
  e->ChnAbbr = u"\u4e2d";
  e->EngName = u"China & <more>";
  e->EngAbbr = u"CN";
  return e;
}

const char kMagic[] = "TARVELO_FLAG_LIBRARY_INDEX_FILE";
// A list element without an Item inside: it counts as present but adds no entries.
const char kEmptyList[] = "<CVokObList Version=\"0\"/>";
// The entry has FlagID as its only attribute. The id goes into the markup as it is, so it must not
// hold characters that XML needs escaped.
std::string OneEntryList(const char* id) {
  return std::string("<CVokObList><Item Class=\"CVokFlagIndexObj\"><CVokFlagIndexObj><DataMember FlagID=\"") + id +
         "\"/></CVokFlagIndexObj></Item></CVokObList>";
}
}  // namespace

TEST_F(LibraryXMLTest, AnEntryReadsBackItsStringsAndIconButNotItsCategory) {
  CVokFlagIndexObj* e = Entry(u"CHN", u"chn.png");
  SIZE_T n = CVokIconObj::BitsSize(CSize(3, 2));
  BYTE* bits = new BYTE[n];
  // Neighbouring bytes differ (255, 254, 253 and so on), so a shifted or swapped byte fails the
  // memcmp at the end.
  for (SIZE_T i = 0; i < n; ++i) bits[i] = BYTE(255 - i);
  e->Icon.SetIcon(bits, CSize(3, 2));
  e->Category = 4;
  std::string xml = Store(*e);
  EXPECT_NE(xml.find("<DataMember FlagID=\"CHN\" PicFile=\"chn.png\" ChnName="), std::string::npos) << xml;
  EXPECT_LT(xml.find("<Icon>"), xml.find("<BaseObject")) << xml;

  CVokFlagIndexObj back;
  // Differs from the 4 that was stored: a 2 after loading shows that the reader neither takes a
  // category from the XML nor resets the field.
  back.Category = 2;
  LoadInto(back, xml);
  EXPECT_EQ(back.FlagID, e->FlagID);
  EXPECT_EQ(back.PicFile, e->PicFile);
  EXPECT_EQ(back.ChnName, e->ChnName);
  EXPECT_EQ(back.ChnAbbr, e->ChnAbbr);
  EXPECT_EQ(back.EngName, e->EngName);
  EXPECT_EQ(back.EngAbbr, e->EngAbbr);
  EXPECT_EQ(back.Category, 2);
  ASSERT_EQ(back.Icon.GetSize(), CSize(3, 2));
  EXPECT_EQ(std::memcmp(back.Icon.GetBits(), bits, n), 0);
  // Deleted only after the comparison above, which still reads both the entry's strings and bits.
  delete e;
}

TEST_F(LibraryXMLTest, AnEntryWithoutDataMemberKeepsItsStringsAndStillReadsItsIcon) {
  CVokFlagIndexObj e;
  e.FlagID = u"kept";
  LoadInto(e,
           "<doc><CVokFlagIndexObj><Icon><CVokIconObj><DataMember Width=\"1\" Height=\"1\" Bits=\"AQIDBA==\"/>"
           "</CVokIconObj></Icon></CVokFlagIndexObj></doc>");
  // The only DataMember in this XML belongs to the icon. Had the entry taken it for its own,
  // FlagID would now be empty, as in the second load below.
  EXPECT_EQ(e.FlagID, CString(u"kept"));
  EXPECT_EQ(e.Icon.GetSize(), CSize(1, 1));
  // A DataMember without some attributes empties those strings.
  LoadInto(e, "<doc><CVokFlagIndexObj><DataMember PicFile=\"p.png\"/></CVokFlagIndexObj></doc>");
  EXPECT_EQ(e.FlagID, CString());
  EXPECT_EQ(e.PicFile, CString(u"p.png"));
}

TEST_F(LibraryXMLTest, TheLibraryWritesUnderTheEntryClassNameAndEachListUnderItsOwnElement) {
  CVokFlagLibrary library;
  for (int i = 0; i < 6; ++i) {
    std::u16string id = u"F";
    // The ids run from F0 to F5, so an entry that is read back into the wrong list is noticed.
    id += char16_t(u'0' + i);
    library.GetFlagList(i)->AddTail(Entry(id.c_str(), u"x.png"));
  }
  // A second entry in one list checks that a list keeps its order and that its neighbours keep
  // their own counts.
  library.GetFlagList(2)->AddTail(Entry(u"SECOND", u"y.png"));
  std::string xml = Store(library);
  EXPECT_EQ(xml.find("CVokFlagLibrary"), std::string::npos) << xml;
  EXPECT_NE(xml.find(std::string("<doc>\n  <CVokFlagIndexObj Version=\"0\">\n    <DataMember Desc=\"") + kMagic + "\" />\n    <LstFlag0>"),
            std::string::npos) << xml;
  EXPECT_LT(xml.find("</LstFlag5>"), xml.find("<BaseObject />\n  </CVokFlagIndexObj>")) << xml;

  CVokFlagLibrary back;
  LoadInto(back, xml);
  for (int i = 0; i < 6; ++i) {
    CVokObList* list = back.GetFlagList(i);
    // Has to be an ASSERT: GetHead below needs a list that is not empty.
    ASSERT_EQ(list->GetCount(), i == 2 ? 2 : 1) << i;
    auto* first = static_cast<CVokFlagIndexObj*>(list->GetHead());
    std::u16string id = u"F";
    id += char16_t(u'0' + i);
    EXPECT_EQ(first->FlagID, CString(id)) << i;
    EXPECT_EQ(first->EngName, CString(u"China & <more>"));
  }
  EXPECT_EQ(static_cast<CVokFlagIndexObj*>(back.GetFlagList(2)->GetTail())->FlagID, CString(u"SECOND"));
  EXPECT_FALSE(back.IsOpen()) << "reading the XML form opens nothing";
}

TEST_F(LibraryXMLTest, ADescOtherThanTheMagicRaisesInvalidFileBeforeAnyList) {
  struct Case {
    const char* label;
    std::string dataMember;
  };
  std::string lower = kMagic;
  for (char& ch : lower) ch = char(std::tolower(ch));
  // The text goes into the attribute unescaped, which works because none of the cases holds a
  // quote or markup.
  auto desc = [](const std::string& text) { return "<DataMember Desc=\"" + text + "\"/>"; };
  const Case cases[] = {{"lower case", desc(lower)},
                        {"one letter", desc(std::string(kMagic).replace(0, 1, "t"))},
                        {"empty", desc("")},
                        {"longer", desc(std::string(kMagic) + " ")},
                        {"no Desc attribute", "<DataMember/>"}};
  for (const Case& c : cases) {
    CVokFlagLibrary library;
    // The starting values differ from the expected ones, so invalidFile, -1 and the empty name can
    // only come from the exception. If nothing is thrown, all three checks fail.
    int cause = -1;
    LONG osError = 0;
    CString fileName = u"unset";
    try {
      LoadInto(library, "<doc><CVokFlagIndexObj>" + c.dataMember + "<LstFlag0>" + OneEntryList("A") +
                            "</LstFlag0></CVokFlagIndexObj></doc>");
    } catch (CFileException* e) {
      cause = e->m_cause;
      osError = e->m_lOsError;
      fileName = e->m_strFileName;
      // The exception is caught by pointer and has to be released with Delete, so its fields are
      // copied out first.
      e->Delete();
    }
    EXPECT_EQ(cause, CFileException::invalidFile) << c.label;
    EXPECT_EQ(osError, -1) << c.label;
    EXPECT_EQ(fileName, CString()) << c.label;
    // The XML does hold an entry for list 0, so a count of 0 shows that the check of Desc came
    // before the reading of lists.
    EXPECT_EQ(library.GetFlagList(0)->GetCount(), 0) << c.label;
  }
}

TEST_F(LibraryXMLTest, ListsAreReadInOrderUntilTheFirstMissingOne) {
  struct Case {
    const char* label;
    std::string body;
    // The number of entries expected in each list, by list index.
    int counts[6];
  };
  // Lists 0, 1, 2, 4 and 5 are in the XML. Since reading stops at the gap, 4 and 5 stay empty
  // although their elements are there, which gives 1, 1, 1, 0, 0, 0.
  std::string lists;
  for (int i = 0; i < 6; ++i)
    if (i != 3) lists += "<LstFlag" + std::to_string(i) + ">" + OneEntryList("X") + "</LstFlag" + std::to_string(i) + ">";
  // In the last case both an empty CVokObList and a bare LstFlag1 count as present, so reading
  // goes on and list 2 gets its entry. Only an absent element ends the reading.
  const Case cases[] = {
      {"no DataMember: no check", "<LstFlag0>" + OneEntryList("A") + "</LstFlag0>", {1, 0, 0, 0, 0, 0}},
      {"list 3 missing", lists, {1, 1, 1, 0, 0, 0}},
      {"an empty list element", std::string("<LstFlag0>") + kEmptyList + "</LstFlag0><LstFlag1/>" + "<LstFlag2>" +
                                    OneEntryList("B") + "</LstFlag2>", {0, 0, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    CVokFlagLibrary library;
    LoadInto(library, "<doc><CVokFlagIndexObj>" + c.body + "</CVokFlagIndexObj></doc>");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(library.GetFlagList(i)->GetCount(), c.counts[i]) << c.label << " list " << i;
  }
}

TEST_F(LibraryXMLTest, ListsOfTheLibraryHoldNothingButEntries) {
  // Every reader of the lists takes their elements as entries, so an icon
  // among them would be used as one.
  CVokFlagLibrary library;
  // Starts at a value that is not badClass, so the check below fails when no exception comes.
  int cause = -1;
  try {
    LoadInto(library,
             "<doc><CVokFlagIndexObj><LstFlag0><CVokObList><Item Class=\"CVokFlagIndexObj\"/>"
             "<Item Class=\"CVokIconObj\"/></CVokObList></LstFlag0></CVokFlagIndexObj></doc>");
  } catch (CArchiveException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CArchiveException::badClass);
  CVokObList* list = library.GetFlagList(0);
  // How many items were added before the exception is left open; whatever did stay in the list
  // must be an entry.
  for (POSITION pos = list->GetHeadPosition(); pos;)
    EXPECT_TRUE(list->GetNext(pos)->IsKindOf(RUNTIME_CLASS(CVokFlagIndexObj)));
}

TEST_F(LibraryXMLTest, WritingStopsAtTheFirstListElementThatCannotBeMade) {
  CVokFlagLibrary library;
  library.GetFlagList(0)->AddTail(Entry(u"A", u"a.png"));
  // <doc>, the library, DataMember, LstFlag0, the list, its item, the entry,
  // DataMember, Icon, its icon, DataMember, BaseObject, BaseObject: then
  // LstFlag1 fails.
  vokhosttest::FailXMLNodeCreation(13);
  std::string xml = Store(library);
  EXPECT_NE(xml.find("</LstFlag0>"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("LstFlag1"), std::string::npos) << xml;
  // The indentation tells the library's own BaseObject from those of the entry and its icon, which
  // lie deeper and may well be in the text.
  EXPECT_EQ(xml.find("<BaseObject />\n  </CVokFlagIndexObj>"), std::string::npos) << "nothing after the failed list";
}
