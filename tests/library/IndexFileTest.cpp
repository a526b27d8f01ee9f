// The index file: open, prune, save, close, and the bytes of the records.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/FlagLibraryInstance.h"
#include "library/VokFlagLibrary.h"
#include "hostapi/VokIconObj.h"
#include "platform/FileFaults.h"
#include "platform/LastError.h"
#include "tests/support/LibraryTestAccess.h"
#include "tests/support/TempDir.h"

namespace {
using Bytes = std::vector<unsigned char>;

// Index bytes put together by hand, independently of the code under test.
struct IndexBytes {
  // Every builder method appends here and returns *this, so a record reads as one chain in file
  // order.
  Bytes b;
  IndexBytes& Raw(Bytes more) {
    b.insert(b.end(), more.begin(), more.end());
    return *this;
  }
  // Stored low byte first, so Word(16) gives 10 00.
  IndexBytes& Word(unsigned w) { return Raw({BYTE(w), BYTE(w >> 8)}); }
  IndexBytes& Dword(unsigned long d) { return Raw({BYTE(d), BYTE(d >> 8), BYTE(d >> 16), BYTE(d >> 24)}); }
  // The count byte must stay under 0xFF because that value announces a wider count in the archive
  // format.
  IndexBytes& Str(const std::u16string& s) {  // the Unicode form, below 255 characters
    Raw({0xFF, 0xFE, 0xFF, BYTE(s.size())});
    for (char16_t c : s) Word(c);
    return *this;
  }
  // The one-byte form has no FF FE FF marker: just a count and the raw bytes, whose meaning
  // depends on the code page in force at loading.
  IndexBytes& NarrowStr(const std::string& s) {
    Raw({BYTE(s.size())});
    return Raw(Bytes(s.begin(), s.end()));
  }
  // The signature string and a zero word open every index; the six lists follow directly. Passing
  // another string gives an index that is wrong in its signature alone.
  IndexBytes& Magic(const std::u16string& m = u"TARVELO_FLAG_LIBRARY_INDEX_FILE") { return Str(m).Word(0); }
  // Tag FFFF, schema 0 and the name's length, 16 for CVokFlagIndexObj. Only the first entry of an
  // index carries this; the following ones use the back reference 01 80.
  IndexBytes& NewEntryClass() {
    Raw({0xFF, 0xFF}).Word(0).Word(16);
    std::string name = "CVokFlagIndexObj";
    return Raw(Bytes(name.begin(), name.end()));
  }
  // One entry's record without its class tag, which the caller must have written just before. The
  // six strings come in a fixed order, with the one after each name left empty here, and the two
  // zero dwords at the end are an empty icon.
  IndexBytes& Entry(const std::u16string& id, const std::u16string& pic, const std::u16string& chn,
                    const std::u16string& eng) {
    return Word(0).Str(id).Str(pic).Str(chn).Str(u"").Str(eng).Str(u"").Word(0).Dword(0).Dword(0);
  }
};

// The two-entry index of docs/formats.md: CHN in list 0, UN in list 1.
Bytes TwoEntryIndex() {
  // Each list is a count followed by its entries. UN sits in another list than CHN but still
  // refers back to the class with 0x8001, because class numbering runs through the whole archive.
  // Two filled lists and four zero counts make the six.
  IndexBytes x;
  x.Magic();
  x.Word(1).NewEntryClass().Entry(u"CHN", u"CHN.png", u"\u4E2D\u56FD", u"China");
  x.Word(1).Raw({0x01, 0x80}).Entry(u"UN", u"UN.png", u"\u8054\u5408\u56FD", u"United Nations");
  for (int i = 0; i < 4; ++i) x.Word(0);
  return x.b;
}

class IndexFile : public ::testing::Test {
protected:
  // A reference to the shared library object, not a fresh one per test. Its lists survive Close,
  // which is why many tests call VokFlagLibraryTestAccess::Clear before reopening.
  CVokFlagLibrary& lib = GetFlagLibrary();
  LibraryStateGuard guard;
  TempDir dir;

  std::string Index() const { return dir.File("INDEX.FLG"); }
  // The content is not an image. These tests need only the file's presence, since that is what
  // decides whether an entry is pruned.
  void Picture(const std::string& rel) { WriteFileBytes(dir.File(rel), {1, 2, 3}); }
  // GetNext returns the element at pos and moves pos on, to null after the last one. The order of
  // the result is the list's own, so comparisons with it also check ordering.
  std::vector<std::string> Ids(int category) {
    std::vector<std::string> out;
    CVokObList* list = lib.GetFlagList(category);
    for (POSITION pos = list->GetHeadPosition(); pos;)
      out.push_back(static_cast<CVokFlagIndexObj*>(list->GetNext(pos))->FlagID.ToUtf8());
    return out;
  }
  // Directory iteration has no defined order, hence the sort. Only the top level is listed, so
  // pictures within Sub1 do not show up, just the folder.
  std::vector<std::string> FolderNames() {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Opens the folder with the given entries in memory and marks it changed,
  // as the editing operations leave it.
  void OpenWith(std::initializer_list<std::pair<int, const char16_t*>> entries) {
    ASSERT_EQ(lib.Open(dir.WPath()), 1);
    for (auto& [category, id] : entries) {
      CString pic = CString(id) + u".png";
      // Categories count from 0 and folders from 1: {3, u"DDD"} adds DDD to list 3 and puts its
      // picture at Sub4/DDD.png. Without the picture the next Open could prune the entry.
      VokFlagLibraryTestAccess::Add(category, id, pic);
      Picture("Sub" + std::to_string(category + 1) + "/" + pic.ToUtf8());
    }
    // Close writes the index only when the library is marked changed, so without this call the
    // added entries would never reach the disk.
    lib.SetModified();
  }
};
}  // namespace

// No pictures are made: entries are checked against their pictures on opening, and here they are
// added afterwards. This also keeps the folder listing at the end down to the index and its lock
// file.
TEST_F(IndexFile, WrittenIndexIsExactlyTheDocumentedBytes) {
  ASSERT_EQ(lib.Open(dir.WPath()), 1);
  CVokFlagIndexObj* chn = VokFlagLibraryTestAccess::Add(0, u"CHN", u"CHN.png");
  chn->ChnName = u"\u4E2D\u56FD";
  chn->EngName = u"China";
  CVokFlagIndexObj* un = VokFlagLibraryTestAccess::Add(1, u"UN", u"UN.png");
  un->ChnName = u"\u8054\u5408\u56FD";
  un->EngName = u"United Nations";
  lib.SetModified();
  EXPECT_EQ(lib.Close(), 1);
  // The expected bytes come from IndexBytes and not from the library's own writer, so a format
  // change made alike in reading and writing still shows up here.
  EXPECT_EQ(ReadFileBytes(Index()), TwoEntryIndex());
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"INDEX.FLG", "INDEX.LCK"})) << "no temporary file is left";
}

// Lists 1, 2 and 4 stay empty between the filled ones, so an entry that slipped into a
// neighbouring list after reloading would be noticed.
TEST_F(IndexFile, SaveAndReopenKeepEntriesOrderAndIcons) {
  OpenWith({{0, u"AAA"}, {0, u"BBB"}, {3, u"DDD"}, {5, u"FFF"}});
  CVokFlagIndexObj* a = lib.FindFlag(u"AAA");
  a->ChnAbbr = u"\u7532";
  a->EngAbbr = u"A.";
  BYTE* bits = new BYTE[CVokIconObj::BitsSize(CSize(48, 36))];
  // The pattern makes neighbouring bytes differ and wraps at 256: byte 36 is 252 and byte 37 is
  // 259 - 256 = 3. Shifted or missing icon data therefore cannot compare equal by luck, as it
  // could with a constant fill.
  for (SIZE_T i = 0; i < CVokIconObj::BitsSize(CSize(48, 36)); ++i) bits[i] = BYTE(i * 7);
  a->Icon.SetIcon(bits, CSize(48, 36));
  // The copy is taken before the lists are cleared, so the later comparisons do not depend on the
  // pointer a.
  CVokFlagIndexObj saved;
  saved = *a;
  ASSERT_EQ(lib.Close(), 1);
  // Close leaves the entries in memory. Clearing them ensures that what is found after Open was
  // read from the file.
  VokFlagLibraryTestAccess::Clear();

  ASSERT_EQ(lib.Open(dir.WPath()), 1);
  EXPECT_EQ(lib.IsModified(), 0);
  EXPECT_EQ(Ids(0), (std::vector<std::string>{"AAA", "BBB"}));
  EXPECT_EQ(Ids(3), (std::vector<std::string>{"DDD"}));
  EXPECT_EQ(Ids(5), (std::vector<std::string>{"FFF"}));
  // Looked up in lower case on purpose: FindFlag has to match AAA regardless of letter case.
  CVokFlagIndexObj* back = lib.FindFlag(u"aaa");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->ChnAbbr, saved.ChnAbbr);
  EXPECT_EQ(back->EngAbbr, saved.EngAbbr);
  EXPECT_EQ(back->PicFile, saved.PicFile);
  ASSERT_EQ(back->Icon.GetSize(), CSize(48, 36));
  EXPECT_EQ(Bytes(back->Icon.GetBits(), back->Icon.GetBits() + CVokIconObj::BitsSize(CSize(48, 36))),
            Bytes(saved.Icon.GetBits(), saved.Icon.GetBits() + CVokIconObj::BitsSize(CSize(48, 36))));
  // An entry saved in list 3 comes back there, knows its category and has
  // its picture in Sub4.
  CVokFlagIndexObj* d = lib.FindFlag(u"DDD");
  EXPECT_EQ(d->Category, 3);
  EXPECT_EQ(d->GetPicPath(), dir.WPath() + u"\\Sub4\\DDD.png");

  // Nothing changed: closing leaves the file as it is, not even rewritten.
  struct stat before, after;
  // The inode would change if a new file were renamed over the index, and the modification time if
  // it were written in place, so together they cover both ways of rewriting it.
  ASSERT_EQ(::stat(Index().c_str(), &before), 0);
  EXPECT_EQ(lib.Close(), 1);
  ASSERT_EQ(::stat(Index().c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

TEST_F(IndexFile, OpenWithoutIndexIsEmptyAndCloseCreatesNothing) {
  EXPECT_EQ(lib.Open(dir.WPath()), 1);
  EXPECT_TRUE(lib.IsOpen());
  EXPECT_EQ(lib.IsModified(), 0);
  for (int c = 0; c < 6; ++c) EXPECT_EQ(lib.GetFlagCount(c), 0);
  EXPECT_EQ(lib.Close(), 1);
  EXPECT_FALSE(PathExists(Index()));
  // Closing again, never opened, writes nothing either.
  EXPECT_EQ(lib.Close(), 1);
  EXPECT_FALSE(PathExists(Index()));
}

// A directory with the index's name stands for an index that exists but cannot be read as a file.
// Open must tell this from a missing index, which counts as an empty library.
TEST_F(IndexFile, IndexThatIsThereButCannotBeReadFailsToOpen) {
  // Opening it as empty would let the next save replace whatever it holds.
  std::filesystem::create_directory(Index());
  EXPECT_EQ(lib.Open(dir.WPath()), 0);
  EXPECT_FALSE(lib.IsOpen());
  // A root that does not exist has no index at all and opens empty.
  EXPECT_EQ(lib.Open(dir.WFile("missing")), 1);
}

// The entry removed is the middle one of three, so the test also shows that its neighbours close
// up in order. Sub1 itself stays, which matters: a missing folder proves nothing about its
// pictures.
TEST_F(IndexFile, PruningRemovesEntriesWithoutPicturesAndKeepsOrder) {
  OpenWith({{0, u"AAA"}, {0, u"BBB"}, {0, u"CCC"}, {1, u"UN"}});
  ASSERT_EQ(lib.Close(), 1);
  VokFlagLibraryTestAccess::Clear();
  std::filesystem::remove(dir.File("Sub1/BBB.png"));

  ASSERT_EQ(lib.Open(dir.WPath()), 1);
  EXPECT_EQ(Ids(0), (std::vector<std::string>{"AAA", "CCC"}));
  EXPECT_EQ(Ids(1), (std::vector<std::string>{"UN"}));
  // Pruning counts as a change. That is what makes the following Close write the shorter index,
  // and the second reopening then finds nothing left to prune.
  EXPECT_EQ(lib.IsModified(), 1);
  ASSERT_EQ(lib.Close(), 1);
  VokFlagLibraryTestAccess::Clear();
  ASSERT_EQ(lib.Open(dir.WPath()), 1);
  EXPECT_EQ(Ids(0), (std::vector<std::string>{"AAA", "CCC"})) << "the file was written without the pruned entry";
  EXPECT_EQ(lib.IsModified(), 0);
}

TEST_F(IndexFile, PictureNamesWithFoldersAreFollowedOnlyInsideTheLibrary) {
  // An index written elsewhere may name any path. Inside the library it is
  // looked up as written and pruned only when proven absent; a name that
  // leads out of it is never followed, and its entry stays.
  TempDir elsewhere;
  WriteFileBytes(elsewhere.File("esc.png"), {9});
  // Seen from Sub1, the first .. reaches the library root and the second the folder containing it.
  // With both temporary folders side by side, the name leads to a file that really exists, so an
  // empty path cannot be put down to a missing file.
  const std::string escape = "..\\..\\" + std::filesystem::path(elsewhere.Path()).filename().string() + "\\esc.png";
  Picture("Sub1/ok.png");
  Picture("Sub1/x/y.png");
  Picture("Sub2/EU.png");
  Picture("outside.png");
  // The field kept says whether the entry survives Open, and followed whether GetPicPath yields a
  // joined path or refuses. For pruned cases followed is not checked, as there is no entry left to
  // ask.
  struct Case { const char* label; std::string pic; bool kept; bool followed; };
  const Case cases[] = {
      {"a plain name", "ok.png", true, true},
      {"a subfolder of the category", "x\\y.png", true, true},
      {"another category through ..", "..\\Sub2\\EU.png", true, true},
      {"forward slashes", "x/y.png", true, true},
      {"an absolute name is a path below the category (its folder is not there)", "/nowhere/z.png", true, true},
      {"a file of the root itself", "..\\outside.png", true, false},
      {"a path that leaves the library", escape, true, false},
      {"a drive", "C:\\esc.png", true, false},
      {"a picture gone from a subfolder", "x\\gone.png", false, true},
      {"no name at all", "", false, true},
  };
  // Writes all cases into list 0, or just those to be kept. The count has to be known before the
  // entries, so it is summed first: 10 with the pruned ones, 8 without.
  auto writeIndex = [&](bool withPruned) {
    IndexBytes x;
    int n = 0;
    for (const Case& c : cases) n += (c.kept || withPruned) ? 1 : 0;
    x.Magic().Word(unsigned(n));
    bool first = true;
    for (const Case& c : cases) {
      if (!c.kept && !withPruned) continue;
      // Tracked by a flag and not by the case's position, because skipped cases must not use up
      // the one full class description.
      if (first) x.NewEntryClass(); else x.Raw({0x01, 0x80});
      first = false;
      // The first six characters of the label serve as the entry's ID, for example "a plai" or "a
      // subf". A new case needs a label that differs from the others within those six, or FindFlag
      // would mix them up.
      x.Entry(CString::FromUtf8(c.label).Left(6).Str(), CString::FromUtf8(c.pic).Str(), u"", u"");
    }
    for (int i = 0; i < 5; ++i) x.Word(0);
    WriteFileBytes(Index(), x.b);
  };

  // Nothing is pruned: the open only reads, and the index stays as it was.
  writeIndex(false);
  const Bytes before = ReadFileBytes(Index());
  ASSERT_EQ(lib.Open(dir.WPath()), 1);
  EXPECT_EQ(lib.IsModified(), 0);
  for (const Case& c : cases) {
    if (!c.kept) continue;
    CVokFlagIndexObj* e = lib.FindFlag(CString::FromUtf8(c.label).Left(6));
    ASSERT_TRUE(e) << c.label << ": the entry is kept";
    // Reset first, so that an ERROR_BAD_PATHNAME seen below was set by this GetPicPath call and
    // not by an earlier case.
    SetLastError(ERROR_SUCCESS);
    const CString path = e->GetPicPath();
    if (c.followed) {
      EXPECT_EQ(path, dir.WPath() + u"\\Sub1\\" + CString::FromUtf8(c.pic)) << c.label << ": joined as written";
    } else {
      EXPECT_TRUE(path.IsEmpty()) << c.label << ": never followed";
      EXPECT_EQ(GetLastError(), ERROR_BAD_PATHNAME) << c.label;
    }
  }
  ASSERT_EQ(lib.Close(), 1);
  EXPECT_EQ(ReadFileBytes(Index()), before);

  // Only the pictures proven gone are pruned.
  VokFlagLibraryTestAccess::Clear();
  writeIndex(true);
  ASSERT_EQ(lib.Open(dir.WPath()), 1);
  EXPECT_EQ(lib.IsModified(), 1);
  for (const Case& c : cases)
    EXPECT_EQ(lib.FindFlag(CString::FromUtf8(c.label).Left(6)) != nullptr, c.kept) << c.label;
}

// Opening an already open library reports success but switches nothing: a caller wanting another
// root has to close first.
TEST_F(IndexFile, SecondOpenKeepsTheFirstRootAndContent) {
  OpenWith({{0, u"AAA"}});
  TempDir other;
  EXPECT_EQ(lib.Open(other.WPath()), 1);
  EXPECT_EQ(lib.GetRootPath(), dir.WPath());
  EXPECT_EQ(Ids(0), (std::vector<std::string>{"AAA"}));
}

TEST_F(IndexFile, BadIndexFilesFailToOpenAndStayClosed) {
  struct Case {
    const char* label;
    Bytes bytes;
  };
  IndexBytes wrongCase, foreign, shared, unknownClass, badSchema;
  wrongCase.Magic(u"tarvelo_flag_library_index_file");
  // Six zero counts complete an otherwise valid empty index, leaving the letter case of the
  // signature as the sole reason to fail.
  for (int i = 0; i < 6; ++i) wrongCase.Word(0);
  // A list holding an icon object instead of an entry.
  foreign.Magic().Word(2).NewEntryClass().Entry(u"AAA", u"a.png", u"", u"");
  // The list's count of 2 covers the entry and this icon object. Its class is a known one with the
  // right name length, 11, so it takes the check on the list's element type to reject it.
  foreign.Raw({0xFF, 0xFF}).Word(0).Word(11).Raw({'C', 'V', 'o', 'k', 'I', 'c', 'o', 'n', 'O', 'b', 'j'});
  foreign.Word(0).Dword(0).Dword(0);
  for (int i = 0; i < 5; ++i) foreign.Word(0);
  // List 1 naming the entry that list 0 already owns.
  shared.Magic().Word(1).NewEntryClass().Entry(u"AAA", u"a.png", u"", u"");
  // Without the 0x8000 bit a tag names an object already loaded. Classes and objects share one
  // numbering: the class is 1 and entry AAA is 2, so 02 00 puts the same entry into a second list,
  // and two lists would own it.
  shared.Word(1).Raw({0x02, 0x00});
  for (int i = 0; i < 4; ++i) shared.Word(0);
  // Found by fuzzing: a flag object stored in a list had its own record
  // read (and whatever it holds) before the list's class check ran.
  IndexBytes flagObject;
  flagObject.Magic().Word(1).Raw({0xFF, 0xFF}).Word(0).Word(11);
  for (char c : std::string("CVokFlagObj")) flagObject.Raw({BYTE(c)});
  flagObject.Word(0).Str(u"CHL");
  unknownClass.Magic().Word(1).Raw({0xFF, 0xFF}).Word(0).Word(4).Raw({'C', 'B', 'a', 'd'});
  badSchema.Magic().Word(1).Raw({0xFF, 0xFF}).Word(1).Word(16);
  for (char c : std::string("CVokFlagIndexObj")) badSchema.Raw({BYTE(c)});
  const Case cases[] = {
      {"magic in other letter case", wrongCase.b},
      {"a list holding another class", foreign.b},
      {"an entry owned twice", shared.b},
      {"a flag object in a list", flagObject.b},
      {"unknown class", unknownClass.b},
      {"schema other than 0", badSchema.b},
      {"not an archive at all", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
      {"empty file", Bytes{}},
  };
  // The entries in the foreign and shared indexes name this picture, so a missing file plays no
  // part in their failing.
  Picture("Sub1/a.png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFileBytes(Index(), c.bytes);
    EXPECT_EQ(lib.Open(dir.WPath()), 0);
    EXPECT_FALSE(lib.IsOpen());
    EXPECT_EQ(lib.GetRootPath(), CString());
    // Whatever was read before the failure is an entry and nothing else.
    for (int cat = 0; cat < 6; ++cat) {
      CVokObList* list = lib.GetFlagList(cat);
      for (POSITION pos = list->GetHeadPosition(); pos;) {
        CObject* o = list->GetNext(pos);
        ASSERT_TRUE(o && o->IsKindOf(RUNTIME_CLASS(CVokFlagIndexObj)));
      }
    }
    EXPECT_EQ(ReadFileBytes(Index()), c.bytes) << "a failed open never touches the file";
  }
}

// Even a cut that loses just the last byte must fail, since it halves the count of the final list.
// The intact file is opened at the end to show that the cuts, and not the setup, caused the
// failures.
TEST_F(IndexFile, IndexCutAtAnyByteFailsToOpen) {
  Bytes whole = TwoEntryIndex();
  Picture("Sub1/CHN.png");
  Picture("Sub2/UN.png");
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    WriteFileBytes(Index(), Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
    ASSERT_EQ(lib.Open(dir.WPath()), 0) << "cut at " << cut;
    ASSERT_FALSE(lib.IsOpen());
  }
  WriteFileBytes(Index(), whole);
  EXPECT_EQ(lib.Open(dir.WPath()), 1);
  EXPECT_EQ(lib.GetFlagCount(0) + lib.GetFlagCount(1), 2);
}

TEST_F(IndexFile, OneByteStringsFromElsewhereLoad) {
  ::setenv("VOK_CODEPAGE", "CP1252", 1);
  IndexBytes x;
  x.Magic().Word(1).NewEntryClass().Word(0);
  // In CP1252 the byte E9 is é, so the name must come back with U+00E9. The count byte covers
  // bytes, not wide characters.
  x.NarrowStr("FRA").NarrowStr("FRA.png").NarrowStr("").NarrowStr("").NarrowStr("R\xE9publique").NarrowStr("");
  x.Word(0).Dword(0).Dword(0);
  for (int i = 0; i < 5; ++i) x.Word(0);
  WriteFileBytes(Index(), x.b);
  Picture("Sub1/FRA.png");
  ASSERT_EQ(lib.Open(dir.WPath()), 1);
  CVokFlagIndexObj* e = lib.FindFlag(u"FRA");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->EngName, CString(u"R\u00E9publique"));
  ::unsetenv("VOK_CODEPAGE");
}

TEST_F(IndexFile, FailedSaveLeavesThePreviousIndexByteForByte) {
  // Enough entries with icons that the archive writes in several pieces,
  // so that each write, and the flush to disk, can be the one that fails.
  OpenWith({{0, u"AAA"}, {0, u"BBB"}, {1, u"CCC"}});
  for (int c = 0; c < 2; ++c)
    for (POSITION pos = lib.GetFlagList(c)->GetHeadPosition(); pos;) {
      auto* e = static_cast<CVokFlagIndexObj*>(lib.GetFlagList(c)->GetNext(pos));
      // The trailing parentheses zero the new array, so the icon's content is defined; here only
      // its size matters, to make the index long enough.
      e->Icon.SetIcon(new BYTE[CVokIconObj::BitsSize(CSize(48, 36))](), CSize(48, 36));
    }
  ASSERT_EQ(lib.Close(), 1);
  const Bytes old = ReadFileBytes(Index());
  ASSERT_GT(old.size(), 3 * 4096u);

  // Every 4096 bytes of the archive are one write, and the flush to disk
  // counts as one more.
  const int writes = static_cast<int>((old.size() + 4095) / 4096) + 1;
  // Rounding up counts a partly filled last piece: the smallest size allowed above, 12289 bytes,
  // gives (12289 + 4095) / 4096 = 4 writes plus the flush, so skip runs from 0 to 4.
  for (int skip = 0; skip < writes; ++skip) {
    SCOPED_TRACE("failing write " + std::to_string(skip));
    VokFlagLibraryTestAccess::Clear();
    ASSERT_EQ(lib.Open(dir.WPath()), 1);
    lib.FindFlag(u"BBB")->EngName = u"changed";
    lib.SetModified();
    // Armed after Open and right before Close, so the skipped writes are counted from the start of
    // the save.
    afxtest::FailFileWrite(1, skip);
    EXPECT_EQ(lib.Close(), 0);
    // Cleared before anything else touches files, so that a fault cannot carry over into the next
    // round.
    afxtest::ResetFileFaults();
    EXPECT_EQ(ReadFileBytes(Index()), old);
    // The lock file stays by design, but no partly written temporary file may remain.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"INDEX.FLG", "INDEX.LCK", "Sub1", "Sub2"}));
    // The change is dropped with the close, as it always is.
    EXPECT_FALSE(lib.IsModified());
  }
}

TEST_F(IndexFile, SaveIntoAFolderThatIsGoneFails) {
  OpenWith({{0, u"AAA"}});
  std::filesystem::remove_all(dir.Path());
  // A failed Close still closes the library. The return value is the caller's only sign here that
  // the changes did not reach the disk.
  EXPECT_EQ(lib.Close(), 0);
  EXPECT_FALSE(lib.IsOpen());
  EXPECT_EQ(Ids(0), (std::vector<std::string>{"AAA"})) << "the lists keep their entries";
}

TEST_F(IndexFile, OnlyPicturesProvenAbsentArePruned) {
  struct Case { const char* label; std::function<void()> make; std::vector<std::string> kept; };
  const Case cases[] = {
      {"folder in other letter case", [&] { Picture("SUB1/AAA.png"); Picture("SUB1/BBB.png"); }, {"AAA", "BBB"}},
      {"pictures in other letter case", [&] { Picture("Sub1/aaa.PNG"); Picture("Sub1/BBB.PNG"); }, {"AAA", "BBB"}},
      {"category folder gone (moved away, not mounted)", [] {}, {"AAA", "BBB"}},
      {"one picture gone from a folder that is there", [&] { Picture("Sub1/AAA.png"); }, {"AAA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Both spellings are removed because on a case-sensitive file system they are separate
    // folders, and a leftover from one case would supply pictures to the next.
    std::filesystem::remove_all(dir.File("Sub1"));
    std::filesystem::remove_all(dir.File("SUB1"));
    std::filesystem::remove(Index());
    OpenWith({{0, u"AAA"}, {0, u"BBB"}});
    ASSERT_EQ(lib.Close(), 1);
    // OpenWith has just created both pictures in Sub1. They go again once the index is saved, so
    // that only what the case makes is there when the library reopens.
    std::filesystem::remove_all(dir.File("Sub1"));
    c.make();
    const Bytes written = ReadFileBytes(Index());
    VokFlagLibraryTestAccess::Clear();
    ASSERT_EQ(lib.Open(dir.WPath()), 1);
    EXPECT_EQ(Ids(0), c.kept);
    // Two entries were saved, so two kept means nothing was pruned and the library is unchanged;
    // one kept means it was modified.
    EXPECT_EQ(lib.IsModified(), c.kept.size() == 2 ? 0 : 1) << "nothing pruned is no change";
    EXPECT_EQ(lib.Close(), 1);
    if (c.kept.size() == 2) {
      EXPECT_EQ(ReadFileBytes(Index()), written);
    }
    VokFlagLibraryTestAccess::Clear();
  }
}

TEST_F(IndexFile, ASaveLeavesAnIndexThatAnotherProgramWroteMeanwhile) {
  OpenWith({{0, u"AAA"}});
  ASSERT_EQ(lib.Close(), 1);
  ASSERT_EQ(lib.Open(dir.WPath()), 1);
  lib.FindFlag(u"AAA")->EngName = u"mine";
  lib.SetModified();
  // Another program, one that does not take the lock, replaces the index.
  Bytes theirs = TwoEntryIndex();
  // Written aside and renamed into place, so the index becomes a different file from the one Open
  // read, as when another program saves it in one step.
  WriteFileBytes(dir.File("other"), theirs);
  std::filesystem::rename(dir.File("other"), Index());
  SetLastError(ERROR_SUCCESS);
  // The user's change is lost rather than the other program's index overwritten.
  // ERROR_FILE_CHANGED lets the caller tell this from an ordinary write failure.
  EXPECT_EQ(lib.Close(), 0);
  EXPECT_EQ(GetLastError(), ERROR_FILE_CHANGED);
  EXPECT_EQ(ReadFileBytes(Index()), theirs);
}

// The first name is one that a save can leave behind; the second only resembles it. Cleaning up
// must match closely enough to spare the user's file.
TEST_F(IndexFile, TheNextSaveRemovesWhatAnInterruptedOneLeft) {
  WriteFileText(dir.File("FLG1A2B.TMP"), "half an index");
  WriteFileText(dir.File("FLGnotes.TMP"), "the user's");
  OpenWith({{0, u"AAA"}});
  ASSERT_EQ(lib.Close(), 1);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"FLGnotes.TMP", "INDEX.FLG", "INDEX.LCK", "Sub1"}));
}

TEST_F(IndexFile, AnIndexWithOtherHardLinksIsNotReplaced) {
  OpenWith({{0, u"AAA"}});
  ASSERT_EQ(lib.Close(), 1);
  const Bytes written = ReadFileBytes(Index());
  std::filesystem::create_hard_link(Index(), dir.File("INDEX.BAK"));
  ASSERT_EQ(lib.Open(dir.WPath()), 1);
  lib.FindFlag(u"AAA")->EngName = u"changed";
  lib.SetModified();
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(lib.Close(), 0) << "a rename would leave INDEX.BAK with the old index";
  EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_LINKS);
  // Still two links: both names refer to the same file, so the refused save did not detach one of
  // them.
  EXPECT_EQ(std::filesystem::hard_link_count(Index()), 2u);
  EXPECT_EQ(ReadFileBytes(Index()), written);
}

TEST_F(IndexFile, NamesReadInTheWrongCodePageAreNeverWrittenBack) {
  ::setenv("VOK_CODEPAGE", "UTF-8", 1);
  IndexBytes x;
  // D6 begins a two-byte sequence in UTF-8, but D0 cannot continue it, so this name does not
  // decode. Open accepts it all the same; only saving is refused, even though the edit below
  // concerns another field, because writing would make the loss permanent.
  x.Magic().Word(1).NewEntryClass().Word(0).Str(u"AAA").Str(u"AAA.png").NarrowStr("\xD6\xD0\xB9\xFA");
  x.Str(u"").Str(u"").Str(u"").Word(0).Dword(0).Dword(0);
  for (int i = 0; i < 5; ++i) x.Word(0);
  WriteFileBytes(Index(), x.b);
  Picture("Sub1/AAA.png");
  ASSERT_EQ(lib.Open(dir.WPath()), 1);
  lib.FindFlag(u"AAA")->EngName = u"changed";
  lib.SetModified();
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(lib.Close(), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  EXPECT_EQ(ReadFileBytes(Index()), x.b);
  ::unsetenv("VOK_CODEPAGE");
}

TEST_F(IndexFile, AnUnreadableCategoryFolderPrunesNothing) {
  OpenWith({{0, u"AAA"}, {0, u"BBB"}, {1, u"CCC"}});
  ASSERT_EQ(lib.Close(), 1);
  VokFlagLibraryTestAccess::Clear();
  const Bytes written = ReadFileBytes(Index());
  // The library is open to everyone, so that the save could happen; only
  // the folder cannot be read. The superuser reads any folder, so the
  // check runs as an unprivileged user, in a child process.
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
  std::filesystem::permissions(Index(), std::filesystem::perms::all);
  // With no permissions the folder is visible but its content is not, so a picture that cannot be
  // found there is not proven absent.
  std::filesystem::permissions(dir.File("Sub1"), std::filesystem::perms::none);
  pid_t pid = ::fork();
  if (pid == 0) {
    // The group is dropped first, since after setuid the process may no longer change it. Exit
    // code 3 means the privileges could not be dropped, 4 that Open failed, 1 that entries were
    // pruned or the library marked changed. Using _exit skips the child's destructors and exit
    // handlers, which must run in the parent alone.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(3);
    if (!lib.Open(dir.WPath())) _exit(4);
    const bool kept = lib.GetFlagCount(0) == 2 && lib.GetFlagCount(1) == 1 && !lib.IsModified();
    lib.Close();
    _exit(kept ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Restored before the fixture goes away, so that the temporary folder can be removed.
  std::filesystem::permissions(dir.File("Sub1"), std::filesystem::perms::owner_all);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(ReadFileBytes(Index()), written);
}
