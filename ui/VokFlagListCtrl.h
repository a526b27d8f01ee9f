// CVokFlagListCtrl: the host's cell list showing the entries of the current
// category, cell i for entry i. It paints a cell's icon and texts; the host
// list does the rest. The category's list is a linked list, so finding
// entry i walks i links: the control keeps the category's entries in order
// (walked once) and looks cells up there, walking again whenever the list
// is no longer the one walked.
#pragma once

#include <vector>

#include "hostapi/VokGui.h"

class CObject;
class CVokFlagIndexObj;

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

  // The entry shown in the cell, or null outside the current category's
  // list (and while the library is closed).
  CVokFlagIndexObj* GetCellEntry(int index);
  // Forgets the entries walked, so that the next look-up walks the list
  // again; the dialog calls it after every change of the library.
  void ForgetEntries() { m_walked = false; }

private:
  // The current category's entries as last walked, and what identified the
  // list then: category, count, first and last element.
  std::vector<CVokFlagIndexObj*> m_entries;
  bool m_walked = false;
  int m_walkedCategory = 0;
  const CObject* m_walkedHead = nullptr;
  const CObject* m_walkedTail = nullptr;

  DECLARE_MESSAGE_MAP()
};
