/*
 * Implements the caption tool's dialog and list widgets, chiefly a scrolling grid of equally sized
 * cells with at most one selected. Cell positions are not stored: drawing, hit testing, arrow keys
 * and scrolling derive them from the cell count, cell size, view mode and scroll offset, so a
 * change to one formula must be matched in the others. Mouse and keyboard input meet in one
 * routine that notifies the parent, while selection set by code stays silent. Painting passes each
 * visible cell to virtual hooks that a derived list fills in.
 */
#include "hostapi/VokGui.h"

#include <algorithm>

#include "platform/Exceptions.h"

IMPLEMENT_DYNAMIC(CVokAquaBaseDlg, CDialog)

CVokAquaBaseDlg::CVokAquaBaseDlg(UINT nIDTemplate, CWnd* pParent) : CZvDialog(nIDTemplate, pParent) {}
CVokAquaBaseDlg::~CVokAquaBaseDlg() = default;

// The resource handle is stored before the modal loop starts, so it is already in place for
// whatever the running dialog looks up.
int CVokAquaBaseDlg::DlgDoModal(HINSTANCE hResource) {
  m_hResource = hResource;
  return static_cast<int>(RunModal(hResource));
}

void CVokAquaBaseDlg::CalcWindowRect(LPRECT rect, UINT nAdjustType) { CZvDialog::CalcWindowRect(rect, nAdjustType); }

BEGIN_MESSAGE_MAP(CVokAquaBaseDlg, CZvDialog)
END_MESSAGE_MAP()

CVokAquaAutoMaker::~CVokAquaAutoMaker() = default;

// Strips a trailing "@p" or "@r" from the captions of the dialog's direct children: "Size@p" has n
// = 6 and becomes "Size". Other captions stay as they are.
void CVokAquaAutoMaker::AutoMake(CWnd* pDialog) {
  if (!pDialog || !pDialog->m_hWnd) return;
  for (HWND c : pDialog->m_hWnd->children) {
    const CString& t = c->text;
    int n = t.GetLength();
    if (n >= 2 && t[n - 2] == u'@' && (t[n - 1] == u'p' || t[n - 1] == u'r')) {
      CString shown = t.Left(n - 2);
      SendMessageW(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shown.GetString()));
    }
  }
}

CVokAquaBaseWnd::~CVokAquaBaseWnd() = default;

namespace {
const COLORREF kSelectionBlue = RGB(0x5A, 0x8C, 0xD8);
}  // namespace

CVokAquaListCtrl::CVokAquaListCtrl() = default;
CVokAquaListCtrl::~CVokAquaListCtrl() = default;

// Takes over the rectangle and id of the control that holds nID, destroying it; without one the
// list goes last among the children. Returns 0 if this object already has a window.
int CVokAquaListCtrl::Create(CWnd* pParent, UINT nID, int) {
  if (!pParent || !pParent->m_hWnd || m_hWnd) return 0;
  HWND parent = pParent->m_hWnd;
  CRect area;
  size_t place = parent->children.size();
  if (HWND placeholder = ::GetDlgItem(parent, nID)) {
    area = placeholder->rect;
    place = std::find(parent->children.begin(), parent->children.end(), placeholder) - parent->children.begin();
    AfxDestroyWindow(placeholder);
  }
  if (!CreateEx(u"VokAquaList", u"", WS_CHILD | WS_TABSTOP | WS_VSCROLL, area, pParent, nID)) return 0;
  // Keep the placeholder's place in the tab and group order.
  auto& ch = parent->children;
  // CreateEx put the new window last, so it is taken off and inserted at the saved index. With
  // children A, P, B and P the placeholder, place is 1; destroying P leaves A, B, and the
  // insertion gives A, list, B.
  ch.pop_back();
  ch.insert(ch.begin() + static_cast<long>(std::min(place, ch.size())), m_hWnd);
  return 1;
}

// Never less than 1, because callers divide by it. In icon mode a client 200 wide with cells 64
// wide gives 3 columns and leaves a strip of 8 pixels.
int CVokAquaListCtrl::Columns() const {
  if (m_ViewMode == VIEWMODE_DETAIL || m_CellSize.cx <= 0 || !m_hWnd) return 1;
  CRect c;
  GetClientRect(&c);
  return std::max(1, c.Width() / m_CellSize.cx);
}

void CVokAquaListCtrl::SetCellCount(int nCount, BOOL bRedraw, BOOL bRecalc) {
  m_nCells = std::max(0, nCount);
  // A selection beyond the new end is dropped without telling the parent: with cell 4 selected,
  // shrinking to 4 cells gives -1.
  if (m_nSel >= m_nCells) m_nSel = -1;
  if (bRecalc) RecalcLayout(bRedraw, TRUE);
  if (bRedraw) Invalidate();
}

// There is no cached layout to rebuild; only the scroll offset is applied again, or reset to 0.
void CVokAquaListCtrl::RecalcLayout(BOOL bRedraw, BOOL bKeepScroll) {
  ZvScrollWindow(bKeepScroll ? m_nScrollY : 0);
  if (bRedraw) Invalidate();
}

void CVokAquaListCtrl::SetCurSel(int index, BOOL bEnsureVisible) {
  m_nSel = (index >= 0 && index < m_nCells) ? index : -1;
  if (bEnsureVisible && m_nSel >= 0 && m_hWnd) {
    // The rectangle already has the scroll offset taken off, so its overshoot is the distance to
    // scroll. At offset 100, a top of -20 leads to 80; a bottom of 230 in a client 200 high leads
    // to 130.
    CRect r = GetCellRect(m_nSel);
    CRect c = ZvGetClientRect();
    if (r.top < 0)
      ZvScrollWindow(m_nScrollY + r.top);
    else if (r.bottom > c.Height())
      ZvScrollWindow(m_nScrollY + r.bottom - c.Height());
  }
  Invalidate();
}

void CVokAquaListCtrl::SetViewMode(int mode, BOOL bRedraw) {
  m_ViewMode = mode == VIEWMODE_ICON ? VIEWMODE_ICON : VIEWMODE_DETAIL;
  RecalcLayout(bRedraw, TRUE);
}

void CVokAquaListCtrl::SetIconAttr(CSize cellSize, BOOL bRedraw, BOOL bRecalc, BOOL bKeepScroll) {
  // A size with a zero or negative side is ignored and the earlier one kept, though the
  // recalculation below still runs.
  if (cellSize.cx > 0 && cellSize.cy > 0) m_CellSize = cellSize;
  if (bRecalc) RecalcLayout(bRedraw, bKeepScroll);
}

// Cells run left to right, then down, in client coordinates. With 3 columns of 64 by 48 and an
// offset of 20, index 7 is column 1, row 2, at (64, 76).
CRect CVokAquaListCtrl::GetCellRect(int index) const {
  if (index < 0 || index >= m_nCells) return CRect();
  int cols = Columns();
  int col = index % cols, row = index / cols;
  CPoint tl(col * m_CellSize.cx, row * m_CellSize.cy - m_nScrollY);
  return CRect(tl, m_CellSize);
}

int CVokAquaListCtrl::HitTest(CPoint p) const {
  if (p.x < 0 || p.y < 0 || m_CellSize.cx <= 0 || m_CellSize.cy <= 0) return -1;
  int cols = Columns();
  int col = p.x / m_CellSize.cx, row = (p.y + m_nScrollY) / m_CellSize.cy;
  // Without this test, the strip right of the last column would hit the next row: x = 195 with 3
  // columns of 64 gives column 3, which in row 0 would be index 3, the first cell of row 1.
  if (col >= cols) return -1;
  long long i = static_cast<long long>(row) * cols + col;
  return i < m_nCells ? static_cast<int>(i) : -1;
}

CSize CVokAquaListCtrl::CalcViewLogicSize() {
  int cols = Columns();
  // Rounds up so that a partly filled last row counts: 7 cells in 3 columns make 3 rows.
  int rows = (m_nCells + cols - 1) / cols;
  return CSize(cols * m_CellSize.cx, rows * m_CellSize.cy);
}

void CVokAquaListCtrl::ZvEraseBkgnd(CDC*) {}

// Only the rows of cells that the client area shows are visited, so a
// paint costs the same in a list of twenty cells as in one of twenty
// thousand.
void CVokAquaListCtrl::ZvDrawWindow(CDC* pDC) {
  CRect client = ZvGetClientRect();
  if (m_nCells <= 0 || m_CellSize.cy <= 0 || client.IsRectEmpty()) return;
  const long long cols = Columns(), cy = m_CellSize.cy;
  const long long rows = (m_nCells + cols - 1) / cols;
  const long long top = std::max(0LL, (static_cast<long long>(client.top) + m_nScrollY) / cy);
  // The client's bottom edge is exclusive, hence the -1. With rows 48 high, offset 100 and a
  // client from 0 to 200, rows 2 (100 / 48) to 6 (299 / 48) are visited.
  const long long bottom = std::min(rows - 1, (static_cast<long long>(client.bottom) - 1 + m_nScrollY) / cy);
  for (long long row = top; row <= bottom; ++row) {
    for (long long col = 0; col < cols; ++col) {
      const long long i = row * cols + col;
      if (i >= m_nCells) break;
      CRect r = GetCellRect(static_cast<int>(i)), shown;
      if (shown.IntersectRect(&r, &client)) DrawCell(pDC, static_cast<int>(i), r);
    }
  }
}

// The order matters: the selection fill goes under everything the hooks draw, and the frame comes
// last so that it stays on top. The previous text colour is put back for the caller.
void CVokAquaListCtrl::DrawCell(CDC* pDC, int index, CRect rect) {
  int selected = index == m_nSel;
  // The selected cell stands on the selection's blue, under which the
  // module's white texts show.
  if (selected) pDC->FillSolidRect(rect, kSelectionBlue);
  COLORREF old = pDC->SetTextColor(selected ? RGB(0, 0, 0x80) : RGB(0, 0, 0));
  if (m_ViewMode == VIEWMODE_ICON) {
    CRect icon = rect, text = rect;
    // The lowest 14 pixels belong to the text, so a cell 48 high leaves 34 for the icon.
    icon.bottom -= 14;
    text.top = text.bottom - 14;
    OnDrawCellIcon(pDC, index, icon);
    OnDrawCellText(pDC, index, text, selected);
  } else {
    OnDrawCellText(pDC, index, rect, selected);
  }
  OnDrawIconText(pDC, index, rect, selected);
  OnDrawCellFrame(pDC, index, rect, selected);
  pDC->SetTextColor(old);
}

void CVokAquaListCtrl::OnDrawCellIcon(CDC*, int, CRect) {}
void CVokAquaListCtrl::OnDrawCellText(CDC*, int, CRect, int) {}
void CVokAquaListCtrl::OnDrawIconText(CDC*, int, CRect, int) {}
void CVokAquaListCtrl::OnDrawCellFrame(CDC* pDC, int, CRect rect, int selected) {
  if (selected) pDC->FrameRect(rect, RGB(0, 0, 0x80));
}
int CVokAquaListCtrl::DragSelection(CPoint) { AfxNotBuiltYet("CVokAquaListCtrl::DragSelection"); }
CObject* CVokAquaListCtrl::OnDragCreateObject(int) { AfxNotBuiltYet("CVokAquaListCtrl::OnDragCreateObject"); }
void CVokAquaListCtrl::OnDragDeleteObject(CObject*) { AfxNotBuiltYet("CVokAquaListCtrl::OnDragDeleteObject"); }
BOOL CVokAquaListCtrl::OnMouseDropCell(int, CPoint) { AfxNotBuiltYet("CVokAquaListCtrl::OnMouseDropCell"); }
void CVokAquaListCtrl::OnDragCreateCursor(int) { AfxNotBuiltYet("CVokAquaListCtrl::OnDragCreateCursor"); }
HANDLE CVokAquaListCtrl::OnDragGetCursor() { AfxNotBuiltYet("CVokAquaListCtrl::OnDragGetCursor"); }

// Does not check the index; both callers pass only existing cells. The selection is set before the
// message is sent, so a parent that asks for it while handling the notification sees the new one.
void CVokAquaListCtrl::SelectByUser(int index) {
  m_nSel = index;
  Invalidate();
  if (m_hWnd && m_hWnd->parent)
    SendMessageW(m_hWnd->parent, WM_COMMAND, MAKELONG(GetDlgCtrlID(), LVN_CELLSELECT), reinterpret_cast<LPARAM>(m_hWnd));
}

void CVokAquaListCtrl::OnLButtonDown(UINT, CPoint point) {
  int i = HitTest(point);
  if (i >= 0) SelectByUser(i);
}

void CVokAquaListCtrl::OnKeyDown(UINT vk) {
  if (m_nCells <= 0) return;
  const int cols = Columns();
  int i = m_nSel;
  switch (vk) {
    // With nothing selected, any arrow key picks cell 0. Left and right cross row ends: with 3
    // columns, left from cell 3 goes to cell 2.
    case VK_UP: i = i < 0 ? 0 : i - cols; break;
    case VK_DOWN: i = i < 0 ? 0 : i + cols; break;
    case VK_LEFT: i = i < 0 ? 0 : i - 1; break;
    case VK_RIGHT: i = i < 0 ? 0 : i + 1; break;
    case VK_HOME: i = 0; break;
    case VK_END: i = m_nCells - 1; break;
    default: return;
  }
  // A key that would leave the cells keeps the selection where it is.
  if (i < 0 || i >= m_nCells || i == m_nSel) return;
  // SetCurSel scrolls the cell into view but notifies nobody; SelectByUser then tells the parent.
  SetCurSel(i, TRUE);
  SelectByUser(i);
}

LRESULT CVokAquaListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_GETITEMRECT: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= m_nCells || !lParam) return LB_ERR;
      *reinterpret_cast<RECT*>(lParam) = GetCellRect(i);
      return 0;
    }
    case LB_SETTOPINDEX: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= m_nCells) return LB_ERR;
      // Adding the offset back turns the client position into one from the top of the list: row 3
      // of height 48 at offset 100 has top 44, and the sum is 144.
      ZvScrollWindow(m_nScrollY + GetCellRect(i).top);
      return 0;
    }
    case WM_VSCROLL:
      ZvWMScrollProc(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wParam));
      return 0;
    case WM_MOUSEWHEEL: {
      // One row of cells for each notch of the wheel.
      int notches = static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA;
      // A positive count means the wheel turned away from the user and moves towards the top of
      // the list.
      ZvScrollWindow(m_nScrollY - notches * m_CellSize.cy);
      return 0;
    }
    default:
      return CVokAquaBaseWnd::WindowProc(message, wParam, lParam);
  }
}

BEGIN_MESSAGE_MAP(CVokAquaListCtrl, CVokAquaBaseWnd)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CFont* CVokGuiFont::GetFont() {
  static CFont* font = [] {
    auto* f = new CFont;  // lives until exit, as the host's font does
    // The size is in tenths of a point, so 90 is 9 points.
    f->CreatePointFont(90, u"Tahoma");
    return f;
  }();
  return font;
}
