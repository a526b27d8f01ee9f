// Edit fields: one line of text with a selection and a caret, a limit of
// characters, and the keys that edit it. Every change of the text,
// the program's and the person's, tells the parent EN_CHANGE once.
#include <algorithm>

#include "platform/controls/ControlKind.h"

namespace {
void NotifyChange(HWND h) {
  if (h->parent) SendMessageW(h->parent, WM_COMMAND, MAKELONG(h->nID, EN_CHANGE), reinterpret_cast<LPARAM>(h));
}

// The text changed by the person: the new text with the caret after what
// was typed, then the one notification of the change.
void Changed(HWND h, const CString& text, int caret) {
  AfxSetEditText(h, text);
  AfxSetEditSelection(h, caret, caret);
  AfxInvalidateWindow(h);
  NotifyChange(h);
}

// Keys that move the caret or delete; the others do nothing here.
void Key(HWND h, UINT vk) {
  const CString& t = h->text;
  int n = t.GetLength();
  int start = std::min(h->selStart, h->selEnd), end = std::max(h->selStart, h->selEnd);
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  auto moveTo = [&](int caret) {
    caret = std::clamp(caret, 0, n);
    AfxSetEditSelection(h, shift ? h->selStart : caret, caret);
  };
  switch (vk) {
    case VK_LEFT: moveTo(!shift && start != end ? start : h->selEnd - 1); return;
    case VK_RIGHT: moveTo(!shift && start != end ? end : h->selEnd + 1); return;
    case VK_HOME: moveTo(0); return;
    case VK_END: moveTo(n); return;
    case VK_BACK:
    case VK_DELETE: {
      if (start == end) {
        if (vk == VK_BACK && start > 0) --start;
        else if (vk == VK_DELETE && end < n) ++end;
        else return;   // nothing to delete: no change, no notification
      }
      Changed(h, t.Left(start) + t.Mid(end), start);
      return;
    }
    case 'A':
      if (GetKeyState(VK_CONTROL) < 0) AfxSetEditSelection(h, 0, -1);
      return;
    default: return;
  }
}

// A character typed replaces the selection, unless the field's limit is
// reached (the limit counts what would stay). The keyboard's control
// characters never come here (ScreenInput.h); text given whole may hold
// them, and the field keeps them as given.
void Char(HWND h, WCHAR ch) {
  int start = std::min(h->selStart, h->selEnd), end = std::max(h->selStart, h->selEnd);
  CString text = h->text.Left(start) + ch + h->text.Mid(end);
  if (h->textLimit > 0 && text.GetLength() > h->textLimit) return;
  Changed(h, text, start + 1);
}
}  // namespace

LRESULT AfxEditProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT:
      // A new text puts the caret at its end with nothing selected, and an
      // edit field reports every change of its text, also the program's.
      AfxSetEditText(h, CString(reinterpret_cast<LPCWSTR>(lParam)));
      AfxInvalidateWindow(h);
      NotifyChange(h);
      return TRUE;
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;   // the press itself takes the focus
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A press puts the caret at the end of the text.
      if (AfxGetFocusWindow() != h) AfxSetFocusWindow(h);
      if (IsWindow(h)) AfxSetEditSelection(h, -1, -1);
      return 0;
    case WM_KEYDOWN:
      Key(h, static_cast<UINT>(wParam));
      return 0;
    case WM_CHAR:
      Char(h, static_cast<WCHAR>(wParam));
      return 0;
    case EM_LIMITTEXT:
      h->textLimit = static_cast<int>(wParam);
      return 0;
    case EM_GETSEL:
      return MAKELONG(h->selStart, h->selEnd);
    case EM_SETSEL:
      AfxSetEditSelection(h, static_cast<int>(static_cast<LONG_PTR>(wParam)), static_cast<int>(lParam));
      return 0;
    default:
      return DefWindowProcW(h, message, wParam, lParam);
  }
}
