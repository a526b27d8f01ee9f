// vokflag doc: makes, shows, converts and packs caption documents that hold
// flag objects. Documents are read and written by the host's document
// service (VokDocument); flag objects are reached through the module's
// exported class only.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "app/CmdDocEdit.h"
#include "app/Command.h"
#include "app/Json.h"
#include "app/LibrarySession.h"
#include "app/LocaleOutput.h"
#include "app/Options.h"
#include "flag/VokFlagObj.h"
#include "hostlibs/VokDocument/VokDocument.h"
#include "hostapi/VokPicture.h"
#include "hostapi/VokRelatedFileObj.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/FolderMemo.h"
#include "platform/GlobalMemory.h"
#include "platform/LastError.h"
#include "platform/PrintableText.h"

namespace fs = std::filesystem;

namespace {
const char kNewUsage[] =
    "  vokflag doc new -o FILE [--flag ID | --picture PATH | --none] [--map MODE] [--library DIR]\n"
    "                               a document with one flag object\n"
    "\n"
    "  -o, --output FILE            the document; a name ending in .xml is written as XML, any other\n"
    "                               in the binary form; required\n"
    "  --flag ID                    a flag of the library (default CHN)\n"
    "  --picture PATH               a picture file, stored as a full path\n"
    "  --none                       no picture\n"
    "  --map MODE                   plane, wave, ball, flare1, flare2 or 0 to 4 (default plane)\n"
    "  --library DIR                the library in which the flag is looked for, to warn when it is\n"
    "                               missing (default the configured one, else the built-in sample)";
const char kShowUsage[] =
    "  vokflag doc show FILE [--json] [--library DIR]\n"
    "                               each flag object's fields, name and picture file\n"
    "\n"
    "  FILE                         the document, binary or XML\n"
    "  --json                       one JSON array of objects, the fields as stored\n"
    "  --library DIR                the library that gives library flags their picture files\n"
    "                               (default the configured one, else the built-in sample library)";
const char kConvertUsage[] =
    "  vokflag doc convert IN OUT   the document in the other form (by OUT's extension)\n"
    "\n"
    "  IN                           the document, binary or XML\n"
    "  OUT                          the copy: XML when its name ends in .xml, else binary";
const char kPackUsage[] =
    "  vokflag doc pack FILE DIR    copies the document and its pictures into DIR\n"
    "\n"
    "  FILE                         the document; it is not changed\n"
    "  DIR                          the folder (made when missing) that receives a copy of the\n"
    "                               document pointing at copies of its picture files. Library\n"
    "                               flags keep their pictures in the library.";

// "-" means standard output elsewhere on the command line; a document is
// saved as a file (written aside and renamed into place), so it is refused
// rather than saved under that name.
const char kNoStandardOutput[] = "a document is written to a file; - (standard output) is not one";

struct DocAction {
  const char* name;
  const char* usage;
  int (*run)(const std::vector<std::string>& args);
};

// "vokflag doc": every action's summary, and "vokflag doc --help": all of it.
std::string DocText(bool summariesOnly);
const std::string kDocSummaries = DocText(true);
const std::string kDocHelp = DocText(false);

int Usage(const char* usage, const std::string& problem) { return VokUsageError(usage, problem); }
int Usage(const std::string& problem) { return Usage(kDocSummaries.c_str(), problem); }

// The action running ("doc show"), which every line of it names.
std::string g_action = "doc";
int Fail(const CString& message) { return VokFailure(g_action + ": " + message.ToOsBytes()); }
void Warn(const std::string& why) { VokWarning(g_action + ": " + why); }

CString W(const std::string& s) { return CString::FromOsBytes(s); }

std::vector<CVokFlagObj*> FlagsOf(CVokObList& objects) {
  std::vector<CVokFlagObj*> flags;
  for (POSITION pos = objects.GetHeadPosition(); pos;) {
    CObject* o = objects.GetNext(pos);
    if (o && o->IsKindOf(RUNTIME_CLASS(CVokFlagObj))) flags.push_back(static_cast<CVokFlagObj*>(o));
  }
  return flags;
}

std::optional<int> ParseMapMode(const std::string& s) {
  static const std::map<std::string, int> names = {
      {"plane", FLAG_MAP_PLANE}, {"wave", FLAG_MAP_WAVE}, {"ball", FLAG_MAP_BALL},
      {"flare1", FLAG_MAP_FLARE1}, {"flare2", FLAG_MAP_FLARE2}};
  if (auto it = names.find(s); it != names.end()) return it->second;
  if (s.size() == 1 && s[0] >= '0' && s[0] <= '4') return s[0] - '0';
  return std::nullopt;
}

// A document may name a flag that is not in this machine's library (it
// may be in the library where the document is played), so a missing flag
// is a warning: the document is still written.
void WarnWhenNotInLibrary(CVokFlagObj& flag, const std::optional<std::string>& library) {
  std::string why;
  if (!VokOpenLibraryForRun(library, why)) {
    Warn("no flag library could be opened to look for flag " + flag.SrcLibID.ToUtf8() + " (" + why + ")");
    return;
  }
  SetLastError(ERROR_SUCCESS);
  const bool noPicture = flag.GetPicFile().IsEmpty();
  if (noPicture && GetLastError() == ERROR_BAD_PATHNAME)
    Warn("the picture name of flag " + flag.SrcLibID.ToUtf8() +
               " leads outside the library folder; it is not drawn; the document names it anyway");
  else if (noPicture)
    Warn("flag " + flag.SrcLibID.ToUtf8() + " is in no category of the flag library " +
         AfxOsPath(CString::FromOsBytes(VokLibraryFolderForRun(library, why))) + "; the document names it anyway");
  VokCloseLibraryForRun();
}

int RunNew(const std::vector<std::string>& args) {
  VokOptions o;
  o.Value("--output").Short("-o", "--output").Value("--flag").Value("--picture").Switch("--none").Value("--map");
  o.Value("--library");
  if (!o.Parse(args)) return Usage(kNewUsage, o.Error());
  const std::optional<std::string> output = o.Get("--output");
  if (!output || output->empty()) return Usage(kNewUsage, "-o FILE is needed: the document to write");
  if (*output == "-") return Usage(kNewUsage, kNoStandardOutput);
  if (!o.Positionals().empty()) return Usage(kNewUsage, "unexpected argument " + o.Positionals()[0]);
  int sources = int(o.Has("--flag")) + int(o.Has("--picture")) + int(o.Has("--none"));
  if (sources > 1) return Usage(kNewUsage, "give one of --flag, --picture and --none");

  std::unique_ptr<CVokFlagObj> flag(new CVokFlagObj);
  if (auto id = o.Get("--flag")) {
    if (id->empty()) return Usage(kNewUsage, "--flag needs a flag ID");
    flag->SrcMode = FLAG_SRC_LIBRARY;
    flag->SrcLibID = W(*id);
  } else if (auto pic = o.Get("--picture")) {
    if (pic->empty()) return Usage(kNewUsage, "--picture needs a path");
    flag->SrcMode = FLAG_SRC_PICFILE;
    flag->SrcLibID.Empty();
    // A document outlives the directory it was made in, so the picture is
    // named from the root.
    std::error_code ec;
    fs::path absolute = fs::absolute(*pic, ec);
    flag->SrcPicFile = W(ec ? *pic : absolute.lexically_normal().string());
  } else if (o.Has("--none")) {
    flag->SrcMode = FLAG_SRC_NONE;
    flag->SrcLibID.Empty();
  }
  if (auto map = o.Get("--map")) {
    auto mode = ParseMapMode(*map);
    if (!mode) return Usage(kNewUsage, "unknown map mode " + *map);
    flag->MapMode = *mode;
  }
  if (flag->SrcMode == FLAG_SRC_LIBRARY) WarnWhenNotInLibrary(*flag, o.Get("--library"));
  CVokObList objects;
  objects.AddTail(flag.release());
  CString path = W(*output), error;
  if (!VokDocumentSave(path, objects, VokDocumentFormForPath(path), error)) return Fail(error);
  std::printf("%s\n", AfxPrintable(*output).c_str());
  return kExitOk;
}

// What doc show prints of a document's text: its control characters escaped
// (AfxPrintable), a path as the OS writes it, so that it can be pasted into a
// shell (the module joins paths with '\\', the file system reads '/'). JSON
// keeps the stored text.
//
// Prints a text as AfxPrintable gives it, a piece at a time (never splitting
// a surrogate pair), with '\' as '/' when asked: a document may hold a
// string of any length, and it is not copied whole to be shown.
void PrintPieces(const CString& text, bool slashes) {
  constexpr int kPiece = 1 << 16;
  for (int at = 0; at < text.GetLength();) {
    int n = std::min(kPiece, text.GetLength() - at);
    if (at + n < text.GetLength() && text[at + n - 1] >= 0xD800 && text[at + n - 1] < 0xDC00) ++n;
    CString piece = text.Mid(at, n);
    if (slashes) piece.Replace(u'\\', u'/');
    std::fputs(AfxPrintable(piece).c_str(), stdout);
    at += n;
  }
}

// Prints a text as a JSON string literal (VokJsonString), a piece at a time
// as above.
void PrintJson(const CString& text) {
  constexpr int kPiece = 1 << 16;
  std::fputs("\"", stdout);
  for (int at = 0; at < text.GetLength();) {
    int n = std::min(kPiece, text.GetLength() - at);
    if (at + n < text.GetLength() && text[at + n - 1] >= 0xD800 && text[at + n - 1] < 0xDC00) ++n;
    const std::string literal = VokJsonString(text.Mid(at, n));
    std::fwrite(literal.data() + 1, 1, literal.size() - 2, stdout);  // without its quotes
    at += n;
  }
  std::fputs("\"", stdout);
}

// Prints a path as the file system spells it. One longer than the system
// takes names no file, so there is no letter case to resolve.
void PrintPath(const CString& path) {
  if (path.GetLength() >= PATH_MAX)
    PrintPieces(path, true);
  else if (!path.IsEmpty())
    std::fputs(AfxPrintable(AfxOsPath(path)).c_str(), stdout);
}

int RunShow(const std::vector<std::string>& args) {
  VokOptions o;
  o.Switch("--json").Value("--library");
  if (!o.Parse(args)) return Usage(kShowUsage, o.Error());
  if (o.Positionals().size() != 1) return Usage(kShowUsage, VokOneArgumentProblem(o.Positionals(), "the document to show"));
  CVokObList objects;
  CString error;
  if (!VokDocumentLoad(W(o.Positionals()[0]), objects, nullptr, error)) return Fail(error);
  std::vector<CVokFlagObj*> flags = FlagsOf(objects);

  // A library flag's picture comes from the library; without one the
  // picture file is shown empty, as a host without its library would.
  bool libraryOpen = false;
  for (CVokFlagObj* f : flags) {
    if (f->SrcMode != FLAG_SRC_LIBRARY) continue;
    std::string why;
    libraryOpen = VokOpenLibraryForRun(o.Get("--library"), why);
    if (!libraryOpen) Warn("no flag library (" + why + "); library flags show no picture file");
    break;
  }

  // Field by field, each text made just before it is printed and dropped
  // after: a document with one long string then costs little more than
  // the string itself.
  // Paths are shown as the file system spells them; the objects of one
  // document mostly share folders, and showing changes none of them, so
  // each folder is read once for all of them (loading does the same).
  const CFolderMemoScope folders;
  bool json = o.Has("--json");
  if (json) VokStdoutAsUtf8();
  if (json) std::printf("[");
  int n = 0;
  for (CVokFlagObj* f : flags) {
    if (json) {
      std::printf("%s\n  {\"SrcMode\": %d, \"SrcLibID\": ", n ? "," : "", f->SrcMode);
      PrintJson(f->SrcLibID);
      std::fputs(", \"SrcPicFile\": ", stdout);
      PrintJson(f->SrcPicFile);
      std::printf(", \"MapMode\": %d, \"Name\": ", f->MapMode);
      PrintJson(f->GetName());
      std::fputs(", \"PicFile\": ", stdout);
      // A picture-file flag's picture file is its SrcPicFile, printed where
      // it is rather than copied.
      if (f->SrcMode == FLAG_SRC_PICFILE)
        PrintJson(f->SrcPicFile);
      else
        PrintJson(f->GetPicFile());
      std::fputs("}", stdout);
    } else {
      std::printf("flag %d\n  SrcMode     %d\n", n + 1, f->SrcMode);
      std::fputs("  SrcLibID    ", stdout);
      PrintPieces(f->SrcLibID, false);
      std::fputs("\n", stdout);
      std::fputs("  SrcPicFile  ", stdout);
      PrintPath(f->SrcPicFile);
      std::fputs("\n", stdout);
      std::printf("  MapMode     %d\n", f->MapMode);
      std::fputs("  Name        ", stdout);
      PrintPieces(f->GetName(), false);
      std::fputs("\n", stdout);
      std::fputs("  PicFile     ", stdout);
      // A picture-file flag's picture file is its SrcPicFile, printed where
      // it is rather than copied.
      if (f->SrcMode == FLAG_SRC_PICFILE)
        PrintPath(f->SrcPicFile);
      else
        PrintPath(f->GetPicFile());
      std::fputs("\n", stdout);
    }
    ++n;
  }
  if (json) std::printf("%s]\n", n ? "\n" : "");
  if (libraryOpen) VokCloseLibraryForRun();
  return kExitOk;
}

int RunConvert(const std::vector<std::string>& args) {
  VokOptions o;
  if (!o.Parse(args)) return Usage(kConvertUsage, o.Error());
  if (o.Positionals().size() != 2) return Usage(kConvertUsage, o.Positionals().size() < 2 ? "IN and OUT are needed: the document to read and the one to write" : "unexpected argument " + o.Positionals()[2]);
  if (o.Positionals()[1] == "-") return Usage(kConvertUsage, kNoStandardOutput);
  CVokObList objects;
  CString in = W(o.Positionals()[0]), out = W(o.Positionals()[1]), error;
  if (!VokDocumentLoad(in, objects, nullptr, error)) return Fail(error);
  if (!VokDocumentSave(out, objects, VokDocumentFormForPath(out), error)) return Fail(error);
  return kExitOk;
}

// True when the picture service reads the file as a picture: a pack copies
// pictures, never whatever other file a document may name.
bool IsPicture(const CString& path) {
  CRect extent(0, 0, 0, 0);
  DWORD* pixels = VokPictureLoadPicFile(path, extent);
  if (!pixels) return false;
  GlobalFree(pixels);
  return true;
}

// A link in DIR is replaced, never written through to what it names.
bool UnlinkIfLink(const fs::path& path, std::error_code& ec) {
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return true;
  return fs::remove(path, ec);
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return CString::FromOsBytes(a).CompareNoCase(CString::FromOsBytes(b)) == 0;
}

int RunPack(const std::vector<std::string>& args) {
  VokOptions o;
  if (!o.Parse(args)) return Usage(kPackUsage, o.Error());
  if (o.Positionals().size() != 2) return Usage(kPackUsage, o.Positionals().size() < 2 ? "FILE and DIR are needed: the document and the folder to pack it into" : "unexpected argument " + o.Positionals()[2]);
  const std::string& file = o.Positionals()[0];
  std::error_code ec;
  const fs::path dir = fs::absolute(o.Positionals()[1], ec);
  if (ec) return Fail(W("cannot use the folder " + o.Positionals()[1]));
  CVokObList objects;
  VokDocumentForm form = VOKDOC_BINARY;
  CString error;
  if (!VokDocumentLoad(W(file), objects, &form, error)) return Fail(error);
  std::vector<CVokFlagObj*> flags = FlagsOf(objects);

  // Everything is checked before anything is copied, so a pack that cannot
  // be made leaves nothing behind.
  CVokObList related;
  for (CVokFlagObj* f : flags) f->GetRelatedFiles(&related, GUID_NULL);
  std::map<std::string, fs::path> byName;  // file name in DIR -> source
  for (POSITION pos = related.GetHeadPosition(); pos;) {
    auto* r = static_cast<CVokRelatedFileObj*>(related.GetNext(pos));
    fs::path source = AfxOsPath(r->m_strPath);
    if (!AfxFileExists(r->m_strPath)) return Fail(W("the picture " + source.string() + " does not exist"));
    if (!IsPicture(r->m_strPath)) return Fail(W(source.string() + " is not a picture; only pictures are packed"));
    std::string name = source.filename().string();
    if (SameNameIgnoringCase(name, fs::path(file).filename().string()))
      return Fail(W("the picture " + source.string() + " has the document's name; they cannot share one folder"));
    // Names in DIR are found ignoring case, so flag.png and FLAG.png would
    // be one file there: the second copy would replace the first.
    for (const auto& [other, otherSource] : byName)
      if (SameNameIgnoringCase(other, name) && !fs::equivalent(otherSource, source, ec))
        return Fail(W("two pictures are called " + name + "; they cannot share one folder"));
    byName.emplace(name, source);
  }
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) return Fail(W("cannot make the folder " + dir.string()));
  fs::path target = dir / fs::path(file).filename();
  if (fs::exists(target) && fs::equivalent(target, file, ec)) return Fail(W("the document is already in " + dir.string()));

  for (const auto& [name, source] : byName) {
    fs::path copy = dir / name;
    if (!fs::is_symlink(fs::symlink_status(copy, ec)) && fs::exists(copy) && fs::equivalent(copy, source, ec))
      continue;  // never copy a file over itself
    // Copied beside its place and renamed into it, so a failed copy leaves
    // what was there.
    if (!UnlinkIfLink(copy, ec) || !CopyFileW(W(source.string()), W(copy.string()), FALSE))
      return Fail(W("cannot copy " + source.string() + " to " + copy.string()));
  }
  if (!UnlinkIfLink(target, ec)) return Fail(W("cannot replace the link " + target.string()));
  for (CVokFlagObj* f : flags) f->RelocateRelatedFiles(W(dir.string()) + u"/");
  if (!VokDocumentSave(W(target.string()), objects, form, error)) return Fail(error);
  // A library flag's picture belongs to the library, which the document
  // names by identifier; whoever plays the copy needs that flag in theirs.
  std::string libraryFlags;
  for (CVokFlagObj* f : flags)
    if (f->SrcMode == FLAG_SRC_LIBRARY) libraryFlags += (libraryFlags.empty() ? "" : ", ") + f->SrcLibID.ToUtf8();
  if (!libraryFlags.empty())
    VokNote(g_action + ": the pictures of the library flags " + libraryFlags +
            " stay in the flag library; they are not copied");
  std::printf("%s\n", AfxPrintable(target.string()).c_str());
  return kExitOk;
}

const DocAction kActions[] = {
    {"new", kNewUsage, &RunNew}, {"show", kShowUsage, &RunShow}, {"convert", kConvertUsage, &RunConvert},
    {"pack", kPackUsage, &RunPack}, {"edit", kVokDocEditUsage, &VokRunDocEdit}};

std::string DocText(bool summariesOnly) {
  std::string text;
  for (const DocAction& a : kActions)
    text += (text.empty() ? "" : summariesOnly ? "\n" : "\n\n") + (summariesOnly ? VokUsageSummary(a.usage) : a.usage);
  return text;
}

int RunDoc(const std::vector<std::string>& args) {
  if (args.empty()) return Usage("an action is needed");
  std::vector<std::string> rest(args.begin() + 1, args.end());
  for (const DocAction& a : kActions) {
    if (args[0] != a.name) continue;
    if (VokWantsHelp(rest)) return VokPrintHelp(a.usage);
    g_action = std::string("doc ") + a.name;
    return a.run(rest);
  }
  if (VokWantsHelp(args)) return VokPrintHelp(kDocHelp.c_str());
  return Usage("unknown action " + args[0]);
}

VokCommandRegistration registration({"doc", kDocSummaries.c_str(), &RunDoc});
}  // namespace
