#include "app/FlagDialogDriver.h"

#include "flag/VokFlagObj.h"
#include "module/host/VokGui.h"
#include "platform/Dialog.h"

namespace {
// The texts of a detail row start 22, 62 and 202 pixels into the cell.
CString TextAt(const std::vector<AFX_DRAWN>& drawn, const RECT& cell, int offset) {
  for (const AFX_DRAWN& d : drawn)
    if (d.kind == AFX_DRAWN::kText && d.rect.left == cell.left + offset && d.rect.top == cell.top) return d.text;
  return CString();
}
}  // namespace

VokListView VokReadList(CDialog& dialog, int category) {
  VokListView view;
  auto* list = dynamic_cast<CVokAquaListCtrl*>(dialog.GetDlgItem(vokdlg::kList));
  if (!list) return view;
  view.count = list->GetCellCount();
  view.selected = list->GetCurSel();
  if (list->GetViewMode() != VIEWMODE_DETAIL) return view;
  for (int i = 0; i < view.count; ++i) {
    list->SendMessage(LB_SETTOPINDEX, i);
    RECT cell;
    if (list->SendMessage(LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&cell)) == LB_ERR) break;
    list->SendMessage(WM_PAINT);
    const auto& drawn = list->m_hWnd->drawing;
    VokShownFlag f;
    f.category = category;
    f.index = i;
    f.id = TextAt(drawn, cell, 22);
    f.chinese = TextAt(drawn, cell, 62);
    f.english = TextAt(drawn, cell, 202);
    view.cells.push_back(f);
  }
  return view;
}

void VokRunFlagsDialog(CScriptedPerson& person) {
  CPersonScope scope(&person);
  // A flag that names nothing, so that the dialog opens with no cell
  // selected and only what the script does selects one.
  CVokFlagObj scratch;
  scratch.SrcMode = FLAG_SRC_NONE;
  scratch.SrcLibID = CString();
  scratch.Edit(nullptr);
}

std::vector<VokShownFlag> VokSurveyFlags() {
  std::vector<VokShownFlag> all;
  CScriptedPerson person;
  for (int category : {0, 1}) {
    person.Click(vokdlg::CategoryRadio(category));
    person.Look([&all, category](CDialog& d) {
      VokListView v = VokReadList(d, category);
      all.insert(all.end(), v.cells.begin(), v.cells.end());
    });
  }
  person.PressCancel();
  VokRunFlagsDialog(person);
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
