// vokflag library add: adds a picture as a new flag, through the flags
// dialog's Add button and the name dialog, as a user would (EditActions.h).
#include <cstdio>
#include <filesystem>

#include "app/Command.h"
#include "app/EditActions.h"
#include "app/EditSession.h"
#include "app/FlagDialogDriver.h"
#include "app/Options.h"
#include "app/PictureOwners.h"
#include "hostlibs/VokPicture/PictureStatus.h"
#include "platform/Dialog.h"
#include "platform/LastError.h"
#include "platform/PrintableText.h"
#include "platform/TerminalPerson.h"

namespace {
namespace fs = std::filesystem;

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
    if ((r.style & MB_TYPEMASK) != MB_YESNO) return m_terminal.ShowMessage(r);
    m_asked = true;
    return m_replace ? IDYES : IDNO;
  }
  bool Asked() const { return m_asked; }

private:
  bool m_replace;
  bool m_asked = false;
  CTerminalPerson m_terminal;
};

std::string P(const std::string& bytes) { return AfxPrintable(bytes); }
std::string P(const CString& text) { return AfxPrintable(text); }

// Why the module gave up on an add it did not explain: the picture's own
// status when it could not be read, else the reason the copy's file calls
// left (the disk full, no permission), else what could have failed.
std::string WhyNotAdded(const std::string& folder, DWORD fileError) {
  const std::optional<vokpic::PictureStatus> picture = vokpic::LastPictureStatus();
  if (picture && !picture->Ok()) return "it cannot be read as a picture: " + picture->Describe();
  const std::string into = "it could not be copied into " + P(folder);
  if (const char* why = AfxErrorText(fileError)) return into + ": " + why;
  if (!picture) return "it cannot be read as a picture or copied into " + P(folder);
  return into;
}

int RunAdd(const std::vector<std::string>& args) {
  VokOptions o;
  o.Value("--id").Value("--chinese").Value("--english").Value("--category").Value("--library").Switch("--replace");
  if (!o.Parse(args)) return VokEditUsage(kAddUsage, o.Error());
  if (std::string why = VokOneArgumentProblem(o.Positionals(), "the picture file to add"); !why.empty())
    return VokEditUsage(kAddUsage, why);
  if (!o.Has("--id")) return VokEditUsage(kAddUsage, "--id ID is needed: the new flag's identifier");
  std::optional<int> category = VokParseCategory(o.Get("--category").value_or("countries"));
  if (!category) return VokEditUsage(kAddUsage, "--category is countries or organizations");
  const std::string id = *o.Get("--id");
  if (std::string why = VokIdentifierProblem(id); !why.empty()) return VokEditUsage(kAddUsage, why);
  std::error_code ec;
  fs::path picture = fs::absolute(o.Positionals()[0], ec);
  if (ec || !fs::is_regular_file(picture, ec)) {
    std::fprintf(stderr, "vokflag: library add: no picture file %s\n", P(o.Positionals()[0]).c_str());
    return kExitFailed;
  }
  VokEditSession session;
  if (int status = session.Open(o.Get("--library"), "add")) return status;

  // The flag whose picture a copy of this one would replace, named if the
  // add is refused for it.
  const CString pictureName = CString::FromOsBytes(picture.filename().string());
  const std::optional<VokIndexEntry> owner = VokPictureOwner(session.Folder(), *category, pictureName);
  CScriptedPerson person;
  ReplaceAnswer answer(o.Has("--replace"));
  person.SetMessageFallback(&answer);
  int before = -1, after = -1;
  bool refused = false;
  bool told = false;  // the module said why itself
  person.Click(vokdlg::CategoryRadio(*category));
  person.Look([&](CDialog& d) { before = VokReadList(d).count; });
  person.Click(vokdlg::kAdd).ChooseFile(CString::FromOsBytes(picture.string())).Type(vokdlg::kNameId, CString::FromUtf8(id));
  if (auto v = o.Get("--chinese")) person.Type(vokdlg::kNameChinese, CString::FromUtf8(*v));
  if (auto v = o.Get("--english")) person.Type(vokdlg::kNameEnglish, CString::FromUtf8(*v));
  person.PressOK();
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
  // What the module's own file calls and picture loads leave behind says
  // why an add failed that the module reported only as a failure.
  SetLastError(ERROR_SUCCESS);
  vokpic::ResetLastPictureStatus();
  VokRunFlagsDialog(person);
  const DWORD fileError = GetLastError();
  // The question whether to replace another flag's picture is answered
  // here; any other message is the module saying why.
  for (const AFX_MESSAGE_REQUEST& m : person.Messages())
    if ((m.style & MB_TYPEMASK) != MB_YESNO) told = true;

  bool added = !refused && before >= 0 && after == before + 1;
  if (!added && answer.Asked() && !o.Has("--replace"))
    std::fprintf(stderr,
                 "vokflag: library add: the picture %s would replace the picture of flag %s; give --replace to "
                 "replace it; nothing was changed\n",
                 P(pictureName).c_str(), owner ? P(owner->flagId).c_str() : "(another flag)");
  else if (!added && !refused && !told)
    std::fprintf(stderr, "vokflag: library add: %s was not added: %s\n", P(o.Positionals()[0]).c_str(),
                 WhyNotAdded(session.Folder(), fileError).c_str());
  // Only an index on disk that names the flag makes it added.
  if (!session.Close("add") || !added) return kExitFailed;
  std::printf("added %s to %s\n", P(VokStoredId(session.Folder(), *category, -1, id)).c_str(),
              VokCategoryName(*category));
  return kExitOk;
}

VokLibraryActionRegistration registration({"add", kAddUsage, &RunAdd});
}  // namespace
