// vokflag doc edit: runs CVokFlagObj::Edit on one flag object of a document
// in a real window. On OK the document is saved again in its own form,
// through the document service's safe save; on Cancel the file is not
// touched at all.
#include "app/CmdDocEdit.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/Command.h"
#include "app/EditSession.h"
#include "app/LibraryPictures.h"
#include "app/LibrarySession.h"
#include "app/Options.h"
#include "app/SampleCopy.h"
#include "app/ScreenSession.h"
#include "flag/VokFlagObj.h"
#include "hostlibs/VokDocument/VokDocument.h"
#include "platform/PrintableText.h"

const char kVokDocEditUsage[] =
    "  vokflag doc edit FILE [--index N] [--library DIR]\n"
    "                               flag object N (from 1, default 1) in the flags dialog, in a\n"
    "                               window (needs a display); OK saves the document, Cancel leaves it\n"
    "\n"
    "  FILE                         the document, binary or XML\n"
    "  --index N                    which flag object, counted from 1 as doc show counts (default 1)\n"
    "  --library DIR                the library the dialog shows (default the configured one; without\n"
    "                               one the list stays empty)";

namespace {
int Usage(const std::string& problem) { return VokUsageError(kVokDocEditUsage, "doc edit: " + problem); }

int Fail(const std::string& message) { return VokFailure("doc edit: " + message); }

// A flag number from 1 up; nothing else.
bool ParseIndex(const std::string& s, int& index) {
  if (s.empty() || s.size() > 6) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  index = std::stoi(s);
  return index >= 1;
}
}  // namespace

int VokRunDocEdit(const std::vector<std::string>& args) {
  VokOptions o;
  o.Value("--index").Value("--library");
  if (!o.Parse(args)) return Usage(o.Error());
  if (std::string why = VokOneArgumentProblem(o.Positionals(), "the document to edit"); !why.empty()) return Usage(why);
  int index = 1;
  if (auto v = o.Get("--index"); v && !ParseIndex(*v, index)) return Usage("--index is a flag number from 1");
  const CString path = CString::FromOsBytes(o.Positionals()[0]);

  std::string why;
  if (!VokOpenScreen(why))
    return Fail(why + "; without a display use vokflag doc show to read a document and doc new to make one");

  CVokObList objects;
  VokDocumentForm form;
  CString error;
  if (!VokDocumentLoad(path, objects, &form, error)) return Fail(error.ToOsBytes());
  CVokFlagObj* flag = nullptr;
  int n = 0;
  for (POSITION pos = objects.GetHeadPosition(); pos;) {
    CObject* obj = objects.GetNext(pos);
    if (obj && obj->IsKindOf(RUNTIME_CLASS(CVokFlagObj)) && ++n == index) flag = static_cast<CVokFlagObj*>(obj);
  }
  if (!flag) return Fail("the document holds " + std::to_string(n) + " flag objects; there is no flag " + std::to_string(index));
  // Edits that could not be saved would be lost after OK: refused before
  // any window opens.
  if (!VokDocumentCanSave(path, error)) return Fail(error.ToOsBytes() + "; nothing was edited");

  // The dialog shows the library and can change it, so a chosen library is
  // held as the editing commands hold it. Without one the dialog shows the
  // sample library, as doc new and doc show read it; the sample library is
  // not for editing, so the dialog gets a copy of it, dropped afterwards.
  VokEditSession session;
  std::optional<VokSampleCopy> sample;
  const bool libraryChosen = VokLibraryChosenForRun(o.Get("--library"));
  if (libraryChosen) {
    if (int status = session.Open(o.Get("--library"), "doc edit")) return status;
    VokShowBareNamesFromLibrary(session.Folder());
  } else {
    sample.emplace();
    if (!sample->Make(why)) return Fail(why);
    VokNote("doc edit: no flag library is configured; the dialog shows the built-in sample library in " +
            VokSampleLibraryFolder() + ", whose changes are not kept");
    if (!VokOpenLibraryForRun(sample->Folder(), why)) return Fail(why);
    VokShowBareNamesFromLibrary(sample->Folder());
  }
  int ok = flag->Edit(nullptr);
  int result = kExitOk;
  if (ok && !VokDocumentSave(path, objects, form, error)) result = Fail(error.ToOsBytes());
  if (libraryChosen && !session.Close("doc edit")) result = kExitFailed;
  if (sample) VokCloseLibraryForRun();
  if (ok && result == kExitOk) std::printf("saved %s\n", AfxPrintable(o.Positionals()[0]).c_str());
  return result;
}
