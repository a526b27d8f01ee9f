// vokflag library init DIR: makes an empty flag library, the folder and its
// six category folders. No index file is written: an empty library has none
// until something is added.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/Command.h"

namespace {
namespace fs = std::filesystem;

int RunInit(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
    std::fprintf(stderr, "usage: vokflag library init DIR\n");
    return kExitUsage;
  }
  const fs::path root = args[0];
  std::error_code ec;
  // The folder's parent must exist: a mistyped path should not quietly
  // grow a tree of folders somewhere unexpected.
  if (!fs::is_directory(root, ec)) {
    fs::create_directory(root, ec);
    if (ec) {
      std::fprintf(stderr, "vokflag library init: cannot make %s: %s\n", root.c_str(), ec.message().c_str());
      return kExitFailed;
    }
  }
  for (int c = 1; c <= 6; ++c) {
    fs::path sub = root / ("Sub" + std::to_string(c));
    if (fs::is_directory(sub, ec)) continue;
    fs::create_directory(sub, ec);
    if (ec) {
      std::fprintf(stderr, "vokflag library init: cannot make %s: %s\n", sub.c_str(), ec.message().c_str());
      return kExitFailed;
    }
  }
  return kExitOk;
}

VokLibraryActionRegistration registration({"init", "  vokflag library init DIR     make an empty flag library in DIR",
                                           &RunInit});
}  // namespace
