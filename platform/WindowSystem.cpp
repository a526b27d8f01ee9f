#include "platform/WindowSystem.h"

#include <algorithm>
#include <set>

#include "platform/ScreenDriver.h"
#include "platform/Window.h"

namespace {
HWND g_focus = nullptr;
// Every window that exists, so that a stale handle (a driver's, a test's)
// can be told from a live one.
std::set<HWND>& LiveWindows() {
  static std::set<HWND>* live = new std::set<HWND>;  // lives until exit
  return *live;
}

void Tell(HWND h, UINT changes) {
  if (CScreenDriver* d = AfxGetScreenDriver()) d->WindowChanged(h, changes);
}

void NotifyParent(HWND h, UINT code) {
  if (h->parent) SendMessageW(h->parent, WM_COMMAND, MAKELONG(h->nID, code), reinterpret_cast<LPARAM>(h));
}
}  // namespace

HWND__::~HWND__() = default;

bool AfxIsButton(HWND h) { return h && h->className.CompareNoCase(WC_BUTTON) == 0; }
bool AfxIsEdit(HWND h) { return h && h->className.CompareNoCase(WC_EDIT) == 0; }
bool AfxIsStatic(HWND h) { return h && h->className.CompareNoCase(WC_STATIC) == 0; }
bool AfxIsRadio(HWND h) {
  if (!AfxIsButton(h)) return false;
  DWORD t = h->style & BS_TYPEMASK;
  return t == BS_AUTORADIOBUTTON || t == BS_RADIOBUTTON;
}
bool AfxIsPushButton(HWND h) {
  if (!AfxIsButton(h)) return false;
  DWORD t = h->style & BS_TYPEMASK;
  return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON;
}

bool AfxIsReachable(HWND h) {
  for (HWND w = h; w; w = w->parent)
    if (!(w->style & WS_VISIBLE)) return false;
  return h && !(h->style & WS_DISABLED);
}

HWND AfxChildFromPoint(HWND parent, CPoint point) {
  if (!parent) return nullptr;
  // Later children lie above earlier ones.
  for (auto it = parent->children.rbegin(); it != parent->children.rend(); ++it) {
    HWND c = *it;
    if (!c->rect.PtInRect(point) || !AfxIsReachable(c)) continue;
    if (AfxIsStatic(c) && !(c->style & SS_NOTIFY)) continue;
    if (AfxIsButton(c) && (c->style & BS_TYPEMASK) == BS_GROUPBOX) continue;
    return c;
  }
  return nullptr;
}

std::vector<HWND> AfxRadioGroupOf(HWND h) {
  std::vector<HWND> group;
  if (!h || !h->parent) return group;
  auto& sib = h->parent->children;
  auto it = std::find(sib.begin(), sib.end(), h);
  if (it == sib.end()) return group;
  size_t i = static_cast<size_t>(it - sib.begin());
  size_t first = i;
  while (first > 0 && !(sib[first]->style & WS_GROUP)) --first;
  for (size_t j = first; j < sib.size(); ++j) {
    if (j != first && (sib[j]->style & WS_GROUP)) break;
    if (AfxIsRadio(sib[j])) group.push_back(sib[j]);
  }
  return group;
}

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
  LiveWindows().insert(h);
  if (CScreenDriver* d = AfxGetScreenDriver()) d->WindowCreated(h);
  return h;
}

void AfxDestroyWindow(HWND h) {
  if (!h) return;
  while (!h->children.empty()) AfxDestroyWindow(h->children.back());
  SendMessageW(h, WM_DESTROY);
  if (CScreenDriver* d = AfxGetScreenDriver()) d->WindowDestroyed(h);
  if (h->pWnd) h->pWnd->m_hWnd = nullptr;
  h->pWnd = nullptr;
  if (h->parent) {
    auto& sib = h->parent->children;
    sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
  }
  if (g_focus == h) g_focus = nullptr;
  if (h->temporary) h->temporary->m_hWnd = nullptr;
  LiveWindows().erase(h);
  delete h;
}

BOOL IsWindow(HWND h) { return h && LiveWindows().count(h) ? TRUE : FALSE; }

LRESULT SendMessageW(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!h) return 0;
  if (h->pWnd) return h->pWnd->WindowProc(message, wParam, lParam);
  return AfxDefWindowProc(h, message, wParam, lParam);
}

LRESULT AfxDefWindowProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      CString text = reinterpret_cast<LPCWSTR>(lParam);
      AfxSetWindowTextOnly(h, text);
      AfxInvalidateWindow(h);
      // An edit field reports every change of its text, also one made by
      // the program.
      if (AfxIsEdit(h)) NotifyParent(h, EN_CHANGE);
      return TRUE;
    }
    case WM_PAINT:
      h->invalid = false;
      return 0;
    case WM_CLOSE:
      // The close button of a dialog's frame is its Cancel.
      if (h->className.CompareNoCase(WC_DIALOG) == 0)
        SendMessageW(h, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(h, IDCANCEL)));
      return 0;
    case EM_LIMITTEXT:
      h->textLimit = static_cast<int>(wParam);
      return 0;
    case EM_GETSEL:
      return MAKELONG(h->selStart, h->selEnd);
    case EM_SETSEL:
      AfxSetEditSelection(h, static_cast<int>(static_cast<LONG_PTR>(wParam)), static_cast<int>(lParam));
      return 0;
    case BM_GETCHECK:
      return h->check;
    case BM_SETCHECK:
      AfxSetButtonCheck(h, static_cast<int>(wParam));
      return 0;
    case BM_CLICK: {
      if (!AfxIsButton(h) || (h->style & WS_DISABLED)) return 0;
      DWORD type = h->style & BS_TYPEMASK;
      if (type == BS_GROUPBOX) return 0;
      if (type == BS_AUTORADIOBUTTON) {
        for (HWND r : AfxRadioGroupOf(h)) SendMessageW(r, BM_SETCHECK, r == h ? BST_CHECKED : BST_UNCHECKED);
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

HWND AfxTopLevelOf(HWND h) {
  while (h && h->parent) h = h->parent;
  return h;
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
  HWND old = g_focus;
  if (old && old != h) {
    SendMessageW(old, WM_KILLFOCUS);
    if (IsWindow(old)) Tell(old, AFX_CHANGE_FOCUS);
  }
  g_focus = h;
  if (h) {
    SendMessageW(h, WM_SETFOCUS);
    if (IsWindow(h)) Tell(h, AFX_CHANGE_FOCUS);
  }
}

void AfxPaintPending(HWND h) {
  if (!h) return;
  if (h->invalid && (h->style & WS_VISIBLE)) {
    SendMessageW(h, WM_PAINT);
    if (!IsWindow(h)) return;
  }
  // Painting can create or destroy children; walk a copy and re-check.
  std::vector<HWND> children = h->children;
  for (HWND c : children)
    if (std::find(h->children.begin(), h->children.end(), c) != h->children.end()) AfxPaintPending(c);
}

void AfxSetWindowTextOnly(HWND h, const CString& text) {
  if (!h) return;
  h->text = text;
  if (AfxIsEdit(h)) {
    // A new text puts the caret at its end with nothing selected.
    h->selStart = h->selEnd = text.GetLength();
  }
  Tell(h, AFX_CHANGE_TEXT);
}

void AfxSetWindowStyle(HWND h, DWORD style) {
  if (!h || h->style == style) return;
  DWORD changed = h->style ^ style;
  h->style = style;
  UINT what = 0;
  if (changed & WS_DISABLED) what |= AFX_CHANGE_ENABLED;
  if (changed & WS_VISIBLE) what |= AFX_CHANGE_SHOWN;
  if (changed & ~(WS_DISABLED | WS_VISIBLE)) what |= AFX_CHANGE_STYLE;
  Tell(h, what);
}

void AfxSetWindowRect(HWND h, const CRect& rect) {
  if (!h) return;
  h->rect = rect;
  Tell(h, AFX_CHANGE_RECT);
}

void AfxSetButtonCheck(HWND h, int check) {
  if (!h) return;
  if (h->check == check) return;
  h->check = check;
  h->invalid = true;
  Tell(h, AFX_CHANGE_CHECK | AFX_CHANGE_REPAINT);
}

void AfxInvalidateWindow(HWND h) {
  if (!h) return;
  h->invalid = true;
  Tell(h, AFX_CHANGE_REPAINT);
}

void AfxWindowDrawn(HWND h) {
  if (h) Tell(h, AFX_CHANGE_DRAWN);
}

void AfxSetScrollInfo(HWND h, const AFX_SCROLLINFO& info) {
  if (!h || h->vscroll == info) return;
  h->vscroll = info;
  Tell(h, AFX_CHANGE_SCROLL);
}

void AfxSetWindowFont(HWND h, const CString& face, int points, CSize baseUnits) {
  if (!h) return;
  h->fontFace = face;
  h->fontPoints = points;
  h->baseUnits = baseUnits;
  Tell(h, AFX_CHANGE_FONT);
}

void AfxSetEditSelection(HWND h, int start, int end) {
  if (!h) return;
  int n = h->text.GetLength();
  // -1 as the start clears the selection; -1 as the end means the end.
  if (end < 0 || end > n) end = n;
  if (start < 0) start = end;
  if (start > n) start = n;
  if (h->selStart == start && h->selEnd == end) return;
  h->selStart = start;
  h->selEnd = end;
  Tell(h, AFX_CHANGE_SELECTION);
}
