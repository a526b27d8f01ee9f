#include "platform/ScreenInput.h"

#include <algorithm>

namespace {
// The button that took the last press and waits for its release.
HWND g_pressed = nullptr;

bool Accepts(HWND top) { return IsWindow(top) && !(top->style & WS_DISABLED); }

bool IsGroupBox(HWND h) { return AfxIsButton(h) && (h->style & BS_TYPEMASK) == BS_GROUPBOX; }

void Finish(HWND top) {
  if (IsWindow(top)) AfxPaintPending(top);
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

void FocusAndSelect(HWND h) {
  AfxSetFocusWindow(h);
  if (IsWindow(h) && AfxIsEdit(h)) AfxSetEditSelection(h, 0, -1);
}

// The edit field's text changed by the person: the new text with the caret
// after what was typed, then the one notification of the change.
void EditChanged(HWND h, const CString& text, int caret) {
  AfxSetWindowTextOnly(h, text);
  AfxSetEditSelection(h, caret, caret);
  AfxInvalidateWindow(h);
  if (h->parent) SendMessageW(h->parent, WM_COMMAND, MAKELONG(h->nID, EN_CHANGE), reinterpret_cast<LPARAM>(h));
}

// Keys that move the caret or delete in an edit field; FALSE for others.
bool EditKey(HWND h, UINT vk, UINT modifiers) {
  const CString& t = h->text;
  int n = t.GetLength();
  int start = std::min(h->selStart, h->selEnd), end = std::max(h->selStart, h->selEnd);
  const bool shift = (modifiers & MK_SHIFT) != 0;
  auto moveTo = [&](int caret) {
    caret = std::clamp(caret, 0, n);
    AfxSetEditSelection(h, shift ? h->selStart : caret, caret);
  };
  switch (vk) {
    case VK_LEFT: moveTo(!shift && start != end ? start : h->selEnd - 1); return true;
    case VK_RIGHT: moveTo(!shift && start != end ? end : h->selEnd + 1); return true;
    case VK_HOME: moveTo(0); return true;
    case VK_END: moveTo(n); return true;
    case VK_BACK:
    case VK_DELETE: {
      if (start == end) {
        if (vk == VK_BACK && start > 0) --start;
        else if (vk == VK_DELETE && end < n) ++end;
        else return true;   // nothing to delete: no change, no notification
      }
      EditChanged(h, t.Left(start) + t.Mid(end), start);
      return true;
    }
    case 'A':
      if (!(modifiers & MK_CONTROL)) return false;
      AfxSetEditSelection(h, 0, -1);
      return true;
    default: return false;
  }
}

HWND DefaultButton(HWND top) {
  for (HWND c : top->children)
    if (AfxIsButton(c) && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return c;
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

// Arrow keys move through the radio buttons of the focused one's group,
// checking the one they reach when it checks itself.
void MoveInRadioGroup(HWND focus, bool forward) {
  std::vector<HWND> group = AfxRadioGroupOf(focus);
  auto it = std::find(group.begin(), group.end(), focus);
  if (it == group.end()) return;
  size_t n = group.size(), i = static_cast<size_t>(it - group.begin());
  for (size_t step = 1; step < n; ++step) {
    HWND r = group[(forward ? i + step : i + n - step) % n];
    if (!AfxIsReachable(r)) continue;
    AfxSetFocusWindow(r);
    if (IsWindow(r) && (r->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) SendMessageW(r, BM_CLICK);
    return;
  }
}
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
  if (AfxIsButton(target) && !IsGroupBox(target)) {
    // A button's double click is its second press.
    AfxSetFocusWindow(target);
    g_pressed = target;
  } else if (AfxIsEdit(target)) {
    if (FocusIn(top) != target) AfxSetFocusWindow(target);
    if (IsWindow(target)) AfxSetEditSelection(target, -1, -1);
  } else {
    if (target != top && (target->style & WS_TABSTOP)) AfxSetFocusWindow(target);
    if (IsWindow(target))
      SendMessageW(target, doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM_POINT(local));
  }
  Finish(top);
}

void AfxScreenMouseUp(HWND top, CPoint point) {
  HWND pressed = g_pressed;
  g_pressed = nullptr;
  if (!Accepts(top)) return;
  CPoint local;
  HWND target = Under(top, point, local);
  if (pressed) {
    // Released elsewhere: the press is let go without a click.
    if (IsWindow(pressed) && pressed == target && AfxIsReachable(pressed)) SendMessageW(pressed, BM_CLICK);
  } else if (!AfxIsButton(target) && !AfxIsEdit(target)) {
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
  HWND focus = FocusIn(top);
  if (focus && AfxIsEdit(focus) && EditKey(focus, vk, modifiers)) {
    Finish(top);
    return;
  }
  switch (vk) {
    case VK_TAB:
      if (HWND next = AfxNextTabStop(top, focus, (modifiers & MK_SHIFT) != 0)) FocusAndSelect(next);
      break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (focus && AfxIsRadio(focus)) MoveInRadioGroup(focus, vk == VK_RIGHT || vk == VK_DOWN);
      else if (focus) SendMessageW(focus, WM_KEYDOWN, vk, 0);
      break;
    case VK_SPACE:
      if (focus && AfxIsButton(focus) && !IsGroupBox(focus)) SendMessageW(focus, BM_CLICK);
      break;
    case VK_RETURN:
      if (focus && AfxIsPushButton(focus)) {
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

void AfxScreenChar(HWND top, WCHAR ch) {
  if (!Accepts(top)) return;
  HWND h = FocusIn(top);
  // Control characters are keys, not text.
  if (!h || !AfxIsEdit(h) || ch < 0x20 || ch == 0x7F || !AfxIsReachable(h)) return;
  int start = std::min(h->selStart, h->selEnd), end = std::max(h->selStart, h->selEnd);
  CString text = h->text.Left(start) + ch + h->text.Mid(end);
  // A full field refuses the character (the limit counts what would stay).
  if (h->textLimit > 0 && text.GetLength() > h->textLimit) return;
  EditChanged(h, text, start + 1);
  Finish(top);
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
