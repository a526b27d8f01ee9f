// vokflag editors ACTION: a user's own copies of the video editors' files of
// the frei0r filter, which list one flag library's flags (EditorInstall.h):
// install writes them, uninstall removes them, status says where they are
// and for which library.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Command.h"
#include "app/EditorInstall.h"
#include "app/LibrarySession.h"
#include "app/Options.h"
#include "platform/PrintableText.h"

namespace {
// The synopsis lines are the summary that "vokflag --help" lists, one an
// action, as the doc command's are.
const char kUsage[] =
    "  vokflag editors install [--library DIR] [--print]\n"
    "                               write Kdenlive's effect and a Shotcut filter that list the\n"
    "                               library's flags, in the user's data folder; the library's\n"
    "                               editing commands keep them up to date\n"
    "  vokflag editors status       where they are and which library they list\n"
    "  vokflag editors uninstall    remove them (the editors then show the installed ones)\n"
    "\n"
    "  --library DIR                install: the library folder (default the configured one,\n"
    "                               else the built-in sample library)\n"
    "  --print                      install: say which files it would write, and write nothing";

// Folder and file names go through this before they are printed: control characters come out as
// escapes, so a tab or newline in a name cannot break the tab-separated rows below.
std::string P(const std::string& text) { return AfxPrintable(text); }

// Puts the action in front of the reason, so Fail("status", why) reports "editors status: " and
// then why. The result is the exit code, which callers return as it is.
int Fail(const char* action, const std::string& why) { return VokFailure(std::string("editors ") + action + ": " + why); }

// Settles the arguments, the library and the editors' places before anything is written, so a
// failure in any of them leaves the user's files untouched.
int RunInstall(const std::vector<std::string>& args) {
  VokOptions o;
  o.Value("--library").Switch("--print");
  if (!o.Parse(args)) return VokUsageError(kUsage, "editors install: " + o.Error());
  if (!o.Positionals().empty())
    return VokUsageError(kUsage, "editors install: unexpected argument " + o.Positionals()[0]);
  std::string error;
  const std::string library = VokLibraryFolderForRun(o.Get("--library"), error);
  // An empty folder name means failure. The error text can be empty too, when the name itself was
  // empty, and then the message here stands in for it.
  if (library.empty()) return Fail("install", error.empty() ? "the library folder name is empty" : error);
  const std::vector<VokEditorPlace> places = VokEditorPlaces(error);
  if (places.empty()) return Fail("install", error);
  // Comes after the same checks as a real install, so a missing library or place fails here too,
  // and returns before the call that writes.
  if (o.Has("--print")) {
    std::printf("for the flag library in %s:\n", P(library).c_str());
    for (const VokEditorPlace& place : places)
      for (const std::string& file : place.files) std::printf("%s\t%s/%s\n", place.editor, P(place.folder).c_str(), P(file).c_str());
    return VokFinishOutput(kExitOk);
  }
  // The install call takes only the library; the places found above serve the report.
  if (!VokInstallEditorFiles(library, error)) return Fail("install", error);
  std::printf("installed the flags of %s for\n", P(library).c_str());
  for (const VokEditorPlace& place : places) std::printf("%s\t%s\n", place.editor, P(place.folder).c_str());
  return VokFinishOutput(kExitOk);
}

// Declares no options, so the parser has none to accept for this action.
int RunUninstall(const std::vector<std::string>& args) {
  VokOptions o;
  if (!o.Parse(args)) return VokUsageError(kUsage, "editors uninstall: " + o.Error());
  if (!o.Positionals().empty())
    return VokUsageError(kUsage, "editors uninstall: unexpected argument " + o.Positionals()[0]);
  std::vector<std::string> removed;
  std::string error;
  if (!VokUninstallEditorFiles(removed, error)) return Fail("uninstall", error);
  // Having nothing to remove is not a failure: a note is given, the loop prints no rows and the
  // exit is the successful one.
  if (removed.empty()) VokNote("editors uninstall: nothing was installed");
  for (const std::string& place : removed) std::printf("removed %s\n", P(place).c_str());
  return VokFinishOutput(kExitOk);
}

// Prints one row for each place: editor, folder, and the library listed there or "not installed".
int RunStatus(const std::vector<std::string>& args) {
  VokOptions o;
  if (!o.Parse(args)) return VokUsageError(kUsage, "editors status: " + o.Error());
  if (!o.Positionals().empty())
    return VokUsageError(kUsage, "editors status: unexpected argument " + o.Positionals()[0]);
  std::string error;
  const std::vector<VokEditorPlace> places = VokEditorPlaces(error);
  if (places.empty()) return Fail("status", error);
  for (const VokEditorPlace& place : places) {
    // An empty name means that this place holds no installed files.
    const std::string library = VokInstalledLibrary(place);
    std::printf("%s\t%s\t%s\n", place.editor, P(place.folder).c_str(),
                library.empty() ? "not installed" : P(library).c_str());
  }
  return VokFinishOutput(kExitOk);
}

int RunEditors(const std::vector<std::string>& args) {
  // Must come first: the copy of the remaining arguments and args[0] both need at least one
  // element.
  if (args.empty()) return VokUsageError(kUsage, "editors: an action is needed (install, uninstall or status)");
  // Looks at the whole argument list before an action is chosen, so a request for help prints the
  // shared text and installs or removes nothing.
  if (VokWantsHelp(args)) return VokPrintHelp(kUsage);
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "install") return RunInstall(rest);
  if (args[0] == "uninstall") return RunUninstall(rest);
  if (args[0] == "status") return RunStatus(rest);
  return VokUsageError(kUsage, "editors: unknown action " + args[0]);
}

// Constructed during start-up, before main, which is how the command becomes known without being
// called from here.
VokCommandRegistration registration({"editors", kUsage, &RunEditors});
}  // namespace
