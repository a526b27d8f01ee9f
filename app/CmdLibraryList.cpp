// vokflag library list: every entry of every category of a flag library,
// as the module reads the index file (hostkit/LibraryIndex.h).
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/Command.h"
#include "hostkit/LibraryIndex.h"
#include "app/Json.h"
#include "app/LibrarySession.h"
#include "app/LocaleOutput.h"
#include "app/Options.h"
#include "platform/PrintableText.h"

namespace {
const char kUsage[] =
    "  vokflag library list [--library DIR] [--match TEXT] [--json]\n"
    "                               every entry: category, position, FlagID, PicFile, names\n"
    "\n"
    "  --library DIR                the library folder (default the configured one, else the\n"
    "                               built-in sample library)\n"
    "  --match TEXT                 only entries whose identifier, Chinese or English name contains\n"
    "                               TEXT, ignoring the case of ASCII letters (default every entry)\n"
    "  --json                       one JSON array of objects instead of tab-separated lines";
using Entry = VokIndexEntry;

int Fail(const std::string& message) { return VokFailure("library list: " + message); }

// Upper-cases ASCII letters only, as the library's own comparisons do; the
// bytes of other UTF-8 characters are never ASCII, so they stay as they are.
std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

bool Matches(const Entry& e, const std::string& upperText) {
  for (const CString* field : {&e.flagId, &e.chnName, &e.engName})
    if (AsciiUpper(field->ToUtf8()).find(upperText) != std::string::npos) return true;
  return false;
}

// A field of the text listing: control characters and backslash written as
// escapes (\t, \n, \x1b, \\...), so that no name can end its field or its
// row or speak to the terminal (docs/formats.md, "vokflag library list").
std::string Field(const CString& text) { return AfxPrintable(text); }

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
  o.Value("--library").Switch("--json").Value("--match");
  if (!o.Parse(args)) return VokUsageError(kUsage, "library list: " + o.Error());
  if (!o.Positionals().empty()) return VokUsageError(kUsage, "library list: unexpected argument " + o.Positionals()[0]);
  std::string why;
  std::string folder = VokLibraryFolderForRun(o.Get("--library"), why);
  if (folder.empty()) return Fail(why.empty() ? "the library folder name is empty" : why);
  std::vector<Entry> entries;
  if (VokReadIndexEntries(folder, entries, why) == VokIndexRead::failed) return Fail(why);
  if (auto text = o.Get("--match")) {
    const std::string upper = AsciiUpper(*text);
    std::erase_if(entries, [&](const Entry& e) { return !Matches(e, upper); });
  }

  if (o.Has("--json")) VokStdoutAsUtf8();
  PrintEntries(entries, o.Has("--json"));
  return kExitOk;
}

VokLibraryActionRegistration registration({"list", kUsage, &RunList});
}  // namespace
