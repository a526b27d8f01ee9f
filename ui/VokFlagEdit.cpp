/*
 * Runs the flag dialog modally and returns 1 only for OK.
 */
#include "flag/VokFlagObj.h"
#include "ui/VokFlagDlg.h"

int CVokFlagObj::Edit(CWnd* pParent) {
  INT_PTR result;
  {
    CVokFlagDlg dlg(this, pParent);
    result = dlg.DoModal();
  }
  return result == IDOK ? 1 : 0;
}
