#include "tests/support/UserLibrary.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

bool MakeUserLibrary(const std::string& program, const std::string& folder,
                     const std::vector<std::pair<std::string, std::string>>& flags) {
  std::vector<std::vector<std::string>> steps = {{program, "library", "init", folder}};
  for (const auto& [id, picture] : flags)
    steps.push_back({program, "library", "add", picture, "--id", id, "--library", folder});
  for (const auto& step : steps) {
    const ProgramRun run = RunProgram(step);
    if (run.code != 0) {
      ADD_FAILURE() << CommandLine(step) << ": " << run.err;
      return false;
    }
  }
  return true;
}

std::map<std::string, FileState> FolderState(const std::string& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, FileState> state;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st{};
    if (lstat(it->path().c_str(), &st) != 0) continue;
    FileState& file = state[fs::relative(it->path(), folder).string()];
    file.mtimeNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    if (S_ISREG(st.st_mode)) file.bytes = ReadFileBytes(it->path().string());
  }
  return state;
}
