// Buttons: one procedure for every style of the class, with a table that
// says what each style is and does when it is clicked. A press takes the
// focus and the mouse; the click comes when the button is let go over it,
// when Space is let go, or from BM_CLICK.
#include <algorithm>
#include <vector>

#include "platform/controls/ControlKind.h"

namespace {
void Notify(HWND h, UINT code) {
  if (h->parent) SendMessageW(h->parent, WM_COMMAND, MAKELONG(h->nID, code), reinterpret_cast<LPARAM>(h));
}

// The radio buttons of the group that holds the window, in creation order:
// from the control that starts the group to the next one that does.
std::vector<HWND> RadioGroupOf(HWND h) {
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
    if (AfxDialogCodeOf(sib[j]) & DLGC_RADIOBUTTON) group.push_back(sib[j]);
  }
  return group;
}

// What an automatic style does with its check when it is clicked.
void CheckInGroup(HWND h) {
  for (HWND r : RadioGroupOf(h)) SendMessageW(r, BM_SETCHECK, r == h ? BST_CHECKED : BST_UNCHECKED);
}
void Toggle(HWND h) { SendMessageW(h, BM_SETCHECK, h->check ? BST_UNCHECKED : BST_CHECKED); }

struct ButtonStyle {
  DWORD type;             // BS_TYPEMASK bits
  AFX_KIND kind;
  UINT dialogCode;        // WM_GETDLGCODE
  void (*Clicked)(HWND);  // before the parent is told; null: the check stays as it is
  bool arrowChecks;       // an arrow key that reaches it in its group clicks it
};

const ButtonStyle kStyles[] = {
    {BS_PUSHBUTTON, AFX_KIND_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, nullptr, false},
    {BS_DEFPUSHBUTTON, AFX_KIND_PUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON, nullptr, false},
    {BS_CHECKBOX, AFX_KIND_CHECKBOX, DLGC_BUTTON, nullptr, false},
    {BS_AUTOCHECKBOX, AFX_KIND_CHECKBOX, DLGC_BUTTON, Toggle, false},
    {BS_RADIOBUTTON, AFX_KIND_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON, nullptr, false},
    {BS_AUTORADIOBUTTON, AFX_KIND_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON, CheckInGroup, true},
    {BS_GROUPBOX, AFX_KIND_GROUPBOX, DLGC_STATIC, nullptr, false},
};
// The styles the system has no drawing of its own for are shown and
// pressed as push buttons that Enter does not press.
const ButtonStyle kOtherStyle = {0, AFX_KIND_PUSHBUTTON, DLGC_BUTTON, nullptr, false};

const ButtonStyle& StyleOf(DWORD style) {
  for (const ButtonStyle& s : kStyles)
    if (s.type == (style & BS_TYPEMASK)) return s;
  return kOtherStyle;
}

// Arrow keys move through the radio buttons of the focused one's group,
// wrapping around, clicking the one they reach when its style says so.
void MoveInGroup(HWND focus, bool forward) {
  std::vector<HWND> group = RadioGroupOf(focus);
  auto it = std::find(group.begin(), group.end(), focus);
  if (it == group.end()) return;
  size_t n = group.size(), i = static_cast<size_t>(it - group.begin());
  for (size_t step = 1; step < n; ++step) {
    HWND r = group[(forward ? i + step : i + n - step) % n];
    if (!AfxIsReachable(r)) continue;
    AfxSetFocusWindow(r);
    if (IsWindow(r) && StyleOf(r->style).arrowChecks) SendMessageW(r, BM_CLICK);
    return;
  }
}

// Let go at a point of the button's client area: TRUE when the button is
// still what the mouse reaches there.
bool ReleasedOver(HWND h, CPoint local) {
  if (!h->parent) return false;
  CPoint inParent(local.x + h->rect.left + h->clientInset.left, local.y + h->rect.top + h->clientInset.top);
  return AfxChildFromPoint(h->parent, inParent) == h && AfxIsReachable(h);
}

// Space holds the button down and takes the mouse, as a press of the
// mouse does; a held key repeats its key-down, which changes nothing.
void PushByKey(HWND h, const ButtonStyle& style) {
  if (h->pushed || style.kind == AFX_KIND_GROUPBOX || (h->style & WS_DISABLED)) return;
  AfxSetButtonPushed(h, true);
  AfxSetCapture(h);
}

// A press held by Space ends without a click when the button loses the
// focus or the mouse, or its window the screen's keyboard (the key's
// release will not reach it), or when it is disabled.
void CancelPush(HWND h) {
  if (!h->pushed) return;
  AfxSetButtonPushed(h, false);
  if (AfxGetCapture() == h) AfxReleaseCapture();
}

// Space let go: the button held by it is clicked; one that Space did not
// hold down (the key pressed elsewhere, or its press cancelled) is not.
void ReleaseKey(HWND h) {
  if (!h->pushed) return;
  AfxSetButtonPushed(h, false);
  if (AfxGetCapture() == h) AfxReleaseCapture();
  if (IsWindow(h)) SendMessageW(h, BM_CLICK);
}
}  // namespace

AFX_KIND AfxButtonKind(DWORD style) { return StyleOf(style).kind; }

LRESULT AfxButtonProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  const ButtonStyle& style = StyleOf(h->style);
  switch (message) {
    case WM_GETDLGCODE:
      return style.dialogCode;
    case WM_NCHITTEST:
      // A group box is a frame around other controls: the mouse goes to them.
      return style.kind == AFX_KIND_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;   // the press itself takes the focus
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A button's double click is its second press.
      AfxSetFocusWindow(h);
      if (IsWindow(h)) AfxSetCapture(h);
      return 0;
    case WM_LBUTTONUP:
      // Let go elsewhere, the press is let go without a click.
      if (AfxGetCapture() != h) return 0;
      AfxReleaseCapture();
      if (ReleasedOver(h, AfxPointFromLParam(lParam))) SendMessageW(h, BM_CLICK);
      return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_SPACE:
          PushByKey(h, style);
          return 0;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
          if (style.kind == AFX_KIND_RADIOBUTTON) MoveInGroup(h, wParam == VK_RIGHT || wParam == VK_DOWN);
          return 0;
        default:
          return 0;
      }
    case WM_KEYUP:
      if (wParam == VK_SPACE) ReleaseKey(h);
      return 0;
    case WM_KILLFOCUS:
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      CancelPush(h);
      return 0;
    case BM_GETCHECK:
      return h->check;
    case BM_SETCHECK:
      AfxSetButtonCheck(h, static_cast<int>(wParam));
      return 0;
    case BM_CLICK:
      if ((h->style & WS_DISABLED) || style.kind == AFX_KIND_GROUPBOX) return 0;
      if (style.Clicked) style.Clicked(h);
      Notify(h, BN_CLICKED);
      return 0;
    default:
      return DefWindowProcW(h, message, wParam, lParam);
  }
}
