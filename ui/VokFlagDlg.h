// CVokFlagDlg: the flag parameters dialog behind CVokFlagObj::Edit. The
// user's choices go into a working copy, written back only by OK after the
// copy passes IsValid. Library edits made here act at once and stay.
#pragma once

#include "flag/VokFlagObj.h"
#include "hostapi/VokGui.h"
#include "ui/VokFlagListCtrl.h"

class CVokFlagDlg : public CVokAquaBaseDlg {
public:
  CVokFlagDlg(CVokFlagObj* pFlag, CWnd* pParent);
  ~CVokFlagDlg() override;

  INT_PTR DoModal() override;
  // Shows WorkFlag.SrcPicFile in the preview, first in the label too when
  // bLabel; the picture service's result.
  int RefreshPreview(BOOL bLabel);
  // Selects and takes over the first entry of the category that matches
  // the search; TRUE when one was taken over.
  BOOL SearchAndSelect();

  CStatic Preview;
  CString PicFileText;
  int SearchType;
  CString SearchText;
  CVokFlagObj* EditFlag;
  CVokFlagObj WorkFlag;
  CVokFlagListCtrl FlagList;
  CVokAquaAutoMaker Skinner;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnPaint();
  void OnSourceClicked();
  void OnListSelChange();
  void OnAddFlag();
  void OnDeleteFlag();
  void OnRenameFlag();
  void OnViewToggle();
  void OnCategoryClicked();
  void OnSearchTypeClicked();
  void OnSearchTextChange();

  DECLARE_MESSAGE_MAP()
};
