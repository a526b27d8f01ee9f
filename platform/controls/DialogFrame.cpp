// A dialog's own window: the frame that holds its controls.
#include "platform/controls/ControlKind.h"

LRESULT AfxDialogFrameProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // The close button of a dialog's frame is its Cancel.
      SendMessageW(h, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(h, IDCANCEL)));
      return 0;
    default:
      return DefWindowProcW(h, message, wParam, lParam);
  }
}
