// CVokFlagListCtrl: the host's cell list showing the entries of the current
// category, cell i for entry i, read from the library each time a cell is
// painted. It paints a cell's icon and texts; the host list does the rest.
#pragma once

#include "module/host/VokGui.h"

// The category the flag parameters dialog shows (0 countries, 1
// organizations). It lives for the process, so the next run of the dialog
// opens where the last one left; only the dialog changes it.
extern int CurCategory;

class CVokFlagListCtrl : public CVokAquaListCtrl {
public:
  CVokFlagListCtrl();
  ~CVokFlagListCtrl() override;

  // The entry's icon in the whole rectangle.
  void OnDrawCellIcon(CDC* pDC, int index, CRect rect) override;
  // Detail view: a small icon, then the identifier, the Chinese and the
  // English name 22, 62 and 202 pixels from the left; icon view: the
  // Chinese name alone. A selected cell's texts are white over a shadow.
  void OnDrawCellText(CDC* pDC, int index, CRect rect, int selected) override;
  // The host's frame of the selected cell is not drawn in this list.
  void OnDrawCellFrame(CDC* pDC, int index, CRect rect, int selected) override;

  DECLARE_MESSAGE_MAP()
};
