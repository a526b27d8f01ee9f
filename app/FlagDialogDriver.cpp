#include "app/FlagDialogDriver.h"

#include "hostkit/LibraryIndex.h"
#include "flag/VokFlagObj.h"
#include "hostapi/VokGui.h"
#include "platform/Dialog.h"

namespace {
// Runs the dialog; true when it ended with OK, the flag then holding what
// the dialog wrote back.
bool RunOnScratch(CScriptedPerson& person, CVokFlagObj& scratch) {
  CPersonScope scope(&person);
  // A flag that names nothing, so that the dialog opens with no cell
  // selected and only what the script does selects one.
  scratch.SrcMode = FLAG_SRC_NONE;
  scratch.SrcLibID = CString();
  return scratch.Edit(nullptr) == 1;
}

// The names of the index file's entry for the flag; empty when none.
void TakeNames(VokShownFlag& f, const std::vector<VokIndexEntry>& entries) {
  for (const VokIndexEntry& e : entries)
    if (e.category == f.category && e.flagId == f.id && e.picFile == f.picFile) {
      f.chinese = e.chnName;
      f.english = e.engName;
      return;
    }
}
}  // namespace

VokListView VokReadList(CDialog& dialog) {
  VokListView view;
  auto* list = dynamic_cast<CVokAquaListCtrl*>(dialog.GetDlgItem(vokdlg::kList));
  if (!list) return view;
  view.count = list->GetCellCount();
  view.selected = list->GetCurSel();
  return view;
}

void VokRunFlagsDialog(CScriptedPerson& person) {
  CVokFlagObj scratch;
  RunOnScratch(person, scratch);
}

std::vector<VokShownFlag> VokSurveyFlags(const std::string& folder) {
  std::vector<VokIndexEntry> entries;
  std::string error;
  VokReadIndexEntries(folder, entries, error);
  std::vector<VokShownFlag> all;
  for (int category : {0, 1}) {
    // The first run leaves the dialog's category on this one, so that each
    // later run opens on it with no cell selected.
    CScriptedPerson counting;
    int count = -1;
    counting.Click(vokdlg::CategoryRadio(category));
    counting.Look([&count](CDialog& d) { count = VokReadList(d).count; });
    counting.PressCancel();
    VokRunFlagsDialog(counting);
    for (int i = 0; i < count; ++i) {
      // Choosing the cell gives the flag the entry's FlagID and PicFile;
      // with the source set to none, OK takes them without asking for a
      // picture that might be missing.
      CScriptedPerson person;
      person.SelectCell(vokdlg::kList, i).Click(vokdlg::kSourceNone).PressOK();
      CVokFlagObj scratch;
      if (!RunOnScratch(person, scratch)) {
        person.Reset();
        continue;
      }
      VokShownFlag f;
      f.category = category;
      f.index = i;
      f.id = scratch.SrcLibID;
      f.picFile = scratch.SrcPicFile;
      TakeNames(f, entries);
      all.push_back(f);
    }
  }
  return all;
}

std::optional<VokShownFlag> VokFindShownFlag(const std::vector<VokShownFlag>& flags, const CString& id) {
  for (const VokShownFlag& f : flags)
    if (f.id == id) return f;
  for (const VokShownFlag& f : flags)
    if (f.id.CompareNoCase(id) == 0) return f;
  return std::nullopt;
}

bool VokIdentifierTaken(const CString& id) {
  // The name dialog refuses an identifier that any entry carries. The
  // chosen picture does not exist, so a name that is accepted leads to a
  // picture that cannot be loaded, and nothing is added either way.
  CScriptedPerson person;
  bool taken = false;
  person.Click(vokdlg::kAdd).ChooseFile(u"\\nonexistent\\vokflag-probe.png").Type(vokdlg::kNameId, id).PressOK();
  person.Look([&taken](CDialog& d) { taken = d.GetTemplateID() == vokdlg::kNameTemplate; });
  person.PressCancel().PressCancel();
  VokRunFlagsDialog(person);
  return taken;
}

std::optional<int> VokParseCategory(const std::string& text) {
  if (text == "countries") return 0;
  if (text == "organizations") return 1;
  return std::nullopt;
}

const char* VokCategoryName(int category) { return category == 1 ? "organizations" : "countries"; }
