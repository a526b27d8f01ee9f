#include "ui/VokFlagListCtrl.h"

#include "library/FlagLibraryInstance.h"
#include "library/VokFlagLibrary.h"

int CurCategory = 0;

namespace {
const UINT kTextFormat = DT_SINGLELINE | DT_VCENTER;   // 36: left-aligned, clipped

// The text in the current colour; for a selected cell again in white one
// pixel up and left, so that the first one shows as its shadow.
void DrawCellText(CDC* pDC, const CString& text, CRect& rect, int selected) {
  pDC->DrawText(text, &rect, kTextFormat);
  if (!selected) return;
  COLORREF old = pDC->SetTextColor(RGB(0xFF, 0xFF, 0xFF));
  rect.OffsetRect(-1, -1);
  pDC->DrawText(text, &rect, kTextFormat);
  pDC->SetTextColor(old);
  rect.OffsetRect(1, 1);
}
}  // namespace

CVokFlagListCtrl::CVokFlagListCtrl() = default;
CVokFlagListCtrl::~CVokFlagListCtrl() = default;

CVokFlagIndexObj* CVokFlagListCtrl::GetCellEntry(int index) {
  CVokFlagLibrary& library = GetFlagLibrary();
  const int count = library.GetFlagCount(CurCategory);
  if (index < 0 || index >= count) return nullptr;
  CVokObList* list = library.GetFlagList(CurCategory);
  // Every change of the list goes through the dialog, which forgets the
  // walk; the cheap checks below only guard against a list changed behind
  // its back.
  if (!m_walked || m_walkedCategory != CurCategory || size_t(count) != m_entries.size() ||
      m_walkedHead != list->GetHead() || m_walkedTail != list->GetTail()) {
    m_entries.clear();
    m_entries.reserve(size_t(count));
    for (POSITION pos = list->GetHeadPosition(); pos;)
      m_entries.push_back(static_cast<CVokFlagIndexObj*>(list->GetNext(pos)));
    m_walked = true;
    m_walkedCategory = CurCategory;
    m_walkedHead = list->GetHead();
    m_walkedTail = list->GetTail();
  }
  return m_entries[size_t(index)];
}

void CVokFlagListCtrl::OnDrawCellIcon(CDC* pDC, int index, CRect rect) {
  CVokFlagIndexObj* entry = GetCellEntry(index);
  if (!entry) return;
  entry->Icon.DrawIcon(pDC, rect);
}

void CVokFlagListCtrl::OnDrawCellText(CDC* pDC, int index, CRect rect, int selected) {
  CVokFlagIndexObj* entry = GetCellEntry(index);
  if (!entry) return;
  CFont* old = pDC->SelectObject(CVokGuiFont::GetFont());
  if (GetViewMode() == VIEWMODE_DETAIL) {
    entry->Icon.DrawIcon(pDC, CRect(rect.left, rect.top, rect.left + 20, rect.bottom));
    rect.left += 22;
    DrawCellText(pDC, entry->FlagID, rect, selected);
    rect.left += 40;
    DrawCellText(pDC, entry->ChnName, rect, selected);
    rect.left += 140;
    DrawCellText(pDC, entry->EngName, rect, selected);
  } else {
    DrawCellText(pDC, entry->ChnName, rect, selected);
  }
  pDC->SelectObject(old);
}

void CVokFlagListCtrl::OnDrawCellFrame(CDC*, int, CRect, int) {}

BEGIN_MESSAGE_MAP(CVokFlagListCtrl, CVokAquaListCtrl)
END_MESSAGE_MAP()
