#include "platform/ScreenInput.h"

#include <algorithm>

namespace {
bool Accepts(HWND top) { return IsWindow(top) && !(top->style & WS_DISABLED); }

void Finish(HWND top) {
  if (IsWindow(top)) AfxPaintPending(top);
}

// A point of the top-level's client area in the client area of a window
// that it holds.
CPoint ToClient(HWND top, HWND h, CPoint point) {
  if (h == top) return point;
  CRect topClient = AfxClientRectOnScreen(top), client = AfxClientRectOnScreen(h);
  return CPoint(point.x + topClient.left - client.left, point.y + topClient.top - client.top);
}

// The window under a point of the top-level's client area and the point in
// that window's client coordinates.
HWND Under(HWND top, CPoint point, CPoint& local) {
  HWND target = AfxChildFromPoint(top, point);
  if (!target) {
    local = point;
    return top;
  }
  local = CPoint(point.x - target->rect.left - target->clientInset.left,
                 point.y - target->rect.top - target->clientInset.top);
  return target;
}

HWND FocusIn(HWND top) {
  HWND f = AfxGetFocusWindow();
  return f && AfxTopLevelOf(f) == top ? f : nullptr;
}

// Tab gives a field the focus with its text selected.
void FocusAndSelect(HWND h) {
  AfxSetFocusWindow(h);
  if (IsWindow(h) && (AfxDialogCodeOf(h) & DLGC_HASSETSEL)) SendMessageW(h, EM_SETSEL, 0, -1);
}

HWND DefaultButton(HWND top) {
  for (HWND c : top->children)
    if (AfxDialogCodeOf(c) & DLGC_DEFPUSHBUTTON) return c;
  return GetDlgItem(top, IDOK);
}

// The command of a button pressed from the keyboard: the button clicked
// when it is there and enabled, the command alone when the dialog has no
// such button, nothing when it is there but cannot be pressed.
void PressCommand(HWND top, HWND button, UINT id) {
  if (button) {
    if (AfxIsReachable(button)) SendMessageW(button, BM_CLICK);
    return;
  }
  SendMessageW(top, WM_COMMAND, MAKELONG(id, BN_CLICKED), 0);
}

// The modifiers held while one key is handled.
class CKeyModifiers {
public:
  explicit CKeyModifiers(UINT modifiers) : m_before(AfxSetKeyModifiers(modifiers)) {}
  ~CKeyModifiers() { AfxSetKeyModifiers(m_before); }
  CKeyModifiers(const CKeyModifiers&) = delete;
  CKeyModifiers& operator=(const CKeyModifiers&) = delete;

private:
  UINT m_before;
};
}  // namespace

HWND AfxNextTabStop(HWND dlg, HWND from, bool previous) {
  if (!dlg) return nullptr;
  std::vector<HWND> stops;
  for (HWND c : dlg->children)
    if ((c->style & WS_TABSTOP) && AfxIsReachable(c)) stops.push_back(c);
  if (stops.empty()) return nullptr;
  auto it = std::find(stops.begin(), stops.end(), from);
  if (it == stops.end()) {
    // From a control that is not a tab stop: the next one after it in
    // template order.
    auto& ch = dlg->children;
    auto at = std::find(ch.begin(), ch.end(), from);
    if (at == ch.end()) return previous ? stops.back() : stops.front();
    if (previous) {
      for (auto r = std::make_reverse_iterator(at); r != ch.rend(); ++r)
        if (std::find(stops.begin(), stops.end(), *r) != stops.end()) return *r;
      return stops.back();
    }
    for (auto f = at + 1; f != ch.end(); ++f)
      if (std::find(stops.begin(), stops.end(), *f) != stops.end()) return *f;
    return stops.front();
  }
  size_t n = stops.size(), i = static_cast<size_t>(it - stops.begin());
  return stops[previous ? (i + n - 1) % n : (i + 1) % n];
}

void AfxScreenMouseDown(HWND top, CPoint point, bool doubleClick) {
  if (!Accepts(top)) return;
  CPoint local;
  HWND target = Under(top, point, local);
  // What the press does is the window's own: a button takes the focus and
  // the mouse, an edit field the focus and the caret, any other window the
  // message (and the focus first, when it is a tab stop).
  SendMessageW(target, WM_MOUSEACTIVATE);
  if (IsWindow(target))
    SendMessageW(target, doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM_POINT(local));
  Finish(top);
}

void AfxScreenMouseUp(HWND top, CPoint point) {
  // The window that took the press has the mouse until it is let go.
  HWND captured = AfxGetCapture();
  if (!Accepts(top)) {
    AfxReleaseCapture();
    return;
  }
  if (captured) {
    SendMessageW(captured, WM_LBUTTONUP, 0, MAKELPARAM_POINT(ToClient(top, captured, point)));
    AfxReleaseCapture();
  } else {
    CPoint local;
    HWND target = Under(top, point, local);
    SendMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM_POINT(local));
  }
  Finish(top);
}

void AfxScreenMouseWheel(HWND top, CPoint point, int delta) {
  if (!Accepts(top)) return;
  CPoint local;
  HWND target = Under(top, point, local);
  SendMessageW(target, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(0, static_cast<SHORT>(delta)))),
               MAKELPARAM_POINT(point));
  Finish(top);
}

void AfxScreenKeyDown(HWND top, UINT vk, UINT modifiers) {
  if (!Accepts(top)) return;
  CKeyModifiers held(modifiers);
  HWND focus = FocusIn(top);
  // The dialog manager's keys: Tab, Enter and Esc. Every other key is the
  // focused control's (an edit field's caret, a radio group's arrows, a
  // button's Space, the cell list's moves).
  switch (vk) {
    case VK_TAB:
      if (HWND next = AfxNextTabStop(top, focus, (modifiers & MK_SHIFT) != 0)) FocusAndSelect(next);
      break;
    case VK_RETURN:
      if (AfxDialogCodeOf(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        SendMessageW(focus, BM_CLICK);
      } else {
        HWND def = DefaultButton(top);
        PressCommand(top, def, def ? def->nID : IDOK);
      }
      break;
    case VK_ESCAPE:
      PressCommand(top, GetDlgItem(top, IDCANCEL), IDCANCEL);
      break;
    default:
      if (focus) SendMessageW(focus, WM_KEYDOWN, vk, 0);
      break;
  }
  Finish(top);
}

void AfxScreenKeyUp(HWND top, UINT vk, UINT modifiers) {
  if (!Accepts(top)) return;
  CKeyModifiers held(modifiers);
  if (HWND focus = FocusIn(top)) SendMessageW(focus, WM_KEYUP, vk, 0);
  Finish(top);
}

void AfxScreenKeyboardLost(HWND top) {
  HWND focus = IsWindow(top) ? FocusIn(top) : nullptr;
  if (!focus) return;
  SendMessageW(focus, WM_CANCELMODE);
  Finish(top);
}

namespace {
// The focused control of the top-level window when it takes typing.
HWND TypingTarget(HWND top) {
  if (!Accepts(top)) return nullptr;
  HWND h = FocusIn(top);
  return h && AfxIsReachable(h) && (AfxDialogCodeOf(h) & DLGC_WANTCHARS) ? h : nullptr;
}
}  // namespace

void AfxScreenChar(HWND top, WCHAR ch) {
  // Control characters of the keyboard are keys, not text.
  if (ch < 0x20 || ch == 0x7F) return;
  HWND h = TypingTarget(top);
  if (!h) return;
  SendMessageW(h, WM_CHAR, ch);
  Finish(top);
}

void AfxScreenText(HWND top, const CString& text) {
  HWND h = TypingTarget(top);
  for (int i = 0; h && i < text.GetLength(); ++i) {
    SendMessageW(h, WM_CHAR, text[i]);
    // A handler of the change may move the focus or destroy the field.
    if (TypingTarget(top) != h) break;
  }
  if (h) Finish(top);
}

void AfxScreenClose(HWND top) {
  if (!Accepts(top)) return;
  SendMessageW(top, WM_CLOSE);
  Finish(top);
}

void AfxScreenScroll(HWND h, UINT code, int pos) {
  if (!IsWindow(h) || !Accepts(AfxTopLevelOf(h))) return;
  HWND top = AfxTopLevelOf(h);
  SendMessageW(h, WM_VSCROLL, static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(code, static_cast<SHORT>(pos)))), 0);
  Finish(top);
}
