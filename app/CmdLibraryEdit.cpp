// vokflag library add / delete / rename / search: each works the flag
// parameters dialog as a user would (FlagDialogDriver.h) and then closes
// the library, which writes the index when something changed. The module's
// own messages reach stderr as the string table gives them.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/Command.h"
#include "app/EditSession.h"
#include "app/FlagDialogDriver.h"
#include "app/LibrarySession.h"
#include "app/Options.h"
#include "app/PictureOwners.h"
#include "platform/PrintableText.h"
#include "platform/TerminalPerson.h"
#include "platform/Dialog.h"

namespace {
namespace fs = std::filesystem;

// The longest identifier the name dialog takes.
constexpr int kMaxIdLength = 6;

// With no error given, as for a wrong number of arguments, the message is "wrong arguments". The
// return value is VokUsageError's, which the callers pass on as the exit status.
int Usage(const char* usage, const std::string& error = std::string()) {
  return VokUsageError(usage, error.empty() ? std::string("wrong arguments") : error);
}

// Text from the user or the library, printed.
std::string P(const std::string& bytes) { return AfxPrintable(bytes); }
std::string P(const CString& text) { return AfxPrintable(text); }

// Prints the reason itself when the library cannot be opened, so the caller just returns a
// failure. Once this gives true, the caller must leave through Close below, where a failed index
// write is noticed.
bool Open(const VokOptions& o, const char* action) {
  std::string error;
  if (VokOpenLibraryForRun(o.Get("--library"), error)) return true;
  std::fprintf(stderr, "vokflag: library %s: %s\n", action, P(error).c_str());
  return false;
}

// Closes the library; a failed index write turns success into failure.
int Close(int result, const char* action) {
  // The library is closed whatever result came in: a search that found nothing stays a failure,
  // and one that found its flag becomes a failure when the write fails.
  if (!VokCloseLibraryForRun()) {
    std::fprintf(stderr, "vokflag: library %s: the index file could not be written\n", action);
    return kExitFailed;
  }
  return result;
}

// Counts the characters of the converted CString, not the UTF-8 bytes: ABCDEF has 6 and passes,
// ABCDEFG has 7 and is refused. An empty identifier passes here. Both callers ask before they open
// the library, so a refusal leaves nothing to close.
bool IdentifierFits(const std::string& id, const char* action) {
  if (CString::FromUtf8(id).GetLength() <= kMaxIdLength) return true;
  std::fprintf(stderr, "vokflag: library %s: a flag identifier has at most %d characters: %s\n", action,
               kMaxIdLength, P(id).c_str());
  return false;
}

// The flag the dialog shows under that identifier; tells the user why not
// when there is none.
std::optional<VokShownFlag> FindOrTell(const std::string& id, const char* action, const std::string& folder) {
  CString wid = CString::FromUtf8(id);
  // The survey holds what the dialog lists, so a miss can still mean an identifier in use
  // elsewhere; VokIdentifierTaken tells the two cases apart. It is given no folder, and both
  // callers have opened their session before they come here.
  std::optional<VokShownFlag> found = VokFindShownFlag(VokSurveyFlags(folder), wid);
  if (found) return found;
  if (VokIdentifierTaken(wid))
    std::fprintf(stderr,
                 "vokflag: library %s: flag %s belongs to a category that the dialog does not show (categories 2 to "
                 "5); it cannot be changed here\n",
                 action, P(id).c_str());
  else
    std::fprintf(stderr, "vokflag: library %s: no flag %s among the countries and organizations of %s\n", action,
                 P(id).c_str(), P(folder).c_str());
  // The reason is on stderr by now, but the session is still open: closing it is left to the
  // caller.
  return std::nullopt;
}

// The 6 in this text is written by hand and must follow kMaxIdLength, which IdentifierFits
// enforces. The same holds for the rename usage below.
const char kAddUsage[] =
    "  vokflag library add PICTURE --id ID [--chinese NAME] [--english NAME] [--category countries|organizations] "
    "[--library DIR]\n"
    "                               add a picture to the library as a new flag\n"
    "\n"
    "  PICTURE                      the picture file, copied into the category's folder\n"
    "  --id ID                      the new flag's identifier: at most 6 characters, unique ignoring\n"
    "                               case; required\n"
    "  --chinese NAME               its Chinese name (default empty)\n"
    "  --english NAME               its English name (default empty)\n"
    "  --category CATEGORY          countries or organizations (default countries)\n"
    "  --replace                    let the picture replace another flag's picture of the same\n"
    "                               name, which that flag then shows (default refuse)\n"
    "  --library DIR                the library folder (default the configured one, else the\n"
    "                               built-in sample library)";

// Answers the module's question whether the new picture may replace another
// flag's of the same name, as --replace says; other messages go to the
// terminal.
class ReplaceAnswer : public CPerson {
public:
  explicit ReplaceAnswer(bool replace) : m_replace(replace) {}
  int ShowMessage(const AFX_MESSAGE_REQUEST& r) override {
    // The mask leaves the button set alone, so an icon or default button in the style does not
    // matter: with the Windows values, MB_YESNO with a question icon is 0x24, and 0x24 & 0xF is 4,
    // MB_YESNO again. A yes/no message of whatever text is taken for the replace question.
    if ((r.style & MB_TYPEMASK) != MB_YESNO) return m_terminal.ShowMessage(r);
    // Stays set once a question has come, so that RunAdd can tell a picture refused here from one
    // that failed for another reason.
    m_asked = true;
    return m_replace ? IDYES : IDNO;
  }
  bool Asked() const { return m_asked; }

private:
  bool m_replace;
  bool m_asked = false;
  CTerminalPerson m_terminal;
};

// The identifier that the index on disk gives the flag at that position of
// the category (-1: its last one, the flag just added), so that what is
// printed is what was stored (the name dialog drops spaces around it);
// `typed` when it cannot be read.
std::string StoredId(const std::string& folder, int category, int position, const std::string& typed) {
  // Reads the file, not the module's memory, so it has to run after the session is closed: closing
  // is what writes the index.
  std::vector<VokIndexEntry> entries;
  std::string why;
  // The loop below does not stop at a match, so the last one stays. If positions 0, 1 and 2 of the
  // category hold A, B and C, position -1 ends with C and position 1 with B.
  std::optional<CString> found;
  if (VokReadIndexEntries(folder, entries, why) == VokIndexRead::ok)
    for (const VokIndexEntry& e : entries)
      if (e.category == category && (position < 0 || e.position == position)) found = e.flagId;
  return found ? found->ToOsBytes() : typed;
}

// Checks the arguments, opens the session, queues the user's steps and runs the dialog once.
// Success is judged by the list's count before and after, because the dialog returns nothing here
// that would tell.
int RunAdd(const std::vector<std::string>& args) {
  VokOptions o;
  o.Value("--id").Value("--chinese").Value("--english").Value("--category").Value("--library").Switch("--replace");
  if (!o.Parse(args)) return Usage(kAddUsage, o.Error());
  if (o.Positionals().size() != 1 || !o.Has("--id")) return Usage(kAddUsage);
  std::optional<int> category = VokParseCategory(o.Get("--category").value_or("countries"));
  if (!category) return Usage(kAddUsage, "--category is countries or organizations");
  // The check above has made sure that --id was given, so there is a value to take.
  const std::string id = *o.Get("--id");
  if (!IdentifierFits(id, "add")) return kExitUsage;
  std::error_code ec;
  fs::path picture = fs::absolute(o.Positionals()[0], ec);
  // The first ec is the one absolute() set; is_regular_file reuses the variable only when that was
  // clear. A folder or a missing file ends here, before the library is opened.
  if (ec || !fs::is_regular_file(picture, ec)) {
    std::fprintf(stderr, "vokflag: library add: no picture file %s\n", P(o.Positionals()[0]).c_str());
    return kExitFailed;
  }
  VokEditSession session;
  // Zero means the session is open; another value is already the exit status.
  if (int status = session.Open(o.Get("--library"), "add")) return status;

  // The flag whose picture a copy of this one would replace, named if the
  // add is refused for it.
  const CString pictureName = CString::FromOsBytes(picture.filename().string());
  // Looked up before the dialog runs, while the index still names the flag that had the picture
  // before this add.
  const std::optional<VokIndexEntry> owner = VokPictureOwner(session.Folder(), *category, pictureName);
  // The calls on person queue steps, and nothing happens until VokRunFlagsDialog plays them. The
  // Look lambdas write to locals by reference, so those locals, and the fallback, must outlive
  // that run.
  CScriptedPerson person;
  ReplaceAnswer answer(o.Has("--replace"));
  person.SetMessageFallback(&answer);
  // -1 means that the list was not looked at; a real count is 0 or more.
  int before = -1, after = -1;
  bool refused = false;
  bool told = false;  // the module said why itself
  // The category comes first: both the count and the new flag belong to the list that this button
  // shows.
  person.Click(vokdlg::CategoryRadio(*category));
  person.Look([&](CDialog& d) { before = VokReadList(d).count; });
  // The order follows the dialogs: Add asks for a file, and the identifier is then typed into the
  // name dialog.
  person.Click(vokdlg::kAdd).ChooseFile(CString::FromOsBytes(picture.string())).Type(vokdlg::kNameId, CString::FromUtf8(id));
  // A name that was not given is not typed, so the dialog's field keeps what it starts with.
  if (auto v = o.Get("--chinese")) person.Type(vokdlg::kNameChinese, CString::FromUtf8(*v));
  if (auto v = o.Get("--english")) person.Type(vokdlg::kNameEnglish, CString::FromUtf8(*v));
  person.PressOK();
  // After OK, the dialog on top tells the outcome. If it is still the name dialog, the entry was
  // refused and there is no list to count; otherwise it is the flags dialog, and its list is
  // counted again.
  person.Look([&](CDialog& d) {
    if (d.GetTemplateID() == vokdlg::kNameTemplate)
      refused = true;
    else
      after = VokReadList(d).count;
  });
  // The first Cancel ends the flags dialog, or a name dialog that refused
  // the identifier (whose message has been shown); the second one the
  // flags dialog after that.
  person.PressCancel().PressCancel();
  VokRunFlagsDialog(person);
  // Any message the module raised during the run counts as an explanation, and the general error
  // line further down is then left out.
  told = !person.Messages().empty();

  // A list that grew from 12 to 13 is an addition; 12 and 12 is not. The test of before is needed
  // because an unread -1 followed by an empty list's 0 would otherwise pass as growth by one.
  bool added = !refused && before >= 0 && after == before + 1;
  // Asked() without --replace means that the question was answered No. This case is tested first
  // because it has its own advice to give. The owner can be unknown, hence the substitute text.
  if (!added && answer.Asked() && !o.Has("--replace"))
    std::fprintf(stderr,
                 "vokflag: library add: the picture %s would replace the picture of flag %s; give --replace to "
                 "replace it; nothing was changed\n",
                 P(pictureName).c_str(), owner ? P(owner->flagId).c_str() : "(another flag)");
  else if (!added && !refused && !told)
    std::fprintf(stderr, "vokflag: library add: %s was not added: it cannot be read as a picture or copied into %s\n",
                 P(o.Positionals()[0]).c_str(), P(session.Folder()).c_str());
  // Only an index on disk that names the flag makes it added.
  if (!session.Close("add") || !added) return kExitFailed;
  // The session is closed by now, so the index on disk holds the new flag, and -1 picks the last
  // one of its category.
  std::printf("added %s to %s\n", P(StoredId(session.Folder(), *category, -1, id)).c_str(), VokCategoryName(*category));
  return kExitOk;
}

const char kDeleteUsage[] =
    "  vokflag library delete ID [--yes] [--library DIR]\n"
    "                               delete a flag and its picture from the library\n"
    "\n"
    "  ID                           the flag's identifier\n"
    "  --yes                        delete without asking; needed without a terminal (default ask)\n"
    "  --library DIR                the library folder (default the configured one, else the\n"
    "                               built-in sample library)";
// Finds the flag's category and row first, then has the script select that row and press Delete.
// The row is valid only as long as nothing changes the list between the survey and the run.
int RunDelete(const std::vector<std::string>& args) {
  VokOptions o;
  o.Switch("--yes").Value("--library");
  if (!o.Parse(args)) return Usage(kDeleteUsage, o.Error());
  if (o.Positionals().size() != 1) return Usage(kDeleteUsage);
  const bool yes = o.Has("--yes");
  // Without --yes the module's question goes to the person at the terminal. When standard input is
  // no terminal, nobody could answer it, so the command stops before it opens the library.
  if (!yes && !::isatty(STDIN_FILENO)) {
    std::fprintf(stderr, "vokflag: library delete: the deletion is confirmed on a terminal; give --yes to delete without asking\n");
    return kExitFailed;
  }
  const std::string id = o.Positionals()[0];
  VokEditSession session;
  if (int status = session.Open(o.Get("--library"), "delete")) return status;
  std::optional<VokShownFlag> flag = FindOrTell(id, "delete", session.Folder());
  if (!flag) {
    // The result is not looked at, since the command fails either way.
    session.Close("delete");
    return kExitFailed;
  }

  CScriptedPerson person;
  CTerminalPerson terminal;
  person.SetMessageFallback(&terminal);
  int before = -1, after = -1;
  // The index is a row within the flag's category, so that category has to be showing before the
  // cell is selected.
  person.Click(vokdlg::CategoryRadio(flag->category));
  person.Look([&](CDialog& d) { before = VokReadList(d).count; });
  person.SelectCell(vokdlg::kList, flag->index).Click(vokdlg::kDelete);
  // Queued only for --yes. Otherwise the question has no scripted answer and falls to the terminal
  // person set above.
  if (yes) person.Answer(IDYES);
  person.Look([&](CDialog& d) { after = VokReadList(d).count; });
  // One Cancel is enough here: no name dialog is opened on this path.
  person.PressCancel();
  VokRunFlagsDialog(person);

  // A list that went from 9 to 8 lost the flag. When the person answers No, the count stays 9 and
  // the command reports that nothing was deleted, with a failing status.
  bool deleted = before >= 0 && after == before - 1;
  if (!deleted) std::fprintf(stderr, "vokflag: library delete: %s was not deleted\n", P(flag->id).c_str());
  // Close stands first in the condition so that it runs even when nothing was deleted.
  if (!session.Close("delete") || !deleted) return kExitFailed;
  // The module deletes the entry even when its picture cannot be removed;
  // "deleted" is said only when the picture went too (or is another flag's,
  // or lies where the library never removes anything).
  if (auto left = VokPictureOnDisk(session.Folder(), flag->category, flag->picFile);
      left && !VokPictureOwner(session.Folder(), flag->category, flag->picFile)) {
    std::fprintf(stderr, "vokflag: library delete: %s was deleted from %s, but its picture %s could not be removed\n",
                 P(flag->id).c_str(), VokCategoryName(flag->category), P(*left).c_str());
    // The entry is gone from the index, yet the status is a failure, so that a calling script
    // notices the picture left behind.
    return kExitFailed;
  }
  std::printf("deleted %s from %s\n", P(flag->id).c_str(), VokCategoryName(flag->category));
  return kExitOk;
}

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
// Works like RunDelete up to the selected row, then fills in the name dialog. A rename does not
// change the count, so the dialog left on top after OK decides the outcome.
int RunRename(const std::vector<std::string>& args) {
  VokOptions o;
  o.Value("--id").Value("--chinese").Value("--english").Value("--library");
  if (!o.Parse(args)) return Usage(kRenameUsage, o.Error());
  if (o.Positionals().size() != 1 || !o.Has("--id")) return Usage(kRenameUsage);
  const std::string newId = *o.Get("--id");
  if (!IdentifierFits(newId, "rename")) return kExitUsage;
  VokEditSession session;
  if (int status = session.Open(o.Get("--library"), "rename")) return status;
  std::optional<VokShownFlag> flag = FindOrTell(o.Positionals()[0], "rename", session.Folder());
  if (!flag) {
    session.Close("rename");
    return kExitFailed;
  }

  CScriptedPerson person;
  CTerminalPerson terminal;
  person.SetMessageFallback(&terminal);
  // Starts as true, so a run that never reaches the Look below counts as refused and not as
  // renamed.
  bool refused = true;
  person.Click(vokdlg::CategoryRadio(flag->category)).SelectCell(vokdlg::kList, flag->index).Click(vokdlg::kRename);
  person.Type(vokdlg::kNameId, CString::FromUtf8(newId));
  // Names that were not given are not typed, which leaves the present ones in the dialog's fields.
  if (auto v = o.Get("--chinese")) person.Type(vokdlg::kNameChinese, CString::FromUtf8(*v));
  if (auto v = o.Get("--english")) person.Type(vokdlg::kNameEnglish, CString::FromUtf8(*v));
  person.PressOK();
  person.Look([&](CDialog& d) { refused = d.GetTemplateID() == vokdlg::kNameTemplate; });
  // After a refusal the first Cancel closes the name dialog and the second the flags dialog. After
  // a success the first one already ends the flags dialog.
  person.PressCancel().PressCancel();
  VokRunFlagsDialog(person);

  // Closing comes first, so the library is closed after a refusal too.
  if (!session.Close("rename") || refused) return kExitFailed;
  // The old identifier is printed as the library spells it, not as it was typed. The new one is
  // read back from the same position, as the flag keeps its place.
  std::printf("renamed %s to %s\n", P(flag->id).c_str(),
              P(StoredId(session.Folder(), flag->category, flag->index, newId)).c_str());
  return kExitOk;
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
// Lets the dialog do the search and then checks its selection against the whole text. The dialog
// gives a row number only, so the flag's fields are taken from a survey of the same folder.
int RunSearch(const std::vector<std::string>& args) {
  VokOptions o;
  o.Value("--field").Value("--category").Value("--library");
  if (!o.Parse(args)) return Usage(kSearchUsage, o.Error());
  if (o.Positionals().size() != 1 || o.Positionals()[0].empty()) return Usage(kSearchUsage);
  std::optional<int> category = VokParseCategory(o.Get("--category").value_or("countries"));
  if (!category) return Usage(kSearchUsage, "--category is countries or organizations");
  const std::string field = o.Get("--field").value_or("id");
  // Used twice: as the button to click, and later to choose which field is compared with the text.
  // A field name that is not known returns before it is read.
  UINT radio;
  if (field == "id") radio = vokdlg::kSearchId;
  else if (field == "chinese") radio = vokdlg::kSearchChinese;
  else if (field == "english") radio = vokdlg::kSearchEnglish;
  else return Usage(kSearchUsage, "--field is id, chinese or english");
  // Comes after the argument checks, so the usage errors above have no library to close.
  if (!Open(o, "search")) return kExitFailed;
  std::string why;
  const std::string folder = VokLibraryFolderForRun(o.Get("--library"), why);

  const CString text = CString::FromUtf8(o.Positionals()[0]);
  CScriptedPerson person;
  CTerminalPerson terminal;
  person.SetMessageFallback(&terminal);
  VokListView view;
  // Category and field are set before the text, because typing is what starts the search.
  person.Click(vokdlg::CategoryRadio(*category)).Click(radio).Type(vokdlg::kSearchText, text);
  person.Look([&](CDialog& d) { view = VokReadList(d); });
  person.PressCancel();
  VokRunFlagsDialog(person);

  // Typing searches after every character, so a selection may come from
  // the beginning of the text only; it counts when its field holds all of
  // it.
  std::optional<VokShownFlag> hit;
  // With no row selected there is nothing to look up, and the survey is skipped.
  std::vector<VokShownFlag> flags = view.selected >= 0 ? VokSurveyFlags(folder) : std::vector<VokShownFlag>();
  for (const VokShownFlag& f : flags) {
    if (f.category != *category || f.index != view.selected) continue;
    CString value = radio == vokdlg::kSearchId ? f.id : radio == vokdlg::kSearchChinese ? f.chinese : f.english;
    CString upper = text;
    // If CH selects CHN and the X of CHX finds nothing more, the row may stay selected; CHX is not
    // in CHN, so it is no hit. Both sides are copies, because MakeUpper changes the string it is
    // called on. The text may stand anywhere in the field.
    if (value.MakeUpper().Find(upper.MakeUpper()) >= 0) hit = f;
  }
  if (hit)
    std::printf("%s\t%s\t%s\n", P(hit->id).c_str(), P(hit->chinese).c_str(), P(hit->english).c_str());
  else
    std::fprintf(stderr, "vokflag: library search: no flag of %s matches %s\n", VokCategoryName(*category),
                 P(o.Positionals()[0]).c_str());
  return Close(hit ? kExitOk : kExitFailed, "search");
}

// These objects register the four actions during static initialization. The usage texts are
// constant arrays, so their addresses hold whatever the order of initialization.
VokLibraryActionRegistration addRegistration({"add", kAddUsage, &RunAdd});
VokLibraryActionRegistration deleteRegistration({"delete", kDeleteUsage, &RunDelete});
VokLibraryActionRegistration renameRegistration({"rename", kRenameUsage, &RunRename});
VokLibraryActionRegistration searchRegistration({"search", kSearchUsage, &RunSearch});
}  // namespace
