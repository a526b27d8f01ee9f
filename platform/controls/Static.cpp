// Statics: texts, frames and pictures. They take neither the focus nor the
// mouse, unless SS_NOTIFY asks for the mouse.
#include "platform/controls/ControlKind.h"

bool AfxStaticShowsText(DWORD style) { return (style & SS_TYPEMASK) <= SS_RIGHT; }

DWORD AfxStaticAlignment(DWORD style) { return AfxStaticShowsText(style) ? (style & SS_TYPEMASK) : SS_LEFT; }

LRESULT AfxStaticProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // Without SS_NOTIFY a press goes through to what lies below (the
      // dialog reads a click on its preview frame that way).
      return (h->style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    default:
      return DefWindowProcW(h, message, wParam, lParam);
  }
}
