// A host that unloads the module without calling VokFlagClose still gets a
// changed library written back: the library's destructor closes it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ExtensionModule.h"
#include "tests/support/TempDir.h"

namespace {
using Bytes = std::vector<unsigned char>;

// Low byte first: Word(b, 0x1234) appends 34 12.
void Word(Bytes& b, unsigned w) { b.insert(b.end(), {BYTE(w), BYTE(w >> 8)}); }
// Marker FF FE FF, a one-byte character count, then two bytes per character, so "GONE" starts FF
// FE FF 04 47 00. The single count byte limits the helper to short strings.
void Str(Bytes& b, const std::string& ascii) {
  b.insert(b.end(), {0xFF, 0xFE, 0xFF, BYTE(ascii.size())});
  for (char c : ascii) Word(b, static_cast<unsigned char>(c));
}
Bytes Header() {
  Bytes b;
  Str(b, "TARVELO_FLAG_LIBRARY_INDEX_FILE");
  Word(b, 0);
  return b;
}
// The first entry introduces its class: tag FFFF, schema 0, name length 0x10 (16), then the name.
// Later entries only point back to it with 0x8001, stored as 01 80, so exactly the first entry of
// an index must pass true.
void Entry(Bytes& b, const std::string& id, bool firstOfClass) {
  if (firstOfClass) {
    b.insert(b.end(), {0xFF, 0xFF, 0x00, 0x00, 0x10, 0x00});
    for (char c : std::string("CVokFlagIndexObj")) b.push_back(BYTE(c));
  } else {
    b.insert(b.end(), {0x01, 0x80});
  }
  Word(b, 0);
  for (const std::string& s : {id, id + ".png", std::string(), std::string(), id, std::string()}) Str(b, s);
  Word(b, 0);
  b.insert(b.end(), 8, 0);  // an empty icon
}
}  // namespace

TEST(UnloadWritesIndex, DestructorWritesAModifiedIndex) {
  TempDir config, library;
  WriteFileText(config.File("VokClient.ini"), "[DATA_PATH]\nFlag=" + library.Path() + "\n");
  ::setenv("WINDIR", config.Path().c_str(), 1);
  // GONE has no picture, so opening prunes it and writes the index at once;
  // the library destroyed at unload closes with nothing more to write.
  Bytes index = Header();
  Word(index, 2);
  Entry(index, "KEPT", true);
  Entry(index, "GONE", false);
  for (int i = 0; i < 5; ++i) Word(index, 0);
  WriteFileBytes(library.File("INDEX.FLG"), index);
  WriteFileText(library.File("Sub1/KEPT.png"), "x");

  void* h = dlopen(VOK_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  auto open = reinterpret_cast<int (*)()>(dlsym(h, "VokFlagOpen"));
  ASSERT_NE(open, nullptr);
  Bytes expected = Header();
  Word(expected, 1);
  Entry(expected, "KEPT", true);
  for (int i = 0; i < 5; ++i) Word(expected, 0);
  EXPECT_EQ(open(), 1);
  // An open that pruned writes the index at once, and lets go of the lock.
  EXPECT_EQ(ReadFileBytes(library.File("INDEX.FLG")), expected) << "the open wrote what it pruned";
  size_t before = AfxGetLoadEvents().size();
  ASSERT_EQ(dlclose(h), 0);
  ::unsetenv("WINDIR");

  auto events = AfxGetLoadEvents();
  EXPECT_NE(std::find(events.begin() + static_cast<long>(before), events.end(), "flag library destroyed"), events.end());
  EXPECT_EQ(ReadFileBytes(library.File("INDEX.FLG")), expected);
}
