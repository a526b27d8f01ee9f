// make-editor-files: writes what video editors need to show the frei0r
// filter with real titles and controls, from the host parameter table:
//   OUT/kdenlive/effects/frei0r_vokflag.xml   Kdenlive's effect description
//   OUT/mlt-7/frei0r/filter_frei0r.vokflag.yml  MLT's metadata of the filter
//   OUT/shotcut/qml/filters/vokflag/flags.js  the flags of Shotcut's chooser
//   OUT/shotcut/qml/filters/vokflag/params.js the parameters' defaults and ranges
// The flag chooser lists the flags of the library given (the sample library
// the build draws). Run by the build; exit status 1 with a line on stderr
// when a file cannot be written or the library cannot be listed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "adapters/frei0r/editors/EditorFiles.h"
#include "hostkit/FlagHost.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  // Written beside and renamed, so a build stopped halfway leaves no torn
  // file for the editors to choke on.
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return false;
  }
  std::filesystem::rename(temporary, path, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-editor-files OUT-FOLDER LIBRARY-FOLDER\n");
    return 2;
  }
  std::string error;
  std::vector<vokhostkit::LibraryFlag> flags = vokhostkit::ListLibraryFlags(argv[2], error);
  if (flags.empty()) {
    std::fprintf(stderr, "make-editor-files: %s: %s\n", argv[2], error.empty() ? "no flags" : error.c_str());
    return 1;
  }
  const std::filesystem::path out = argv[1];
  std::vector<std::pair<std::filesystem::path, std::string>> files;
  try {
    files = {{out / "kdenlive/effects/frei0r_vokflag.xml", vokeditors::KdenliveEffect(flags)},
             {out / "mlt-7/frei0r/filter_frei0r.vokflag.yml", vokeditors::MltMetadata()},
             {out / "shotcut/qml/filters/vokflag/flags.js", vokeditors::ShotcutFlagList(flags)},
             {out / "shotcut/qml/filters/vokflag/params.js", vokeditors::ShotcutParameters(flags)}};
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-editor-files: %s\n", e.what());
    return 1;
  }
  for (const auto& [path, text] : files) {
    if (!WriteFile(path, text)) {
      std::fprintf(stderr, "make-editor-files: %s cannot be written\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
