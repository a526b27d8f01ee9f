// vokflag library init DIR: makes an empty flag library, the folder and its
// six category folders. No index file is written: an empty library has none
// until something is added.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/Command.h"
#include "platform/CString.h"
#include "platform/FileSystem.h"
#include "platform/PrintableText.h"

namespace {
namespace fs = std::filesystem;

const char kUsage[] =
    "  vokflag library init DIR     make an empty flag library in DIR\n"
    "\n"
    "  DIR                          the library folder; made when missing (its parent must exist),\n"
    "                               with its six category folders Sub1 to Sub6. An existing\n"
    "                               library is left as it is.";

int RunInit(const std::vector<std::string>& args) {
  if (args.size() == 1 && !args[0].empty() && args[0][0] == '-')
    return VokUsageError(kUsage, "unknown option " + args[0]);
  if (args.size() == 1 && args[0].empty()) return VokUsageError(kUsage, "the folder name DIR is empty");
  if (std::string why = VokOneArgumentProblem(args, "DIR, the folder of the new library"); !why.empty())
    return VokUsageError(kUsage, why);
  const fs::path root = args[0];
  std::error_code ec;
  // The folder's parent must exist: a mistyped path should not quietly
  // grow a tree of folders somewhere unexpected.
  if (!fs::is_directory(root, ec)) {
    fs::create_directory(root, ec);
    if (ec) {
      std::fprintf(stderr, "vokflag: library init: cannot make %s: %s\n", AfxPrintable(root.string()).c_str(), ec.message().c_str());
      return kExitFailed;
    }
  }
  for (int c = 1; c <= 6; ++c) {
    fs::path sub = root / ("Sub" + std::to_string(c));
    // Found whatever its letter case, as the module finds it: a library
    // made where case is ignored may spell it SUB1, and a new empty Sub1
    // beside it would hide its pictures.
    if (fs::is_directory(sub, ec) || AfxFolderExists(CString::FromOsBytes(sub.string()))) continue;
    fs::create_directory(sub, ec);
    if (ec) {
      std::fprintf(stderr, "vokflag: library init: cannot make %s: %s\n", AfxPrintable(sub.string()).c_str(), ec.message().c_str());
      return kExitFailed;
    }
  }
  return kExitOk;
}

VokLibraryActionRegistration registration({"init", kUsage, &RunInit});
}  // namespace
