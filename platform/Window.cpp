/*
 * Ties a framework object to a window record: m_hWnd leads to the record, and for an attached
 * object the record's pWnd leads back. SendMessageW hands an attached window's message to
 * WindowProc, which remembers it, lets OnWndMsg search the message maps, and falls back to
 * DefWindowProc, the window class's own procedure. Changes of state go through messages or the Afx
 * functions instead of being written into the record here, so that a screen driver hears of them.
 */
#include "platform/Window.h"

#include <algorithm>

#include "platform/Dialog.h"
#include "platform/Exceptions.h"

IMPLEMENT_DYNAMIC(CWnd, CObject)

// --- CWnd ---

CWnd::CWnd() : m_hWnd(nullptr) {}

CWnd::~CWnd() {
  if (m_hWnd) {
    HWND h = m_hWnd;
    // The record must forget this object before the window goes: the derived part is already
    // destroyed here, so WM_DESTROY has to reach the window class's procedure and not WindowProc.
    // A temporary object is not the record's pWnd, hence the test.
    if (h->pWnd == this) h->pWnd = nullptr;
    m_hWnd = nullptr;
    AfxDestroyWindow(h);
  }
}

BOOL CWnd::Attach(HWND h) {
  // A window has at most one attached object and an object at most one window; a second Attach on
  // either side changes nothing.
  if (!h || h->pWnd || m_hWnd) return FALSE;
  h->pWnd = this;
  m_hWnd = h;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h && h->pWnd == this) h->pWnd = nullptr;
  m_hWnd = nullptr;
  return h;
}

CWnd* CWnd::FromHandle(HWND h) {
  if (!h) return nullptr;
  // An attached object wins over a temporary one. The temporary is made once, reused by later
  // calls and owned by the window record, so callers must not delete it.
  if (h->pWnd) return h->pWnd;
  if (!h->temporary) {
    h->temporary.reset(new CWnd);
    h->temporary->m_hWnd = h;  // not attached: messages still take the system's way
  }
  return h->temporary.get();
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (!pParent) return FALSE;
  HWND h = ::GetDlgItem(pParent->m_hWnd, nID);
  return Attach(h);
}

BOOL CWnd::CreateEx(LPCWSTR className, LPCWSTR text, DWORD style, const RECT& rect, CWnd* pParent, UINT nID) {
  if (m_hWnd) return FALSE;
  HWND h = AfxCreateWindow(className, text, style, rect, pParent ? pParent->m_hWnd : nullptr, nID);
  Attach(h);
  // Sent after attaching, so that the object's own message map can handle WM_CREATE.
  SendMessage(WM_CREATE);
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  HWND h = m_hWnd;
  // The object is still attached, so it receives WM_DESTROY; AfxDestroyWindow then sets m_hWnd to
  // null.
  AfxDestroyWindow(h);
  return TRUE;
}

UINT CWnd::GetDlgCtrlID() const { return m_hWnd ? m_hWnd->nID : 0; }
DWORD CWnd::GetStyle() const { return m_hWnd ? m_hWnd->style : 0; }
void CWnd::ModifyStyle(DWORD remove, DWORD add) {
  if (m_hWnd) AfxSetWindowStyle(m_hWnd, (m_hWnd->style & ~remove) | add);
}
void CWnd::SetWindowText(LPCWSTR text) { SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")); }
void CWnd::GetWindowText(CString& text) const { text = m_hWnd ? m_hWnd->text : CString(); }
CString CWnd::GetWindowText() const { return m_hWnd ? m_hWnd->text : CString(); }

BOOL CWnd::EnableWindow(BOOL enable) {
  if (!m_hWnd) return FALSE;
  BOOL wasDisabled = (m_hWnd->style & WS_DISABLED) != 0;
  ModifyStyle(enable ? WS_DISABLED : 0, enable ? 0 : WS_DISABLED);
  AfxInvalidateWindow(m_hWnd);
  return wasDisabled;
}
BOOL CWnd::IsWindowEnabled() const { return m_hWnd && !(m_hWnd->style & WS_DISABLED); }

BOOL CWnd::ShowWindow(int cmd) {
  if (!m_hWnd) return FALSE;
  BOOL wasVisible = (m_hWnd->style & WS_VISIBLE) != 0;
  ModifyStyle(cmd == SW_HIDE ? WS_VISIBLE : 0, cmd == SW_HIDE ? 0 : WS_VISIBLE);
  if (cmd != SW_HIDE) AfxInvalidateWindow(m_hWnd);
  SendMessage(WM_SHOWWINDOW, cmd != SW_HIDE);
  return wasVisible;
}
BOOL CWnd::IsWindowVisible() const {
  for (HWND h = m_hWnd; h; h = h->parent)
    if (!(h->style & WS_VISIBLE)) return FALSE;
  return m_hWnd != nullptr;
}

void CWnd::GetWindowRect(LPRECT rect) const { *rect = AfxWindowRectOnScreen(m_hWnd); }
void CWnd::GetClientRect(LPRECT rect) const {
  CRect c = AfxClientRectOnScreen(m_hWnd);
  *rect = CRect(0, 0, c.Width(), c.Height());
}
void CWnd::ScreenToClient(LPPOINT p) const {
  CRect c = AfxClientRectOnScreen(m_hWnd);
  p->x -= c.left;
  p->y -= c.top;
}
void CWnd::ScreenToClient(LPRECT r) const {
  CRect c = AfxClientRectOnScreen(m_hWnd);
  ::OffsetRect(r, -c.left, -c.top);
}
void CWnd::ClientToScreen(LPPOINT p) const {
  CRect c = AfxClientRectOnScreen(m_hWnd);
  p->x += c.left;
  p->y += c.top;
}
void CWnd::ClientToScreen(LPRECT r) const {
  CRect c = AfxClientRectOnScreen(m_hWnd);
  ::OffsetRect(r, c.left, c.top);
}
void CWnd::MoveWindow(const RECT& rect, BOOL repaint) {
  if (!m_hWnd) return;
  AfxSetWindowRect(m_hWnd, rect);
  if (repaint) AfxInvalidateWindow(m_hWnd);
}

CWnd* CWnd::GetParent() const { return m_hWnd ? FromHandle(m_hWnd->parent) : nullptr; }
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, static_cast<UINT>(nID))); }
void CWnd::CheckDlgButton(int nID, UINT check) { SendMessageW(::GetDlgItem(m_hWnd, nID), BM_SETCHECK, check); }
UINT CWnd::IsDlgButtonChecked(int nID) const {
  return static_cast<UINT>(SendMessageW(::GetDlgItem(m_hWnd, nID), BM_GETCHECK));
}
CWnd* CWnd::SetFocus() {
  CWnd* previous = FromHandle(AfxGetFocusWindow());
  AfxSetFocusWindow(m_hWnd);
  return previous;
}
CWnd* CWnd::GetFocus() { return FromHandle(AfxGetFocusWindow()); }
void CWnd::Invalidate(BOOL) {
  if (m_hWnd) AfxInvalidateWindow(m_hWnd);
}
void CWnd::SetScrollInfo(const AFX_SCROLLINFO& info) {
  if (m_hWnd) AfxSetScrollInfo(m_hWnd, info);
}
AFX_SCROLLINFO CWnd::GetScrollInfo() const { return m_hWnd ? m_hWnd->vscroll : AFX_SCROLLINFO(); }
void CWnd::UpdateWindow() {
  if (m_hWnd && m_hWnd->invalid) SendMessage(WM_PAINT);
}
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException* e) {
    // Only a CUserException counts as a failed rule and becomes FALSE; other exceptions pass on to
    // the caller.
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}
const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }
void CWnd::DoDataExchange(CDataExchange*) {}
void CWnd::CalcWindowRect(LPRECT rect, UINT) {
  if (!m_hWnd) return;
  // The reverse of AfxClientRectOnScreen: with insets 3, 23, 3, 3 a client area of 0, 0, 200, 100
  // grows to -3, -23, 203, 103.
  rect->left -= m_hWnd->clientInset.left;
  rect->top -= m_hWnd->clientInset.top;
  rect->right += m_hWnd->clientInset.right;
  rect->bottom += m_hWnd->clientInset.bottom;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A handler may send this same window another message before it calls Default. Saving and
  // restoring keeps Default on the outer message once the inner one has returned.
  CurrentMessage saved = m_current;
  m_current = {message, wParam, lParam};
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  m_current = saved;
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_hWnd ? AfxDefWindowProc(m_hWnd, message, wParam, lParam) : 0;
}

LRESULT CWnd::Default() { return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam); }

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Walks from the most derived class's map towards CWnd's, whose null base pointer ends the loop.
  // The first match ends the search, so a derived entry hides a base entry for the same message.
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
      if (e->nMessage != message) continue;
      if (message == WM_COMMAND) {
        // For wParam 0x030003E9 the id is 0x3E9 (1001) and the code 0x0300 (EN_CHANGE), which
        // matches an ON_EN_CHANGE entry for 1001.
        UINT id = LOWORD(wParam), code = HIWORD(wParam);
        if (e->nCode != code || id < e->nID || id > e->nLastID) continue;
      }
      LRESULT r = 0;
      // nSig must name the handler's real type, because the pointer was stored as AFX_PMSG and has
      // to be called as what it was. Void handlers leave r at 0; an unknown signature moves on to
      // the next entry.
      switch (e->nSig) {
        case AfxSig_vv: (this->*(e->pfn))(); break;
        case AfxSig_bv: r = (this->*AfxMsgUncast<BOOL (CWnd::*)()>(e->pfn))(); break;
        case AfxSig_vwp:
          (this->*AfxMsgUncast<void (CWnd::*)(UINT, CPoint)>(e->pfn))(static_cast<UINT>(wParam),
                                                                         AfxPointFromLParam(lParam));
          break;
        default: continue;
      }
      if (pResult) *pResult = r;
      return TRUE;
    }
  }
  return FALSE;
}

// The parameters are unused because Default repeats the message that WindowProc stored, with its
// original wParam and lParam.
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnPaint() { Default(); }

int CButton::GetCheck() const { return static_cast<int>(SendMessageW(m_hWnd, BM_GETCHECK)); }
void CButton::SetCheck(int check) { SendMessageW(m_hWnd, BM_SETCHECK, check); }
void CEdit::SetLimitText(UINT nMax) { SendMessageW(m_hWnd, EM_LIMITTEXT, nMax); }
UINT CEdit::GetLimitText() const { return m_hWnd ? static_cast<UINT>(m_hWnd->textLimit) : 0; }
