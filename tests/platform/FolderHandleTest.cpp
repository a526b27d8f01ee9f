// Work in a folder that others may write to: through the folder's
// descriptor, a link planted beside our files leads nowhere, and nothing
// outside the folder is read, written, renamed or removed through one.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/FolderHandle.h"
#include "platform/Sha256.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

// Digests are compared as lowercase hex text. Lengths are passed explicitly, so the empty message
// is hashed as zero bytes.
TEST(Sha256, GivesTheStandardsDigests) {
  struct Case {
    std::string message, digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) EXPECT_EQ(CSha256::Hex(CSha256::Of(c.message.data(), c.message.size())), c.digest);
  // Fed in pieces that straddle the 64-byte blocks, the same.
  const std::string m = cases[2].message + cases[2].message;
  CSha256 pieces;
  // The message is 112 bytes, so the loop makes 16 updates of 7 bytes. The tenth covers bytes 63
  // to 69 and crosses the block boundary at 64, which makes the hash carry a partial block between
  // calls.
  for (size_t i = 0; i < m.size(); i += 7) pieces.Update(m.data() + i, std::min<size_t>(7, m.size() - i));
  EXPECT_EQ(pieces.Finish(), CSha256::Of(m.data(), m.size()));
}

TEST(FolderHandle, NoLinkInTheFolderIsEverFollowed) {
  TempDir dir;
  WriteFileBytes(dir.File("outside/secret.txt"), {1, 2, 3});
  WriteFileBytes(dir.File("lib/Sub1/CHN.png"), {4});
  fs::create_directories(dir.File("lib/Sub1/real"));
  fs::create_directory_symlink(dir.File("outside"), dir.File("lib/Sub1/out"));
  // This link leads back to lib, inside the root. "Sub1/up/Sub1" would therefore end in a
  // legitimate folder if links were followed, yet it must fail too: a link is refused wherever it
  // points and wherever it stands in the path.
  fs::create_directory_symlink("..", dir.File("lib/Sub1/up"));
  fs::create_symlink(dir.File("outside/secret.txt"), dir.File("lib/Sub1/key"));
  CFolderHandle root, sub, through;
  ASSERT_TRUE(root.Open(dir.File("lib")));
  ASSERT_TRUE(sub.OpenBeneath(root, "Sub1"));
  EXPECT_TRUE(through.OpenBeneath(root, "Sub1/real"));
  for (const char* path : {"Sub1/out", "Sub1/up", "Sub1/up/Sub1"}) {
    SCOPED_TRACE(path);
    // Cleared so that an ELOOP left by the previous path cannot satisfy the check below.
    errno = 0;
    EXPECT_FALSE(through.OpenBeneath(root, path));
    EXPECT_EQ(errno, ELOOP);
  }
  // These fail for their form rather than for a link: a parent step, an absolute path, an empty
  // path and an empty component.
  for (const char* path : {"..", "Sub1/..", "/etc", "", "Sub1//real"}) EXPECT_FALSE(through.OpenBeneath(root, path)) << path;
  // A link is a name of its own: it is seen, renamed and removed as itself.
  EXPECT_TRUE(sub.Exists("key"));
  EXPECT_FALSE(sub.IsRegularFile("key"));
  EXPECT_LT(sub.OpenFileForReading("key"), 0);
  EXPECT_LT(sub.CreateFile("key", 0600), 0) << "a new file is never made through a link";
  EXPECT_LT(sub.CreateFile("CHN.png", 0600), 0) << "nor over a file that is there";
  WriteFileBytes(dir.File("new.png"), {9, 9});
  // The last argument is the temporary name. All three copies share it, and the check near the end
  // finds nothing left under it.
  EXPECT_FALSE(sub.CopyIn(dir.WFile("new.png"), "key", ".vokcopy-AAAAAA"));
  EXPECT_FALSE(sub.CopyIn(dir.WFile("new.png"), "CHN.png", ".vokcopy-AAAAAA"));
  EXPECT_FALSE(sub.RenameNoReplace("CHN.png", "key"));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_FALSE(sub.Remove("out/secret.txt"));
  EXPECT_FALSE(sub.Remove("real")) << "a folder is not removed";
  EXPECT_TRUE(sub.Remove("key"));
  EXPECT_TRUE(sub.Remove("out"));
  // Read after both links are removed, so it covers every attempt above: removing a link must
  // leave its target's bytes alone.
  EXPECT_EQ(ReadFileBytes(dir.File("outside/secret.txt")), (std::vector<unsigned char>{1, 2, 3}));
  EXPECT_TRUE(sub.CopyIn(dir.WFile("new.png"), "NEW.png", ".vokcopy-AAAAAA"));
  EXPECT_EQ(ReadFileBytes(dir.File("lib/Sub1/NEW.png")), (std::vector<unsigned char>{9, 9}));
  EXPECT_FALSE(PathExists(dir.File("lib/Sub1/.vokcopy-AAAAAA")));
  EXPECT_TRUE(sub.Sync());
}
