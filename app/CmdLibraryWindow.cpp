// vokflag library edit: the flags dialog in a real window, for the person
// who keeps the library. Adding, deleting and renaming act on the library
// at once, as in the host; the index is written when the library closes,
// after the dialog, whether it ended with OK or Cancel. The library is held
// as the other editing commands hold it (EditSession.h).
#include <cstdio>

#include "app/Command.h"
#include "app/LibraryPictures.h"
#include "app/EditSession.h"
#include "app/Options.h"
#include "app/ScreenSession.h"
#include "flag/VokFlagObj.h"

namespace {
const char kUsage[] = "  vokflag library edit [--library DIR]\n"
                      "                               the flags dialog in a window (needs a display)\n"
                      "\n"
                      "  --library DIR                the library folder (default the configured one; the built-in\n"
                      "                               sample library is not for editing)";

int RunEdit(const std::vector<std::string>& args) {
  VokOptions o;
  o.Value("--library");
  if (!o.Parse(args)) return VokUsageError(kUsage, "library edit: " + o.Error());
  if (!o.Positionals().empty()) return VokUsageError(kUsage, "library edit: unexpected argument " + o.Positionals()[0]);
  // A library that may not be edited is refused before anything else, then
  // the screen: without one nothing is opened or changed.
  if (int status = VokEditSession::Check(o.Get("--library"), "edit")) return status;
  std::string why;
  if (!VokOpenScreen(why)) {
    std::fprintf(stderr,
                 "vokflag: library edit: %s; without a display use vokflag library list, add, delete, rename or search\n",
                 why.c_str());
    return kExitFailed;
  }
  // The library is held as by the other editing commands: locked for the
  // session, the built-in sample library refused.
  VokEditSession session;
  if (int status = session.Open(o.Get("--library"), "edit")) return status;
  VokShowBareNamesFromLibrary(session.Folder());
  // A fresh flag object, as a host's new caption has: what it takes on OK
  // goes nowhere; the library changes are what this command is for.
  CVokFlagObj flag;
  flag.Edit(nullptr);
  return session.Close("edit") ? kExitOk : kExitFailed;
}

VokLibraryActionRegistration registration({"edit", kUsage, &RunEdit});
}  // namespace
