// A document holding one very long attribute is read and shown with a small
// number of copies of it: the peak memory of `vokflag doc show` and `doc
// convert` grows with the attribute by a few times its size, not ten.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

// A document of one picture-file flag whose SrcPicFile is `length` letters.
void WriteDocument(const std::string& path, size_t length) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fputs("<?xml version=\"1.0\"?>\n<VokDocument Version=\"0\"><CVokObList Version=\"0\"><Item Class=\"CVokFlagObj\">"
             "<CVokFlagObj Version=\"0\"><DataMember SrcMode=\"2\" SrcLibID=\"\" SrcPicFile=\"",
             f);
  const std::string run(1 << 20, 'a');
  for (size_t left = length; left;) {
    const size_t n = std::min(left, run.size());
    std::fwrite(run.data(), 1, n, f);
    left -= n;
  }
  std::fputs("\" MapMode=\"0\" /><BaseObject /></CVokFlagObj></Item></CVokObList></VokDocument>\n", f);
  ASSERT_EQ(0, std::fclose(f));
}

// The peak resident size in bytes of vokflag run with the arguments (its
// output thrown away), or -1 when it did not exit with 0.
long long PeakBytes(const TempDir& dir, const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(dir.Path().c_str()) != 0) _exit(126);
    setenv("WINDIR", dir.File("nowin").c_str(), 1);
    std::vector<char*> argv = {const_cast<char*>(VOK_PROGRAM_FILE)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(VOK_PROGRAM_FILE, argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return (long long)usage.ru_maxrss * 1024;
}

TEST(LargeAttribute, IsReadAndShownWithAFewCopiesOfItsSize) {
#if defined(__SANITIZE_ADDRESS__)
  // The program is built the same way: its freed blocks wait in the
  // sanitizer's quarantine, so its peak says nothing about live copies.
  GTEST_SKIP() << "peak memory is not measured under the address sanitizer";
#endif
  TempDir dir;
  constexpr size_t kLong = size_t(48) << 20;
  WriteDocument(dir.File("small.xml"), 16);
  WriteDocument(dir.File("long.xml"), kLong);
  struct Case {
    const char* label;
    std::vector<std::string> small, big;
  };
  const Case cases[] = {
      {"doc show", {"doc", "show", "small.xml"}, {"doc", "show", "long.xml"}},
      {"doc show --json", {"doc", "show", "--json", "small.xml"}, {"doc", "show", "--json", "long.xml"}},
      {"doc convert", {"doc", "convert", "small.xml", "small.vfd"}, {"doc", "convert", "long.xml", "long.vfd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const long long base = PeakBytes(dir, c.small), peak = PeakBytes(dir, c.big);
    ASSERT_GT(base, 0);
    ASSERT_GT(peak, 0);
    // The text as read (once), the parser's buffer and its value, the tree's
    // copy and the string of twice its bytes in UTF-16: the reading alone
    // comes to about four times the attribute. Six allows for the
    // allocator; ten times, as it once took, does not pass.
    EXPECT_LT(peak - base, 6 * (long long)kLong) << "peak " << peak << " bytes, " << base << " for a short one";
  }
}

}  // namespace
