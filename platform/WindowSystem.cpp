/*
 * Keeps the tree of window records and delivers messages to them by direct calls. A message goes
 * to the attached framework object if there is one, otherwise to the procedure of the window's
 * class, which can fall back to DefWindowProcW. The setters write the record before they call
 * Tell, so a driver that reads it sees the new state. Focus, capture and modifiers are single
 * values for the whole process. A handler may destroy windows, so the focus and paint code asks
 * IsWindow about a handle after sending to it.
 */
#include "platform/WindowSystem.h"

#include <algorithm>
#include <set>

#include "platform/ScreenDriver.h"
#include "platform/Window.h"
#include "platform/controls/ControlKind.h"

namespace {
HWND g_focus = nullptr;
HWND g_capture = nullptr;
UINT g_modifiers = 0;
// Every window that exists, so that a stale handle (a driver's, a test's)
// can be told from a live one.
std::set<HWND>& LiveWindows() {
  static std::set<HWND>* live = new std::set<HWND>;  // lives until exit
  return *live;
}

void Tell(HWND h, UINT changes) {
  if (CScreenDriver* d = AfxGetScreenDriver()) d->WindowChanged(h, changes);
}

}  // namespace

// Defined here because deleting the unique_ptr to the temporary CWnd needs the complete class,
// which the header only declares.
HWND__::~HWND__() = default;

// Visibility is checked up the whole parent chain, but WS_DISABLED only on the window itself. Null
// gives false.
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
    if (static_cast<int>(SendMessageW(c, WM_NCHITTEST, 0, MAKELPARAM_POINT(point))) == HTTRANSPARENT) continue;
    return c;
  }
  return nullptr;
}

UINT AfxDialogCodeOf(HWND h) { return h ? static_cast<UINT>(SendMessageW(h, WM_GETDLGCODE)) : 0; }

HWND AfxCreateWindow(LPCWSTR className, LPCWSTR text, DWORD style, const RECT& rect, HWND parent, UINT id) {
  auto* h = new HWND__;
  h->className = className;
  h->wndClass = &AfxFindWindowClass(h->className);
  h->text = text;
  h->style = style;
  h->rect = rect;
  h->nID = id;
  h->parent = parent;
  h->invalid = true;
  // WS_CAPTION is two bits and one of them is WS_BORDER, so the whole mask is compared. A style
  // with only WS_BORDER would pass a plain non-zero test and get the 23-pixel caption inset.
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
  // Sent while the record is still attached and linked to its parent, so the handler can use both.
  // The children are already gone by then.
  SendMessageW(h, WM_DESTROY);
  if (CScreenDriver* d = AfxGetScreenDriver()) d->WindowDestroyed(h);
  if (h->pWnd) h->pWnd->m_hWnd = nullptr;
  h->pWnd = nullptr;
  if (h->parent) {
    auto& sib = h->parent->children;
    sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
  }
  if (g_focus == h) g_focus = nullptr;
  if (g_capture == h) g_capture = nullptr;
  // Deleting the record also deletes the temporary CWnd, whose destructor destroys a window it is
  // still attached to. Clearing its handle first keeps that from coming back to this window.
  if (h->temporary) h->temporary->m_hWnd = nullptr;
  LiveWindows().erase(h);
  delete h;
}

// Looks the handle up by its address without reading through it, so a handle whose record has been
// deleted can be passed.
BOOL IsWindow(HWND h) { return h && LiveWindows().count(h) ? TRUE : FALSE; }

LRESULT SendMessageW(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!h) return 0;
  if (h->pWnd) return h->pWnd->WindowProc(message, wParam, lParam);
  return AfxDefWindowProc(h, message, wParam, lParam);
}

// Passes over the framework object, so an object's handler can hand its message on here without
// getting it back.
LRESULT AfxDefWindowProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!h) return 0;
  return h->wndClass ? h->wndClass->proc(h, message, wParam, lParam) : DefWindowProcW(h, message, wParam, lParam);
}

LRESULT DefWindowProcW(HWND h, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      AfxSetWindowTextOnly(h, CString(reinterpret_cast<LPCWSTR>(lParam)));
      AfxInvalidateWindow(h);
      return TRUE;
    case WM_PAINT:
      // While this flag stays set on a visible window, AfxPaintPending sends WM_PAINT again on
      // each pass.
      h->invalid = false;
      return 0;
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_MOUSEACTIVATE:
      // A press on a child that is a tab stop gives it the focus before the
      // press reaches it; the system's own controls that take the focus
      // themselves (buttons, edit fields) answer this without it.
      if (h->parent && (h->style & WS_TABSTOP)) AfxSetFocusWindow(h);
      return MA_ACTIVATE;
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

// Works up the parents together with AfxClientRectOnScreen. For a captioned top-level window at
// 100, 100 the client area starts at 103, 123, so a child at 10, 20 lies at 113, 143 on the
// screen.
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
// Giving the focus to the window that already has it sends no WM_KILLFOCUS, but WM_SETFOCUS is
// sent again.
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
  Tell(h, AFX_CHANGE_TEXT);
}

void AfxSetEditText(HWND h, const CString& text) {
  if (!h) return;
  h->text = text;
  h->selStart = h->selEnd = text.GetLength();
  Tell(h, AFX_CHANGE_TEXT);
}

HWND AfxGetCapture() { return g_capture; }
void AfxSetCapture(HWND h) {
  HWND old = g_capture;
  // Set before the message goes out, so the loser's handler already sees the new holder. A held
  // button then finds that it no longer has the capture and does not release it from the new one.
  g_capture = h;
  if (old && old != h) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(h));
}
void AfxReleaseCapture() { AfxSetCapture(nullptr); }

SHORT GetKeyState(int vk) {
  const UINT held = vk == VK_SHIFT ? (g_modifiers & MK_SHIFT) : vk == VK_CONTROL ? (g_modifiers & MK_CONTROL) : 0;
  // As a SHORT, 0x8000 is -32768, which gives the negative result that means held down.
  return held ? static_cast<SHORT>(0x8000) : 0;
}

UINT AfxSetKeyModifiers(UINT modifiers) {
  UINT before = g_modifiers;
  g_modifiers = modifiers;
  return before;
}

void AfxSetWindowStyle(HWND h, DWORD style) {
  if (!h || h->style == style) return;
  // The exclusive or leaves just the bits that differ. Adding WS_DISABLED to a visible window
  // reports AFX_CHANGE_ENABLED alone.
  DWORD changed = h->style ^ style;
  h->style = style;
  UINT what = 0;
  if (changed & WS_DISABLED) what |= AFX_CHANGE_ENABLED;
  if (changed & WS_VISIBLE) what |= AFX_CHANGE_SHOWN;
  if (changed & ~(WS_DISABLED | WS_VISIBLE)) what |= AFX_CHANGE_STYLE;
  Tell(h, what);
  // A window disabled while it holds a press (a button held down by a key)
  // lets it go: it takes no input that could end it.
  if ((changed & WS_DISABLED) && (style & WS_DISABLED)) SendMessageW(h, WM_CANCELMODE);
}

void AfxSetWindowRect(HWND h, const CRect& rect) {
  if (!h) return;
  h->rect = rect;
  Tell(h, AFX_CHANGE_RECT);
}

void AfxSetButtonCheck(HWND h, int check) {
  if (!h) return;
  // Setting a whole radio group thus repaints only the buttons whose check really changes.
  if (h->check == check) return;
  h->check = check;
  h->invalid = true;
  Tell(h, AFX_CHANGE_CHECK | AFX_CHANGE_REPAINT);
}

void AfxSetButtonPushed(HWND h, bool pushed) {
  if (!h || h->pushed == pushed) return;
  h->pushed = pushed;
  h->invalid = true;
  Tell(h, AFX_CHANGE_PUSHED | AFX_CHANGE_REPAINT);
}

void AfxInvalidateWindow(HWND h) {
  if (!h) return;
  // Only marks the window; the painting waits for AfxPaintPending. The driver is told even if the
  // mark was already set.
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
  // Needs the end already clamped, since it copies it. With five characters of text, 0 and -1
  // select 0 to 5, while -1 and 9 leave an empty selection at 5. A start beyond the end is kept,
  // so 4 and 1 put the caret at 1.
  if (start < 0) start = end;
  if (start > n) start = n;
  if (h->selStart == start && h->selEnd == end) return;
  h->selStart = start;
  h->selEnd = end;
  Tell(h, AFX_CHANGE_SELECTION);
}
