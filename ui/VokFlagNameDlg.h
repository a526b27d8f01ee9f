// CVokFlagNameDlg: the identifier and the two names of one library entry,
// typed by the user when a flag is added or renamed. It edits a working
// copy and writes it back only when the identifier, trimmed, is not empty
// and no other entry of any category carries it (ignoring case).
#pragma once

#include "library/VokFlagIndexObj.h"
#include "hostapi/VokGui.h"

class CVokFlagNameDlg : public CVokAquaBaseDlg {
public:
  // editExisting: 0 for a new entry not yet in the library, 1 for an entry
  // that is in one of its lists.
  CVokFlagNameDlg(CVokFlagIndexObj* pEntry, int editExisting, CWnd* pParent);
  ~CVokFlagNameDlg() override;

  // IDOK after OK, IDCANCEL after Cancel.
  INT_PTR DoModal() override;

  int EditExisting;
  CVokFlagIndexObj* EditEntry;
  CVokFlagIndexObj WorkEntry;
  CVokAquaAutoMaker Skinner;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  DECLARE_MESSAGE_MAP()
};
