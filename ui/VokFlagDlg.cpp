/*
 * Runs the dialog that edits one flag object's parameters. UpdateData keeps controls and members
 * in step: handlers read the controls first, change WorkFlag or the list, and write back with
 * UpdateData(FALSE) when code has changed a radio choice. Selecting, searching, adding or deleting
 * moves an identifier from the shared flag library into WorkFlag, and OnOK copies WorkFlag to the
 * caller's object. The list shows the category held in the global CurCategory, which the category
 * buttons change through the data exchange.
 */
#include "ui/VokFlagDlg.h"

#include "library/FlagLibraryInstance.h"
#include "library/VokFlagLibrary.h"
#include "module/ModuleEntry.h"
#include "hostapi/VokPicture.h"
#include "platform/StringArray.h"
#include "ui/ModuleResources.h"

namespace {
CVokFlagLibrary& Library() { return GetFlagLibrary(); }
}  // namespace

CVokFlagDlg::CVokFlagDlg(CVokFlagObj* pFlag, CWnd* pParent)
    : CVokAquaBaseDlg(IDD_FLAGS_PARAMETER, pParent), SearchType(0), EditFlag(pFlag) {
  if (EditFlag) WorkFlag = *EditFlag;
}

CVokFlagDlg::~CVokFlagDlg() = default;

INT_PTR CVokFlagDlg::DoModal() { return static_cast<INT_PTR>(DlgDoModal(GetModuleInstance())); }

// A radio group is exchanged as the zero-based position of the checked button, so CurCategory,
// SearchType and the two WorkFlag modes are written directly by UpdateData(TRUE). PicFileText only
// mirrors WorkFlag.SrcPicFile; nothing here copies it back.
void CVokFlagDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_PREVIEW, Preview);
  DDX_Text(pDX, IDC_PICFILE_TEXT, PicFileText);
  DDX_Radio(pDX, IDC_CAT_COUNTRIES, CurCategory);
  DDX_Radio(pDX, IDC_SEARCH_ID, SearchType);
  DDX_Text(pDX, IDC_SEARCH_TEXT, SearchText);
  DDX_Radio(pDX, IDC_SRC_NONE, WorkFlag.SrcMode);
  DDX_Radio(pDX, IDC_MAP_PLANE, WorkFlag.MapMode);
}

BOOL CVokFlagDlg::OnInitDialog() {
  Skinner.AutoMake(this);
  CZvDialog::OnInitDialog();
  PicFileText = WorkFlag.SrcPicFile;
  int n = Library().GetFlagCount(CurCategory);
  FlagList.Create(this, IDC_FLAG_LIST, 0);
  FlagList.ShowWindow(SW_SHOW);
  FlagList.SetCellCount(n, 1, 1);
  FlagList.RecalcLayout(1, 1);
  // An exact match only: the dialog opens on the very identifier stored.
  // The list control's entries are walked once for the whole search.
  for (int i = 0; i < n; ++i) {
    CVokFlagIndexObj* entry = FlagList.GetCellEntry(i);
    if (entry && entry->FlagID.Compare(WorkFlag.SrcLibID) == 0) {
      FlagList.SetCurSel(i, 1);
      break;
    }
  }
  // PicFileText was set after the base initialisation, so this call is what brings it to the
  // screen.
  UpdateData(FALSE);
  return TRUE;
}

void CVokFlagDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  CVokAquaBaseDlg::OnLButtonDown(nFlags, point);
  UpdateData(TRUE);
  CRect preview;
  Preview.GetWindowRect(&preview);
  // GetWindowRect gives screen coordinates while point is relative to the dialog's client area, so
  // the rectangle is converted before the hit test.
  ScreenToClient(&preview);
  if (!preview.PtInRect(point)) return;
  // The first click only switches to a picture file; the next one asks.
  if (WorkFlag.SrcMode != FLAG_SRC_PICFILE) {
    WorkFlag.SrcMode = FLAG_SRC_PICFILE;
    UpdateData(FALSE);
    return;
  }
  CString path = WorkFlag.SrcPicFile;
  CStringArray files;
  if (VokPictureSelectPicFile(1, 0, path, &files, this, 0)) {
    WorkFlag.SrcPicFile = path;
    RefreshPreview(TRUE);
  }
}

void CVokFlagDlg::OnPaint() {
  // Constructing the paint DC validates the update region; without it Windows would keep sending
  // WM_PAINT.
  CPaintDC dc(this);
  RefreshPreview(FALSE);
}

void CVokFlagDlg::OnSourceClicked() { UpdateData(TRUE); }

void CVokFlagDlg::OnListSelChange() {
  UpdateData(TRUE);
  int i = FlagList.GetCurSel();
  if (i < 0) return;
  CVokFlagIndexObj* entry = FlagList.GetCellEntry(i);
  if (!entry) return;
  WorkFlag.SrcLibID = entry->FlagID;
  WorkFlag.SrcPicFile = entry->PicFile;
  if (WorkFlag.SrcMode != FLAG_SRC_LIBRARY) {
    WorkFlag.SrcMode = FLAG_SRC_LIBRARY;
    UpdateData(FALSE);
  }
}

void CVokFlagDlg::OnAddFlag() {
  UpdateData(TRUE);
  const int added = Library().AddFlag(CurCategory, this);
  FlagList.ForgetEntries();
  if (!added) return;
  int n = Library().GetFlagCount(CurCategory);
  FlagList.SetCellCount(n, 1, 1);
  // AddFlag appends to the category's list, so the new entry is cell n - 1.
  FlagList.SetCurSel(n - 1, 1);
  if (CVokFlagIndexObj* entry = FlagList.GetCellEntry(n - 1)) WorkFlag.SrcLibID = entry->FlagID;
}

void CVokFlagDlg::OnDeleteFlag() {
  UpdateData(TRUE);
  int i = FlagList.GetCurSel();
  if (i < 0) return;
  const int deleted = Library().DeleteFlag(CurCategory, i);
  // The question inside DeleteFlag can let the list repaint and walk its entries again, so
  // forgetting has to follow the call: a walk made before the removal still holds the removed
  // entry's pointer.
  FlagList.ForgetEntries();
  if (!deleted) return;
  int n = Library().GetFlagCount(CurCategory);
  FlagList.SetCellCount(n, 1, 1);
  // Removing the last of three entries gives i = 2 and n = 2, so the selection moves to 1.
  // Removing the only entry gives -1, for which GetCellEntry returns null.
  if (i >= n) --i;
  FlagList.SetCurSel(i, 1);
  if (CVokFlagIndexObj* entry = FlagList.GetCellEntry(i)) WorkFlag.SrcLibID = entry->FlagID;
}

void CVokFlagDlg::OnRenameFlag() {
  UpdateData(TRUE);
  int i = FlagList.GetCurSel();
  if (i < 0) return;
  // The name dialog assigns into the existing entry, so the pointers the list has walked stay
  // valid and need no ForgetEntries.
  if (Library().RenameFlag(CurCategory, i, this)) FlagList.SetCurSel(i, 1);
}

void CVokFlagDlg::OnViewToggle() {
  UpdateData(TRUE);
  if (FlagList.GetViewMode() == VIEWMODE_DETAIL) {
    FlagList.SetIconAttr(CSize(60, 48), 1, 1, 1);
    FlagList.SetViewMode(VIEWMODE_ICON, 1);
  } else {
    FlagList.SetIconAttr(CSize(400, 48), 1, 1, 1);
    FlagList.SetViewMode(VIEWMODE_DETAIL, 1);
  }
}

void CVokFlagDlg::OnCategoryClicked() {
  // UpdateData overwrites CurCategory itself, so the old value has to be saved first. Clicking the
  // button already chosen then leaves the list and its selection alone.
  int previous = CurCategory;
  UpdateData(TRUE);
  if (CurCategory != previous) {
    FlagList.ForgetEntries();
    FlagList.SetCellCount(Library().GetFlagCount(CurCategory), 1, 1);
    FlagList.SetCurSel(0, 1);
  }
}

void CVokFlagDlg::OnSearchTypeClicked() {
  UpdateData(TRUE);
  SearchAndSelect();
}

void CVokFlagDlg::OnSearchTextChange() {
  UpdateData(TRUE);
  SearchAndSelect();
}

BOOL CVokFlagDlg::SearchAndSelect() {
  int i = Library().SearchFlag(CurCategory, SearchText, SearchType);
  // A negative index means no match; the selection and WorkFlag stay as they were.
  if (i < 0) return FALSE;
  FlagList.SetCurSel(i, 1);
  RefreshPreview(TRUE);
  int j = FlagList.GetCurSel();
  if (j < 0) return FALSE;
  CVokFlagIndexObj* entry = FlagList.GetCellEntry(j);
  if (!entry) return FALSE;
  WorkFlag.SrcLibID = entry->FlagID;
  WorkFlag.SrcPicFile = entry->PicFile;
  if (WorkFlag.SrcMode != FLAG_SRC_LIBRARY) {
    WorkFlag.SrcMode = FLAG_SRC_LIBRARY;
    UpdateData(FALSE);
  }
  return TRUE;
}

int CVokFlagDlg::RefreshPreview(BOOL bLabel) {
  CString path = WorkFlag.SrcPicFile;
  if (bLabel) {
    PicFileText = path;
    UpdateData(FALSE);
  }
  return VokPictureFileFillWnd(&Preview, path, 0);
}

void CVokFlagDlg::OnOK() {
  UpdateData(TRUE);
  // An invalid working copy keeps the dialog open and the caller's object unchanged.
  if (!WorkFlag.IsValid()) return;
  if (EditFlag) *EditFlag = WorkFlag;
  CVokAquaBaseDlg::OnOK();
}

BEGIN_MESSAGE_MAP(CVokFlagDlg, CVokAquaBaseDlg)
  ON_WM_LBUTTONDOWN()
  ON_WM_PAINT()
  ON_BN_CLICKED(IDC_SRC_NONE, OnSourceClicked)
  ON_BN_CLICKED(IDC_SRC_LIBRARY, OnSourceClicked)
  ON_BN_CLICKED(IDC_SRC_PICFILE, OnSourceClicked)
  ON_CONTROL(LVN_CELLSELECT, IDC_FLAG_LIST, OnListSelChange)
  ON_BN_CLICKED(IDC_ADD_FLAG, OnAddFlag)
  ON_BN_CLICKED(IDC_DELETE_FLAG, OnDeleteFlag)
  ON_BN_CLICKED(IDC_RENAME_FLAG, OnRenameFlag)
  ON_BN_CLICKED(IDC_VIEW, OnViewToggle)
  ON_BN_CLICKED(IDC_CAT_COUNTRIES, OnCategoryClicked)
  ON_BN_CLICKED(IDC_CAT_ORGANIZATIONS, OnCategoryClicked)
  ON_BN_CLICKED(IDC_SEARCH_ID, OnSearchTypeClicked)
  ON_BN_CLICKED(IDC_SEARCH_CHINESE, OnSearchTypeClicked)
  ON_BN_CLICKED(IDC_SEARCH_ENGLISH, OnSearchTypeClicked)
  ON_EN_CHANGE(IDC_SEARCH_TEXT, OnSearchTextChange)
END_MESSAGE_MAP()
