// Journals that another user who may write into a shared library folder
// crafts from the layout in docs/formats.md: none of them makes the next
// reader delete, move or plant a file, inside the library or outside it.
// Each is set aside whole (kept as INDEX.JNL.refused) and nothing in it is
// done; the library and a folder outside it stay byte for byte, and so do
// their listings, links included.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "library/FlagLibraryInstance.h"
#include "library/VokFlagLibrary.h"
#include "platform/Sha256.h"
#include "tests/support/LibraryTestAccess.h"
#include "tests/support/TempDir.h"

namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Everything under a folder: files with their bytes, links with their
// targets, folders by name; never through a link.
std::map<std::string, std::string> Listing(const std::string& top) {
  std::map<std::string, std::string> out;
  // A recursive_directory_iterator does not descend into links to folders by default, so Sub3/up,
  // which leads back to the root, cannot make the walk loop.
  for (auto& e : fs::recursive_directory_iterator(top)) {
    const std::string name = e.path().lexically_relative(top).string();
    // The link test has to come first: is_directory and is_regular_file follow links, so a link to
    // a folder would otherwise be listed as a folder and its target lost.
    if (e.is_symlink()) {
      out[name] = "link to " + fs::read_symlink(e.path()).string();
    } else if (e.is_directory()) {
      out[name] = "folder";
    } else if (e.is_regular_file()) {
      const Bytes b = ReadFileBytes(e.path().string());
      out[name] = "file " + std::string(b.begin(), b.end());
    } else {
      // A FIFO ends up here and is listed without being opened, as reading one with no writer
      // would block.
      out[name] = "other";
    }
  }
  return out;
}

// One record to be written by JournalBytes; original reaches the bytes only for kind 'S', so the
// other rows leave it empty.
struct JournalRecord {
  char kind;
  std::string path, original;
};

void PutText(std::string& out, const std::string& s) {
  // The length goes first as four bytes, lowest first: "Sub1/AAA.png" has 12 characters, so 0C 00
  // 00 00 precedes it. A NUL inside the text is therefore kept and counted.
  for (int i = 0; i < 4; ++i) out.push_back(char((s.size() >> (8 * i)) & 0xFF));
  out += s;
}

// A journal as docs/formats.md lays it out: the magic, the index the
// session read (its SHA-256), the records.
std::string JournalBytes(const std::string& index, const std::vector<JournalRecord>& records) {
  std::string out = "VOKJNL2\n";
  const Bytes bytes = ReadFileBytes(index);
  // One byte tells whether there was an index at all, and the 32 bytes of the digest follow, so
  // the first record starts at offset 8 + 1 + 32 = 41.
  out.push_back(PathExists(index) ? '\1' : '\0');
  const CSha256::Digest d = CSha256::Of(bytes.data(), bytes.size());
  out.append(reinterpret_cast<const char*>(d.data()), d.size());
  for (const JournalRecord& r : records) {
    out.push_back(r.kind);
    PutText(out, r.path);
    if (r.kind == 'S') PutText(out, r.original);
  }
  return out;
}

// Each test gets a small library in dir/lib with a folder "outside" next to it, so that a change
// on either side of the library's edge can be seen. dir is declared before root because root's
// initializer uses it.
class JournalAttack : public ::testing::Test {
protected:
  CVokFlagLibrary& lib = GetFlagLibrary();
  LibraryStateGuard guard;
  TempDir dir;
  std::string root = dir.File("lib");

  void SetUp() override {
    // AAA and BBB in Sub1, CCC in Sub3; the index written by the library.
    fs::create_directories(root);
    ASSERT_EQ(lib.Open(CString::FromUtf8(root)), 1);
    // The first argument is the category counted from 0, so 0 puts the picture in Sub1 and 2 puts
    // it in Sub3.
    VokFlagLibraryTestAccess::Add(0, u"AAA", u"AAA.png");
    VokFlagLibraryTestAccess::Add(0, u"BBB", u"BBB.png");
    VokFlagLibraryTestAccess::Add(2, u"CCC", u"CCC.png");
    lib.SetModified();
    ASSERT_EQ(lib.Close(), 1);
    VokFlagLibraryTestAccess::Clear();
    // The pictures must be there before the tests open the library again, since an open prunes
    // entries whose picture is gone. Each file holds its own path as text, so two swapped pictures
    // would show in a listing.
    for (const char* f : {"Sub1/AAA.png", "Sub1/BBB.png", "Sub3/CCC.png"}) WriteFileText(root + "/" + f, f);
    WriteFileText(root + "/Sub1/.vokcopy-Ab12Cd", "a copy's temporary file");
    WriteFileText(root + "/Sub1/~DL1~AAA.png", "planted beside AAA");
    WriteFileText(root + "/Sub3/key", "the member's key");
    WriteFileText(root + "/Extra/notes.txt", "not a category");
    // What the member plants: links out of the library and up to its root.
    WriteFileText(dir.File("outside/secret.txt"), "secret");
    WriteFileText(dir.File("outside/planted.txt"), "planted");
    WriteFileText(dir.File("outside/.vokcopy-Zz99Yy"), "outside");
    WriteFileText(dir.File("outside/journal"), "not a journal");
    // Relative targets are resolved from the folder that holds the link: from lib/Sub3,
    // "../../outside" is dir/outside, while Sub4 lies one level higher and needs only
    // "../outside".
    fs::create_directory_symlink("../../outside", root + "/Sub3/out");
    fs::create_directory_symlink("..", root + "/Sub3/up");
    fs::create_directory_symlink("../outside", root + "/Sub4");
    // The lock file is written here so that it is already in the listing taken before an open, and
    // the comparison afterwards does not depend on who created it.
    WriteFileText(root + "/INDEX.LCK", "");
  }
};
}  // namespace

TEST_F(JournalAttack, AJournalOurSessionsCouldNotHaveWrittenIsSetAsideAndNothingInItIsDone) {
  const std::string index = root + "/INDEX.FLG";
  // This file's digest differs from that of the library's index, so a journal made from it looks
  // like one whose session went on to save a new index.
  const std::string other = dir.File("another index");
  WriteFileText(other, "an index that was never there");
  // The explicit length 14 counts 12 characters of path, the NUL and the x; without it the string
  // would end at the NUL and be a plain picture name.
  const std::string nul("Sub1/AAA.png\0x", 14);
  struct Case {
    const char* label;
    std::vector<JournalRecord> records;
    bool otherIndex;  // recorded another index: the save looks done
  };
  // The last value picks how the records would be settled. With false the save looks undone, so an
  // 'A' picture would be removed and an 'S' file moved back to its original name; with true a
  // set-aside file or an 'R' picture would be deleted instead.
  const Case cases[] = {
      {"an added picture behind a link out of the library", {{'A', "Sub3/out/secret.txt", ""}}, false},
      {"a set-aside name behind a link, taken into the library",
       {{'S', "Sub3/out/planted.txt", "Sub3/stolen.txt"}}, false},
      {"a file of the library planted outside", {{'S', "Sub3/key", "Sub3/out/authorized_keys"}}, false},
      {"a set-aside name behind a link, its save done", {{'S', "Sub3/out/~DL1~planted.txt", "Sub3/out/planted.txt"}}, true},
      {"the index through a link to the root", {{'A', "Sub3/up/INDEX.FLG", ""}}, false},
      {"the lock file through a link to the root", {{'A', "Sub3/up/INDEX.LCK", ""}}, false},
      {"a category folder that is a link out", {{'A', "Sub4/secret.txt", ""}}, false},
      {"temporary copies that are the index's pictures",
       {{'T', "Sub1/AAA.png", ""}, {'T', "Sub1/BBB.png", ""}}, true},
      {"a temporary copy behind a link", {{'T', "Sub3/out/.vokcopy-Zz99Yy", ""}}, true},
      {"a real temporary copy after one that is not", {{'T', "Sub1/.vokcopy-Ab12Cd", ""}, {'T', "Sub1/BBB.png", ""}}, true},
      {"an added picture the index names", {{'A', "Sub1/AAA.png", ""}}, false},
      {"an added picture the index names in another spelling", {{'A', "SUB1/aaa.PNG", ""}}, false},
      {"an add that replaced another picture than it names",
       {{'S', "Sub1/~DL1~AAA.png", "Sub1/AAA.png"}, {'A', "Sub1/BBB.png", ""}}, false},
      {"a set-aside name that is not its original's", {{'S', "Sub1/~DL1~AAA.png", "Sub1/BBB.png"}}, true},
      {"a set-aside that would put a file over the index's picture", {{'S', "Sub1/key", "Sub1/AAA.png"}}, false},
      {"a picture left to go that could have been set aside", {{'R', "Sub1/AAA.png", ""}}, true},
      {"a file in a folder that is not a category", {{'A', "Extra/notes.txt", ""}}, false},
      {"a file of the root", {{'A', "INDEX.FLG", ""}}, false},
      {"a path that climbs", {{'A', "Sub1/../INDEX.FLG", ""}}, false},
      {"an absolute path", {{'A', "/" + dir.File("outside/secret.txt"), ""}}, false},
      {"an empty part", {{'A', "Sub1//AAA.png", ""}}, true},
      {"a name cut at a NUL", {{'T', nul, ""}}, true},
      {"a kind we never write", {{'X', "Sub1/AAA.png", ""}}, true},
  };
  const auto outsideBefore = Listing(dir.File("outside"));
  int refused = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string journal = JournalBytes(c.otherIndex ? other : index, c.records);
    WriteFileBytes(root + "/INDEX.JNL", Bytes(journal.begin(), journal.end()));
    // The expected listing is taken with the journal in place, then its entry is moved to the
    // refused name with the same bytes, so everything else must match exactly, the index included.
    auto expected = Listing(root);
    expected.erase("INDEX.JNL");
    expected["INDEX.JNL.refused"] = "file " + journal;
    VokFlagLibraryTestAccess::Clear();
    ASSERT_EQ(lib.Open(CString::FromUtf8(root)), 1);
    EXPECT_EQ(lib.GetFlagCount(0), 2);
    EXPECT_EQ(lib.GetFlagCount(2), 1);
    // A refused journal leaves the library unmodified, so the Close below has no reason to write
    // the index, and the next row's digest is taken from the same bytes.
    EXPECT_FALSE(lib.IsModified());
    EXPECT_EQ(lib.Close(), 1);
    EXPECT_EQ(Listing(root), expected);
    EXPECT_EQ(Listing(dir.File("outside")), outsideBefore);
    refused += PathExists(root + "/INDEX.JNL.refused") ? 1 : 0;
    // The kept journal is removed so that the next one can take the same name; while it stayed,
    // the next would be kept under a numbered name.
    fs::remove(root + "/INDEX.JNL.refused");
  }
  EXPECT_EQ(refused, int(std::size(cases)));
}

TEST_F(JournalAttack, AJournalThatIsNoFileIsNeverFollowedOrWaitedOn) {
  // A link to a journal outside that would be obeyed, were it followed.
  const std::string outsideJournal = JournalBytes(root + "/INDEX.FLG", {{'T', "Sub1/.vokcopy-Ab12Cd", ""}});
  // This replaces the placeholder from SetUp with a well-formed journal that matches the index. If
  // it were obeyed, Sub1/.vokcopy-Ab12Cd would vanish from the listing. It is written before
  // outsideBefore is taken, so it belongs to the expected state.
  WriteFileBytes(dir.File("outside/journal"), Bytes(outsideJournal.begin(), outsideJournal.end()));
  struct Case {
    const char* label;
    std::function<void()> make;
    // What Listing must report for the refused entry: it is the very object that was made,
    // renamed, and not a copy of what it leads to.
    std::string kept;
  };
  // The FIFO row also guards against waiting: opening it for reading in blocking mode would hang
  // the test, as nobody opens the other end.
  const Case cases[] = {
      {"a link to a file outside", [&] { fs::create_symlink(dir.File("outside/journal"), root + "/INDEX.JNL"); },
       "link to " + dir.File("outside/journal")},
      {"a FIFO no one writes", [&] { ASSERT_EQ(::mkfifo((root + "/INDEX.JNL").c_str(), 0600), 0); }, "other"},
      {"a folder", [&] { fs::create_directory(root + "/INDEX.JNL"); }, "folder"},
      {"not in the journal's format", [&] { WriteFileText(root + "/INDEX.JNL", "#!/bin/sh\nrm -rf ~\n"); },
       "file #!/bin/sh\nrm -rf ~\n"},
  };
  const auto outsideBefore = Listing(dir.File("outside"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.make();
    auto expected = Listing(root);
    expected.erase("INDEX.JNL");
    expected["INDEX.JNL.refused"] = c.kept;
    VokFlagLibraryTestAccess::Clear();
    ASSERT_EQ(lib.Open(CString::FromUtf8(root)), 1);
    EXPECT_EQ(lib.Close(), 1);
    EXPECT_EQ(Listing(root), expected);
    EXPECT_EQ(Listing(dir.File("outside")), outsideBefore);
    // remove_all is used because the kept entry may be a folder; for a link it removes the link
    // itself and leaves the file outside alone.
    fs::remove_all(root + "/INDEX.JNL.refused");
  }
  // A second refused journal never replaces the first one kept.
  WriteFileText(root + "/INDEX.JNL.refused", "the first");
  // With INDEX.JNL.refused already taken, this journal has to be kept as INDEX.JNL.refused-2, and
  // the bytes of the first must stay as they were.
  WriteFileText(root + "/INDEX.JNL", "the second");
  VokFlagLibraryTestAccess::Clear();
  ASSERT_EQ(lib.Open(CString::FromUtf8(root)), 1);
  lib.Close();
  EXPECT_EQ(ReadFileBytes(root + "/INDEX.JNL.refused"), (Bytes{'t', 'h', 'e', ' ', 'f', 'i', 'r', 's', 't'}));
  EXPECT_TRUE(PathExists(root + "/INDEX.JNL.refused-2"));
}
