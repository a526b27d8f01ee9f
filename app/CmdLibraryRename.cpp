// vokflag library rename: changes a flag's identifier and names through
// the flags dialog's Rename button and the name dialog (EditActions.h).
#include <cstdio>

#include "app/Command.h"
#include "app/EditActions.h"
#include "app/EditSession.h"
#include "app/FlagDialogDriver.h"
#include "app/Options.h"
#include "platform/Dialog.h"
#include "platform/PrintableText.h"
#include "platform/TerminalPerson.h"

namespace {
// Renames one flag by playing a scripted person through the flags dialog and the name dialog.
// Arguments are checked before the session opens the library; the flag found there supplies the
// category and row the script selects. The exit status joins what the script saw after OK with the
// result of closing the session.
const char kRenameUsage[] =
    "  vokflag library rename ID --id NEW [--chinese NAME] [--english NAME] [--library DIR]\n"
    "                               change a flag's identifier and names\n"
    "\n"
    "  ID                           the flag's identifier now\n"
    "  --id NEW                     its new identifier, at most 6 characters; required\n"
    "  --chinese NAME               its new Chinese name (default unchanged)\n"
    "  --english NAME               its new English name (default unchanged)\n"
    "  --library DIR                the library folder (default the configured one, else the\n"
    "                               built-in sample library)";
int RunRename(const std::vector<std::string>& args) {
  VokOptions o;
  o.Value("--id").Value("--chinese").Value("--english").Value("--library");
  if (!o.Parse(args)) return VokEditUsage(kRenameUsage, o.Error());
  if (std::string why = VokOneArgumentProblem(o.Positionals(), "the identifier of the flag to rename"); !why.empty())
    return VokEditUsage(kRenameUsage, why);
  if (!o.Has("--id")) return VokEditUsage(kRenameUsage, "--id NEW is needed: the flag's new identifier");
  const std::string newId = *o.Get("--id");
  if (std::string why = VokIdentifierProblem(newId); !why.empty()) return VokEditUsage(kRenameUsage, why);
  VokEditSession session;
  if (int status = session.Open(o.Get("--library"), "rename")) return status;
  const std::optional<VokShownFlag> flag = VokFindOrClose(o.Positionals()[0], "rename", session);
  if (!flag) return kExitFailed;

  CScriptedPerson person;
  CTerminalPerson terminal;
  person.SetMessageFallback(&terminal);
  // Starts as true, so a script that never reaches the Look step counts as a failed rename.
  bool refused = true;
  person.Click(vokdlg::CategoryRadio(flag->category)).SelectCell(vokdlg::kList, flag->index).Click(vokdlg::kRename);
  person.Type(vokdlg::kNameId, CString::FromUtf8(newId));
  if (auto v = o.Get("--chinese")) person.Type(vokdlg::kNameChinese, CString::FromUtf8(*v));
  if (auto v = o.Get("--english")) person.Type(vokdlg::kNameEnglish, CString::FromUtf8(*v));
  person.PressOK();
  // If the name dialog is still in front after OK, it did not take the new values.
  person.Look([&](CDialog& d) { refused = d.GetTemplateID() == vokdlg::kNameTemplate; });
  // After a refusal the first Cancel closes the name dialog and the second the flags dialog.
  person.PressCancel().PressCancel();
  VokRunFlagsDialog(person);

  // Close stands first so that the short circuit cannot skip it: the session is closed even when
  // the rename was refused.
  if (!session.Close("rename") || refused) return kExitFailed;
  std::printf("renamed %s to %s\n", AfxPrintable(flag->id).c_str(),
              AfxPrintable(VokStoredId(session.Folder(), flag->category, flag->index, newId)).c_str());
  return kExitOk;
}

VokLibraryActionRegistration registration({"rename", kRenameUsage, &RunRename});
}  // namespace
