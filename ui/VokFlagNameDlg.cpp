/*
 * Asks for a library entry's identifier and names, and refuses OK until the identifier can be
 * used. The constructor copies the entry into WorkEntry, the data exchange fills that copy from
 * the fields, and OnOK checks it against the library's lists before assigning it back. The dialog
 * never adds the entry to a list; for a new one, AddFlag does that afterwards.
 */
#include "ui/VokFlagNameDlg.h"

#include "library/FlagLibraryInstance.h"
#include "library/VokFlagLibrary.h"
#include "module/ModuleEntry.h"
#include "hostapi/VokModuleRC.h"
#include "ui/ModuleResources.h"

CVokFlagNameDlg::CVokFlagNameDlg(CVokFlagIndexObj* pEntry, int editExisting, CWnd* pParent)
    : CVokAquaBaseDlg(IDD_FLAG_NAME, pParent), EditExisting(editExisting), EditEntry(pEntry) {
  if (EditEntry) WorkEntry = *EditEntry;
}

CVokFlagNameDlg::~CVokFlagNameDlg() = default;

INT_PTR CVokFlagNameDlg::DoModal() { return static_cast<INT_PTR>(DlgDoModal(GetModuleInstance())); }

void CVokFlagNameDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_NAME_ID, WorkEntry.FlagID);
  DDV_MaxChars(pDX, WorkEntry.FlagID, 6);
  DDX_Text(pDX, IDC_NAME_CHINESE, WorkEntry.ChnName);
  DDX_Text(pDX, IDC_NAME_ENGLISH, WorkEntry.EngName);
}

BOOL CVokFlagNameDlg::OnInitDialog() {
  Skinner.AutoMake(this);
  CZvDialog::OnInitDialog();
  return TRUE;
}

void CVokFlagNameDlg::OnOK() {
  // A refused read (an identifier longer than the field allows) has told
  // the user already; the checks below run on what was read all the same.
  UpdateData(TRUE);
  // Trimming comes before both checks, so an identifier of blanks counts as empty and " us "
  // clashes with an existing "US".
  WorkEntry.FlagID.Trim();
  HINSTANCE module = GetModuleInstance();
  if (WorkEntry.FlagID.IsEmpty()) {
    CVokModuleRC::MessageBoxW(module, IDS_FLAG_ID_EMPTY, MB_OK);
    return;
  }
  CVokFlagLibrary& library = GetFlagLibrary();
  for (int category = 0; category < FLAG_CATEGORY_COUNT; ++category) {
    CVokObList* list = library.GetFlagList(category);
    for (POSITION pos = list->GetHeadPosition(); pos;) {
      auto* entry = static_cast<CVokFlagIndexObj*>(list->GetNext(pos));
      // When renaming, the entry itself is in one of the lists; without this skip, changing only a
      // name and keeping the identifier would be refused as a duplicate.
      if (!entry || (EditExisting == 1 && entry == EditEntry)) continue;
      if (entry->FlagID.CompareNoCase(WorkEntry.FlagID) == 0) {
        CVokModuleRC::MessageBoxW(module, IDS_FLAG_ID_EXISTS, MB_OK);
        return;
      }
    }
  }
  if (EditEntry) *EditEntry = WorkEntry;
  CVokAquaBaseDlg::OnOK();
}

void CVokFlagNameDlg::OnCancel() { CVokAquaBaseDlg::OnCancel(); }

BEGIN_MESSAGE_MAP(CVokFlagNameDlg, CVokAquaBaseDlg)
END_MESSAGE_MAP()
