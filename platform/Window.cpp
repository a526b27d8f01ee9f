#include "platform/Window.h"

#include <algorithm>

#include "platform/Dialog.h"
#include "platform/Exceptions.h"

IMPLEMENT_DYNAMIC(CWnd, CObject)

namespace {
HWND g_focus = nullptr;

bool IsButtonClass(HWND h) { return h->className.CompareNoCase(WC_BUTTON) == 0; }
bool IsEditClass(HWND h) { return h->className.CompareNoCase(WC_EDIT) == 0; }

bool IsRadio(HWND h) {
  if (!IsButtonClass(h)) return false;
  DWORD t = h->style & BS_TYPEMASK;
  return t == BS_AUTORADIOBUTTON || t == BS_RADIOBUTTON;
}

void NotifyParent(HWND h, UINT code) {
  if (h->parent) SendMessageW(h->parent, WM_COMMAND, MAKELONG(h->nID, code), reinterpret_cast<LPARAM>(h));
}

// The radio buttons of the group that holds h, in creation order.
std::vector<HWND> RadioGroupOf(HWND h) {
  std::vector<HWND> group;
  if (!h->parent) return group;
  auto& sib = h->parent->children;
  auto it = std::find(sib.begin(), sib.end(), h);
  size_t i = it - sib.begin();
  size_t first = i;
  while (first > 0 && !(sib[first]->style & WS_GROUP)) --first;
  for (size_t j = first; j < sib.size(); ++j) {
    if (j != first && (sib[j]->style & WS_GROUP)) break;
    if (IsRadio(sib[j])) group.push_back(sib[j]);
  }
  return group;
}
}  // namespace

HWND__::~HWND__() = default;

HWND AfxCreateWindow(LPCWSTR className, LPCWSTR text, DWORD style, const RECT& rect, HWND parent, UINT id) {
  auto* h = new HWND__;
  h->className = className;
  h->text = text;
  h->style = style;
  h->rect = rect;
  h->nID = id;
  h->parent = parent;
  h->invalid = true;
  if ((style & WS_CAPTION) == WS_CAPTION) h->clientInset = CRect(3, 23, 3, 3);
  else if (style & WS_BORDER) h->clientInset = CRect(1, 1, 1, 1);
  if (parent) parent->children.push_back(h);
  return h;
}

void AfxDestroyWindow(HWND h) {
  if (!h) return;
  while (!h->children.empty()) AfxDestroyWindow(h->children.back());
  SendMessageW(h, WM_DESTROY);
  if (h->pWnd) h->pWnd->m_hWnd = nullptr;
  h->pWnd = nullptr;
  if (h->parent) {
    auto& sib = h->parent->children;
    sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
  }
  if (g_focus == h) g_focus = nullptr;
  if (h->temporary) h->temporary->m_hWnd = nullptr;
  delete h;
}

LRESULT SendMessageW(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!h) return 0;
  if (h->pWnd) return h->pWnd->WindowProc(message, wParam, lParam);
  return AfxDefWindowProc(h, message, wParam, lParam);
}

LRESULT AfxDefWindowProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      h->text = reinterpret_cast<LPCWSTR>(lParam);
      h->invalid = true;
      // An edit field reports every change of its text, also one made by
      // the program.
      if (IsEditClass(h)) NotifyParent(h, EN_CHANGE);
      return TRUE;
    case WM_PAINT:
      h->invalid = false;
      return 0;
    case EM_LIMITTEXT:
      h->textLimit = static_cast<int>(wParam);
      return 0;
    case BM_GETCHECK:
      return h->check;
    case BM_SETCHECK:
      if (h->check != static_cast<int>(wParam)) h->invalid = true;
      h->check = static_cast<int>(wParam);
      return 0;
    case BM_CLICK: {
      if (!IsButtonClass(h) || (h->style & WS_DISABLED)) return 0;
      DWORD type = h->style & BS_TYPEMASK;
      if (type == BS_GROUPBOX) return 0;
      if (type == BS_AUTORADIOBUTTON) {
        for (HWND r : RadioGroupOf(h)) SendMessageW(r, BM_SETCHECK, r == h ? BST_CHECKED : BST_UNCHECKED);
      } else if (type == BS_AUTOCHECKBOX) {
        SendMessageW(h, BM_SETCHECK, h->check ? BST_UNCHECKED : BST_CHECKED);
      }
      NotifyParent(h, BN_CLICKED);
      return 0;
    }
    default:
      return 0;
  }
}

HWND GetDlgItem(HWND hDlg, UINT id) {
  if (!hDlg) return nullptr;
  for (HWND c : hDlg->children)
    if (c->nID == id) return c;
  return nullptr;
}

CRect AfxClientRectOnScreen(HWND h) {
  CRect w = AfxWindowRectOnScreen(h);
  return CRect(w.left + h->clientInset.left, w.top + h->clientInset.top, w.right - h->clientInset.right,
               w.bottom - h->clientInset.bottom);
}

CRect AfxWindowRectOnScreen(HWND h) {
  if (!h) return CRect();
  CRect r = h->rect;
  if (h->parent) {
    CRect pc = AfxClientRectOnScreen(h->parent);
    r.OffsetRect(pc.left, pc.top);
  }
  return r;
}

HWND AfxGetFocusWindow() { return g_focus; }
void AfxSetFocusWindow(HWND h) {
  g_focus = h;
  if (h) SendMessageW(h, WM_SETFOCUS);
}

void AfxPaintPending(HWND h) {
  if (!h) return;
  if (h->invalid && (h->style & WS_VISIBLE)) SendMessageW(h, WM_PAINT);
  // Painting can create or destroy children; walk a copy and re-check.
  std::vector<HWND> children = h->children;
  for (HWND c : children)
    if (std::find(h->children.begin(), h->children.end(), c) != h->children.end()) AfxPaintPending(c);
}

// --- CWnd ---

CWnd::CWnd() : m_hWnd(nullptr) {}

CWnd::~CWnd() {
  if (m_hWnd) {
    HWND h = m_hWnd;
    if (h->pWnd == this) h->pWnd = nullptr;
    m_hWnd = nullptr;
    AfxDestroyWindow(h);
  }
}

BOOL CWnd::Attach(HWND h) {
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
  SendMessage(WM_CREATE);
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  HWND h = m_hWnd;
  AfxDestroyWindow(h);
  return TRUE;
}

UINT CWnd::GetDlgCtrlID() const { return m_hWnd ? m_hWnd->nID : 0; }
DWORD CWnd::GetStyle() const { return m_hWnd ? m_hWnd->style : 0; }
void CWnd::ModifyStyle(DWORD remove, DWORD add) {
  if (m_hWnd) m_hWnd->style = (m_hWnd->style & ~remove) | add;
}
void CWnd::SetWindowText(LPCWSTR text) { SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")); }
void CWnd::GetWindowText(CString& text) const { text = m_hWnd ? m_hWnd->text : CString(); }
CString CWnd::GetWindowText() const { return m_hWnd ? m_hWnd->text : CString(); }

BOOL CWnd::EnableWindow(BOOL enable) {
  if (!m_hWnd) return FALSE;
  BOOL wasDisabled = (m_hWnd->style & WS_DISABLED) != 0;
  ModifyStyle(enable ? WS_DISABLED : 0, enable ? 0 : WS_DISABLED);
  m_hWnd->invalid = true;
  return wasDisabled;
}
BOOL CWnd::IsWindowEnabled() const { return m_hWnd && !(m_hWnd->style & WS_DISABLED); }

BOOL CWnd::ShowWindow(int cmd) {
  if (!m_hWnd) return FALSE;
  BOOL wasVisible = (m_hWnd->style & WS_VISIBLE) != 0;
  ModifyStyle(cmd == SW_HIDE ? WS_VISIBLE : 0, cmd == SW_HIDE ? 0 : WS_VISIBLE);
  if (cmd != SW_HIDE) m_hWnd->invalid = true;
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
  m_hWnd->rect = rect;
  if (repaint) m_hWnd->invalid = true;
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
  if (m_hWnd) m_hWnd->invalid = true;
}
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
  rect->left -= m_hWnd->clientInset.left;
  rect->top -= m_hWnd->clientInset.top;
  rect->right += m_hWnd->clientInset.right;
  rect->bottom += m_hWnd->clientInset.bottom;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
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
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
      if (e->nMessage != message) continue;
      if (message == WM_COMMAND) {
        UINT id = LOWORD(wParam), code = HIWORD(wParam);
        if (e->nCode != code || id < e->nID || id > e->nLastID) continue;
      }
      LRESULT r = 0;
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

void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnPaint() { Default(); }

int CButton::GetCheck() const { return static_cast<int>(SendMessageW(m_hWnd, BM_GETCHECK)); }
void CButton::SetCheck(int check) { SendMessageW(m_hWnd, BM_SETCHECK, check); }
void CEdit::SetLimitText(UINT nMax) { SendMessageW(m_hWnd, EM_LIMITTEXT, nMax); }
UINT CEdit::GetLimitText() const { return m_hWnd ? static_cast<UINT>(m_hWnd->textLimit) : 0; }
