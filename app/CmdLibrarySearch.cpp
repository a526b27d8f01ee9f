// vokflag library search: the flag that the flags dialog's search selects,
// typed as a user would (EditActions.h).
#include <cstdio>

#include "app/Command.h"
#include "app/EditActions.h"
#include "app/LibrarySession.h"
#include "app/FlagDialogDriver.h"
#include "app/Options.h"
#include "platform/Dialog.h"
#include "platform/PrintableText.h"
#include "platform/TerminalPerson.h"

namespace {
// Finds a flag by typing the text into the flags dialog's search field and reading which row ends
// up selected. RunSearch checks its arguments, opens the library, runs the script, then looks the
// selected row up in the library folder and tests it against the whole text before printing it.
// Once Open has succeeded, the run must end through Close, which also settles the exit status.
bool Open(const VokOptions& o, const char* action) {
  std::string error;
  if (VokOpenLibraryForRun(o.Get("--library"), error)) return true;
  std::fprintf(stderr, "vokflag: library %s: %s\n", action, AfxPrintable(error).c_str());
  return false;
}

// Closes the library; a failed index write turns success into failure.
int Close(int result, const char* action) {
  // Runs for a search without a hit too; a result that is already a failure stays one whatever the
  // close gives.
  if (!VokCloseLibraryForRun()) {
    std::fprintf(stderr, "vokflag: library %s: the index file could not be written\n", action);
    return kExitFailed;
  }
  return result;
}

const char kSearchUsage[] =
    "  vokflag library search TEXT [--field id|chinese|english] [--category countries|organizations] [--library DIR]\n"
    "                               the flag the dialog's search finds (see also library list --match)\n"
    "\n"
    "  TEXT                         the text typed into the search field\n"
    "  --field FIELD                id, chinese or english: what is searched (default id)\n"
    "  --category CATEGORY          countries or organizations (default countries)\n"
    "  --library DIR                the library folder (default the configured one, else the\n"
    "                               built-in sample library)\n"
    "  Prints the one flag the dialog selects in that category and field; library list --match\n"
    "  lists every flag of every category that contains the text.";
int RunSearch(const std::vector<std::string>& args) {
  VokOptions o;
  o.Value("--field").Value("--category").Value("--library");
  if (!o.Parse(args)) return VokEditUsage(kSearchUsage, o.Error());
  if (std::string why = VokOneArgumentProblem(o.Positionals(), "the text to search for"); !why.empty())
    return VokEditUsage(kSearchUsage, why);
  if (o.Positionals()[0].empty()) return VokEditUsage(kSearchUsage, "the text to search for is empty");
  std::optional<int> category = VokParseCategory(o.Get("--category").value_or("countries"));
  if (!category) return VokEditUsage(kSearchUsage, "--category is countries or organizations");
  const std::string field = o.Get("--field").value_or("id");
  // Needs no starting value: each branch below sets it or returns.
  UINT radio;
  if (field == "id") radio = vokdlg::kSearchId;
  else if (field == "chinese") radio = vokdlg::kSearchChinese;
  else if (field == "english") radio = vokdlg::kSearchEnglish;
  else return VokEditUsage(kSearchUsage, "--field is id, chinese or english");
  if (!Open(o, "search")) return kExitFailed;
  std::string why;
  const std::string folder = VokLibraryFolderForRun(o.Get("--library"), why);

  const CString text = CString::FromUtf8(o.Positionals()[0]);
  CScriptedPerson person;
  CTerminalPerson terminal;
  person.SetMessageFallback(&terminal);
  VokListView view;
  // Category and field are chosen before the text, because the search runs while the text is typed
  // and must already look in the right place.
  person.Click(vokdlg::CategoryRadio(*category)).Click(radio).Type(vokdlg::kSearchText, text);
  // The list is read before Cancel, while the dialog still exists; view outlives it.
  person.Look([&](CDialog& d) { view = VokReadList(d); });
  person.PressCancel();
  VokRunFlagsDialog(person);

  // Typing searches after every character, so a selection may come from
  // the beginning of the text only; it counts when its field holds all of
  // it.
  std::optional<VokShownFlag> hit;
  if (std::optional<VokShownFlag> f = VokShownFlagAt(folder, *category, view.selected)) {
    // Both sides are upper-cased copies, so case does not matter and the flag is printed as
    // stored. Typing chn accepts a selected CHN; typing CHX may leave CHN selected from its first
    // two letters, but CHN does not contain CHX, so there is no hit.
    CString value = radio == vokdlg::kSearchId ? f->id : radio == vokdlg::kSearchChinese ? f->chinese : f->english;
    CString upper = text;
    if (value.MakeUpper().Find(upper.MakeUpper()) >= 0) hit = f;
  }
  // Only a hit goes to standard output, as three fields separated by tabs; a miss is told on
  // standard error, so a script reading the output gets nothing.
  if (hit)
    std::printf("%s\t%s\t%s\n", AfxPrintable(hit->id).c_str(), AfxPrintable(hit->chinese).c_str(),
                AfxPrintable(hit->english).c_str());
  else
    std::fprintf(stderr, "vokflag: library search: no flag of %s matches %s\n", VokCategoryName(*category),
                 AfxPrintable(o.Positionals()[0]).c_str());
  return Close(hit ? kExitOk : kExitFailed, "search");
}

VokLibraryActionRegistration registration({"search", kSearchUsage, &RunSearch});
}  // namespace
