// vokflag doc: makes, shows, converts and packs caption documents that hold
// flag objects. Documents are read and written by the host's document
// service (VokDocument); flag objects are reached through the module's
// exported class only.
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
#include "app/Options.h"
#include "flag/VokFlagObj.h"
#include "hostlibs/VokDocument/VokDocument.h"
#include "module/host/VokPicture.h"
#include "module/host/VokRelatedFileObj.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/GlobalMemory.h"

namespace fs = std::filesystem;

namespace {
const char kUsage[] =
    "  vokflag doc new -o FILE [--flag ID | --picture PATH | --none] [--map MODE]\n"
    "                               a document with one flag object (.xml: XML, else binary);\n"
    "                               MODE is plane, wave, ball, flare1, flare2 or 0 to 4\n"
    "  vokflag doc show FILE [--json] [--library DIR]\n"
    "                               each flag object's fields, name and picture file\n"
    "  vokflag doc convert IN OUT   the document in the other form (by OUT's extension)\n"
    "  vokflag doc pack FILE DIR    copies the document and its pictures into DIR";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "vokflag doc: %s\n%s\n%s\n", problem.c_str(), kUsage, kVokDocEditUsage);
  return kExitUsage;
}

int Fail(const CString& message) {
  std::fprintf(stderr, "vokflag doc: %s\n", message.ToUtf8().c_str());
  return kExitFailed;
}

CString W(const std::string& s) { return CString::FromUtf8(s); }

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

int RunNew(const std::vector<std::string>& args) {
  VokOptions o;
  o.Value("--output").Value("--flag").Value("--picture").Switch("--none").Value("--map");
  // "-o" is short, so the reader takes it as a positional; pick it out first.
  std::vector<std::string> rest;
  std::optional<std::string> output;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
      if (i + 1 >= args.size()) return Usage("-o needs a file");
      if (output) return Usage("-o is given twice");
      output = args[++i];
    } else {
      rest.push_back(args[i]);
    }
  }
  if (!o.Parse(rest)) return Usage(o.Error());
  if (auto out = o.Get("--output")) {
    if (output) return Usage("the output is given twice");
    output = out;
  }
  if (!output || output->empty()) return Usage("doc new needs -o FILE");
  if (!o.Positionals().empty()) return Usage("unexpected argument " + o.Positionals()[0]);
  int sources = int(o.Has("--flag")) + int(o.Has("--picture")) + int(o.Has("--none"));
  if (sources > 1) return Usage("give one of --flag, --picture and --none");

  std::unique_ptr<CVokFlagObj> flag(new CVokFlagObj);
  if (auto id = o.Get("--flag")) {
    if (id->empty()) return Usage("--flag needs a flag ID");
    flag->SrcMode = FLAG_SRC_LIBRARY;
    flag->SrcLibID = W(*id);
  } else if (auto pic = o.Get("--picture")) {
    if (pic->empty()) return Usage("--picture needs a path");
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
    if (!mode) return Usage("unknown map mode " + *map);
    flag->MapMode = *mode;
  }
  CVokObList objects;
  objects.AddTail(flag.release());
  CString path = W(*output), error;
  if (!VokDocumentSave(path, objects, VokDocumentFormForPath(path), error)) return Fail(error);
  std::printf("%s\n", output->c_str());
  return kExitOk;
}

int RunShow(const std::vector<std::string>& args) {
  VokOptions o;
  o.Switch("--json").Value("--library");
  if (!o.Parse(args)) return Usage(o.Error());
  if (o.Positionals().size() != 1) return Usage("doc show needs one FILE");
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
    if (!libraryOpen) std::fprintf(stderr, "vokflag doc: no flag library (%s); library flags show no picture file\n", why.c_str());
    break;
  }

  bool json = o.Has("--json");
  if (json) std::printf("[");
  int n = 0;
  for (CVokFlagObj* f : flags) {
    CString name = f->GetName(), picFile = f->GetPicFile();
    if (json) {
      std::printf("%s\n  {\"SrcMode\": %d, \"SrcLibID\": %s, \"SrcPicFile\": %s, \"MapMode\": %d, \"Name\": %s, \"PicFile\": %s}",
                  n ? "," : "", f->SrcMode, VokJsonString(f->SrcLibID).c_str(), VokJsonString(f->SrcPicFile).c_str(),
                  f->MapMode, VokJsonString(name).c_str(), VokJsonString(picFile).c_str());
    } else {
      std::printf("flag %d\n  SrcMode     %d\n  SrcLibID    %s\n  SrcPicFile  %s\n  MapMode     %d\n  Name        %s\n  PicFile     %s\n",
                  n + 1, f->SrcMode, f->SrcLibID.ToUtf8().c_str(), f->SrcPicFile.ToUtf8().c_str(), f->MapMode,
                  name.ToUtf8().c_str(), picFile.ToUtf8().c_str());
    }
    ++n;
  }
  if (json) std::printf("%s]\n", n ? "\n" : "");
  if (libraryOpen) VokCloseLibraryForRun();
  return kExitOk;
}

int RunConvert(const std::vector<std::string>& args) {
  VokOptions o;
  if (!o.Parse(args)) return Usage(o.Error());
  if (o.Positionals().size() != 2) return Usage("doc convert needs IN and OUT");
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
  return CString::FromUtf8(a).CompareNoCase(CString::FromUtf8(b)) == 0;
}

int RunPack(const std::vector<std::string>& args) {
  VokOptions o;
  if (!o.Parse(args)) return Usage(o.Error());
  if (o.Positionals().size() != 2) return Usage("doc pack needs FILE and DIR");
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
    auto [it, added] = byName.emplace(name, source);
    if (!added && !fs::equivalent(it->second, source, ec))
      return Fail(W("two pictures are called " + name + "; they cannot share one folder"));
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
  std::printf("%s\n", target.string().c_str());
  return kExitOk;
}

int RunDoc(const std::vector<std::string>& args) {
  if (args.empty()) return Usage("an action is needed");
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "new") return RunNew(rest);
  if (args[0] == "show") return RunShow(rest);
  if (args[0] == "convert") return RunConvert(rest);
  if (args[0] == "pack") return RunPack(rest);
  if (args[0] == "edit") return VokRunDocEdit(rest);
  return Usage("unknown action " + args[0]);
}

// The usage of "doc" names every action, edit (CmdDocEdit.cpp) among them.
const std::string kAllUsage = std::string(kUsage) + "\n" + kVokDocEditUsage;
VokCommandRegistration registration({"doc", kAllUsage.c_str(), &RunDoc});
}  // namespace
