// vokflag library delete: deletes a flag and its picture through the flags
// dialog's Delete button, as a user would (EditActions.h).
#include <unistd.h>

#include <cstdio>

#include "app/Command.h"
#include "app/EditActions.h"
#include "app/EditSession.h"
#include "app/FlagDialogDriver.h"
#include "app/Options.h"
#include "app/PictureOwners.h"
#include "platform/Dialog.h"
#include "platform/PrintableText.h"
#include "platform/TerminalPerson.h"

namespace {
const char kDeleteUsage[] =
    "  vokflag library delete ID [--yes] [--library DIR]\n"
    "                               delete a flag and its picture from the library\n"
    "\n"
    "  ID                           the flag's identifier\n"
    "  --yes                        delete without asking; needed without a terminal (default ask)\n"
    "  --library DIR                the library folder (default the configured one, else the\n"
    "                               built-in sample library)";
// Finds the flag first, then queues the dialog steps, plays them, and judges the outcome by how
// the list's count changed.
int RunDelete(const std::vector<std::string>& args) {
  VokOptions o;
  o.Switch("--yes").Value("--library");
  if (!o.Parse(args)) return VokEditUsage(kDeleteUsage, o.Error());
  if (std::string why = VokOneArgumentProblem(o.Positionals(), "the identifier of the flag to delete"); !why.empty())
    return VokEditUsage(kDeleteUsage, why);
  const bool yes = o.Has("--yes");
  // Checked before the session opens, so a run that nobody could confirm ends without touching the
  // library.
  if (!yes && !::isatty(STDIN_FILENO)) {
    std::fprintf(stderr, "vokflag: library delete: the deletion is confirmed on a terminal; give --yes to delete without asking\n");
    return kExitFailed;
  }
  const std::string id = o.Positionals()[0];
  VokEditSession session;
  if (int status = session.Open(o.Get("--library"), "delete")) return status;
  // Looked up before the deletion because its category, list index and picture name are still
  // needed once the entry is gone.
  const std::optional<VokShownFlag> flag = VokFindOrClose(id, "delete", session);
  if (!flag) return kExitFailed;

  CScriptedPerson person;
  CTerminalPerson terminal;
  // Messages without a scripted answer go to the terminal; without --yes that includes the
  // question whether to delete.
  person.SetMessageFallback(&terminal);
  // -1 stands for a list that was never read.
  int before = -1, after = -1;
  // The category is chosen first, since both the count and the flag's index refer to that
  // category's list.
  person.Click(vokdlg::CategoryRadio(flag->category));
  person.Look([&](CDialog& d) { before = VokReadList(d).count; });
  person.SelectCell(vokdlg::kList, flag->index).Click(vokdlg::kDelete);
  // Queued between the Delete click and the second count, because the steps are played in this
  // order.
  if (yes) person.Answer(IDYES);
  person.Look([&](CDialog& d) { after = VokReadList(d).count; });
  person.PressCancel();
  // The steps above are only recorded until this call plays them; before and after are filled in
  // while it runs.
  VokRunFlagsDialog(person);

  // Exactly one entry must have gone: 12 then 11 is a deletion, while 12 and 12, as after
  // answering No, is not.
  bool deleted = before >= 0 && after == before - 1;
  if (!deleted) std::fprintf(stderr, "vokflag: library delete: %s was not deleted\n", AfxPrintable(flag->id).c_str());
  // Close stands first in the condition so that it runs even when nothing was deleted.
  if (!session.Close("delete") || !deleted) return kExitFailed;
  // The module deletes the entry even when its picture cannot be removed;
  // "deleted" is said only when the picture went too (or is another flag's,
  // or lies where the library never removes anything).
  if (auto left = VokPictureOnDisk(session.Folder(), flag->category, flag->picFile);
      left && !VokPictureOwner(session.Folder(), flag->category, flag->picFile)) {
    std::fprintf(stderr, "vokflag: library delete: %s was deleted from %s, but its picture %s could not be removed\n",
                 AfxPrintable(flag->id).c_str(), VokCategoryName(flag->category), AfxPrintable(*left).c_str());
    return kExitFailed;
  }
  std::printf("deleted %s from %s\n", AfxPrintable(flag->id).c_str(), VokCategoryName(flag->category));
  return kExitOk;
}

// The library command finds the action by this name and answers a request for its help itself,
// without calling RunDelete.
VokLibraryActionRegistration registration({"delete", kDeleteUsage, &RunDelete});
}  // namespace
