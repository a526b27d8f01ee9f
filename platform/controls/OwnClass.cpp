// Windows of a class of their own, such as the host's cell list: they paint
// themselves and take the mouse and the keys as messages through their
// framework object. The system gives them only what every window has.
#include "platform/controls/ControlKind.h"

LRESULT AfxOwnClassProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(h, message, wParam, lParam);
}
