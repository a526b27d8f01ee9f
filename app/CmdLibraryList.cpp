// vokflag library list: every entry of every category of a flag library.
//
// The program reaches the library only through the framework and host
// services: it creates an object of the runtime class "CVokFlagLibrary" by
// name, reads the index file into it with its Serialize, has it write its
// XML form, and takes the entries from that XML. So what is listed is
// exactly what the module reads from the index file.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/Command.h"
#include "app/IndexEntries.h"
#include "app/Json.h"
#include "app/LibrarySession.h"
#include "app/Options.h"

namespace {
const char kUsage[] = "  vokflag library list [--library DIR] [--json]\n"
                      "                               every entry: category, position, FlagID, PicFile, names";
using Entry = VokIndexEntry;

int Fail(const std::string& message) {
  std::fprintf(stderr, "vokflag library list: %s\n", message.c_str());
  return kExitFailed;
}

// A field of the text listing: tab, line feed, carriage return and
// backslash written as \t, \n, \r and \\, so that no name can end its field
// or its row (docs/formats.md, "vokflag library list").
std::string Field(const CString& text) {
  std::string out;
  for (char c : text.ToUtf8()) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

void PrintEntries(const std::vector<Entry>& entries, bool json) {
  if (json) {
    std::printf("[");
    for (size_t i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      std::printf("%s\n  {\"category\": %d, \"position\": %d, \"FlagID\": %s, \"PicFile\": %s, \"ChnName\": %s, \"EngName\": %s}",
                  i ? "," : "", e.category, e.position, VokJsonString(e.flagId).c_str(), VokJsonString(e.picFile).c_str(),
                  VokJsonString(e.chnName).c_str(), VokJsonString(e.engName).c_str());
    }
    std::printf("%s]\n", entries.empty() ? "" : "\n");
    return;
  }
  std::printf("category\tposition\tFlagID\tPicFile\tChnName\tEngName\n");
  for (const Entry& e : entries)
    std::printf("%d\t%d\t%s\t%s\t%s\t%s\n", e.category, e.position, Field(e.flagId).c_str(), Field(e.picFile).c_str(),
                Field(e.chnName).c_str(), Field(e.engName).c_str());
}

int RunList(const std::vector<std::string>& args) {
  VokOptions o;
  o.Value("--library").Switch("--json");
  if (!o.Parse(args) || !o.Positionals().empty()) {
    std::fprintf(stderr, "vokflag library list: %s\n%s\n",
                 o.Error().empty() ? "unexpected argument" : o.Error().c_str(), kUsage);
    return kExitUsage;
  }
  std::string why;
  std::string folder = VokLibraryFolderForRun(o.Get("--library"), why);
  if (folder.empty()) return Fail(why.empty() ? "the library folder name is empty" : why);
  std::vector<Entry> entries;
  if (VokReadIndexEntries(folder, entries, why) == VokIndexRead::failed) return Fail(why);
  PrintEntries(entries, o.Has("--json"));
  return kExitOk;
}

VokLibraryActionRegistration registration({"list", kUsage, &RunList});
}  // namespace
