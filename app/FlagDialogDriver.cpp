#include "app/FlagDialogDriver.h"

#include <algorithm>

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

namespace {
// Leaves the dialog's category (the process-wide one the dialog opens on)
// at `category`, so that the next run shows its list.
void ChooseCategory(int category) {
  CScriptedPerson person;
  person.Click(vokdlg::CategoryRadio(category)).PressCancel();
  VokRunFlagsDialog(person);
}

// The cell the dialog opens on for a flag object that holds exactly this
// identifier, in the category chosen last; -1 when no entry has it.
int CellOpenedOn(const CString& id) {
  CScriptedPerson person;
  int selected = -1;
  person.Look([&selected](CDialog& d) { selected = VokReadList(d).selected; });
  person.PressCancel();
  CPersonScope scope(&person);
  CVokFlagObj flag;
  flag.SrcMode = FLAG_SRC_LIBRARY;
  flag.SrcLibID = id;
  flag.Edit(nullptr);
  return selected;
}

// The cell's flag in the category chosen last, as OK hands it over.
std::optional<VokShownFlag> TakeOverCell(int category, int index, const std::vector<VokIndexEntry>& entries) {
  // Choosing the cell gives the flag the entry's FlagID and PicFile; with
  // the source set to none, OK takes them without asking for a picture
  // that might be missing.
  CScriptedPerson person;
  person.SelectCell(vokdlg::kList, index).Click(vokdlg::kSourceNone).PressOK();
  CVokFlagObj scratch;
  if (!RunOnScratch(person, scratch)) return std::nullopt;
  VokShownFlag f;
  f.category = category;
  f.index = index;
  f.id = scratch.SrcLibID;
  f.picFile = scratch.SrcPicFile;
  TakeNames(f, entries);
  return f;
}

std::vector<VokIndexEntry> IndexEntries(const std::string& folder) {
  std::vector<VokIndexEntry> entries;
  std::string error;
  VokReadIndexEntries(folder, entries, error);
  return entries;
}

// The flag the dialog shows under exactly this identifier, countries first.
std::optional<VokShownFlag> FindExact(const CString& id, const std::vector<VokIndexEntry>& entries) {
  for (int category : {0, 1}) {
    ChooseCategory(category);
    const int cell = CellOpenedOn(id);
    if (cell < 0) continue;
    std::optional<VokShownFlag> f = TakeOverCell(category, cell, entries);
    if (f && f->id == id) return f;
  }
  return std::nullopt;
}
}  // namespace

std::optional<VokShownFlag> VokShownFlagAt(const std::string& folder, int category, int index) {
  if (index < 0) return std::nullopt;
  ChooseCategory(category);
  return TakeOverCell(category, index, IndexEntries(folder));
}

std::optional<VokShownFlag> VokFindShownFlag(const std::string& folder, const CString& id) {
  const std::vector<VokIndexEntry> entries = IndexEntries(folder);
  if (std::optional<VokShownFlag> f = FindExact(id, entries)) return f;
  // Ignoring case, each spelling the index holds is tried as it is stored,
  // in the index's order; the dialog has the final word on what it shows.
  std::vector<CString> tried;
  for (const VokIndexEntry& e : entries) {
    if ((e.category != 0 && e.category != 1) || e.flagId == id || e.flagId.CompareNoCase(id) != 0) continue;
    if (std::find(tried.begin(), tried.end(), e.flagId) != tried.end()) continue;
    tried.push_back(e.flagId);
    if (std::optional<VokShownFlag> f = FindExact(e.flagId, entries)) return f;
  }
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
