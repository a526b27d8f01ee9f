/*
 * Gives windows a vertical scroll offset and a fixed paint order. ZvWMScrollProc turns scroll
 * codes into a target offset; ZvScrollWindow limits it, keeps it in m_nScrollY, repaints on a
 * change and updates the scroll bar. CalcViewLogicSize here equals the client area, which leaves
 * nothing to scroll.
 */
#include "hostapi/ZvCGGui.h"

#include <algorithm>

#include "platform/Exceptions.h"

CRect CZvFrameSkin::ZvGetTitleRect(CRect) { AfxNotBuiltYet("CZvFrameSkin::ZvGetTitleRect"); }
CRect CZvFrameSkin::ZvGetTitleItemRect(CRect, UINT) { AfxNotBuiltYet("CZvFrameSkin::ZvGetTitleItemRect"); }
void CZvFrameSkin::ZvOnLock() { AfxNotBuiltYet("CZvFrameSkin::ZvOnLock"); }

CZvDialog::CZvDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}
CZvDialog::~CZvDialog() = default;
BOOL CZvDialog::OnInitDialog() { return CDialog::OnInitDialog(); }
HINSTANCE CZvDialog::GetResourceHandle() { return m_hResource; }

BEGIN_MESSAGE_MAP(CZvDialog, CDialog)
END_MESSAGE_MAP()

CZvWnd::CZvWnd() = default;
CZvWnd::~CZvWnd() = default;

CRect CZvWnd::ZvGetClientRect() {
  CRect r;
  GetClientRect(&r);
  return r;
}
CSize CZvWnd::CalcViewLogicSize() {
  CRect r = ZvGetClientRect();
  return r.Size();
}
void CZvWnd::ZvEraseBkgnd(CDC*) {}
void CZvWnd::ZvDrawBorder(CDC*) {}
void CZvWnd::ZvDrawWindow(CDC*) {}

int CZvWnd::ZvScrollWindow(int y) {
  const int logic = CalcViewLogicSize().cy, page = ZvGetClientRect().Height();
  // Content 500 high on a page of 200 stops at 300, so y = 400 gives 300. Content shorter than the
  // page gives 0, which also keeps the bounds of clamp in order.
  int maxY = std::max(0, logic - page);
  int clamped = std::clamp(y, 0, maxY);
  if (clamped != m_nScrollY) {
    m_nScrollY = clamped;
    Invalidate();
  }
  // The scroll bar shows the same range and position.
  AFX_SCROLLINFO bar;
  // Sent even when the offset stayed put, since the content or page height may have changed.
  bar.nMax = logic;
  bar.nPage = std::max(0, page);
  bar.nPos = m_nScrollY;
  SetScrollInfo(bar);
  return m_nScrollY;
}

void CZvWnd::ZvWMScrollProc(UINT code, int pos) {
  int page = std::max(1, ZvGetClientRect().Height());
  switch (code) {
    case SB_LINEUP: ZvScrollWindow(m_nScrollY - 16); break;
    case SB_LINEDOWN: ZvScrollWindow(m_nScrollY + 16); break;
    case SB_PAGEUP: ZvScrollWindow(m_nScrollY - page); break;
    case SB_PAGEDOWN: ZvScrollWindow(m_nScrollY + page); break;
    case SB_THUMBPOSITION: ZvScrollWindow(pos); break;
    case SB_TOP: ZvScrollWindow(0); break;
    // The content height lies beyond the last offset; ZvScrollWindow cuts it back.
    case SB_BOTTOM: ZvScrollWindow(CalcViewLogicSize().cy); break;
    default: break;
  }
}
void CZvWnd::ZvOnSliderCtrl(UINT, int) { AfxNotBuiltYet("CZvWnd::ZvOnSliderCtrl"); }
void CZvWnd::ZvOnScrollBar(UINT, int) { AfxNotBuiltYet("CZvWnd::ZvOnScrollBar"); }
void CZvWnd::ZvOnScrollWnd(int) { AfxNotBuiltYet("CZvWnd::ZvOnScrollWnd"); }
void CZvWnd::ZvOnLayout() { AfxNotBuiltYet("CZvWnd::ZvOnLayout"); }
void CZvWnd::ZvOnSetStyle(DWORD) { AfxNotBuiltYet("CZvWnd::ZvOnSetStyle"); }

void CZvWnd::OnPaint() {
  // CPaintDC validates the update region, so WM_PAINT stops coming even when the steps below draw
  // nothing.
  CPaintDC dc(this);
  ZvEraseBkgnd(&dc);
  ZvDrawBorder(&dc);
  ZvDrawWindow(&dc);
}

BEGIN_MESSAGE_MAP(CZvWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()
