// The class table: each class the system knows with its procedure, and the
// class of every window of a class of its own.
#include "platform/controls/ControlKind.h"

namespace {
AFX_KIND Edit(DWORD) { return AFX_KIND_EDIT; }
AFX_KIND Static(DWORD) { return AFX_KIND_STATIC; }
AFX_KIND DialogFrame(DWORD) { return AFX_KIND_DIALOG; }
AFX_KIND OwnClass(DWORD) { return AFX_KIND_WINDOW; }

const AFX_WNDCLASS kClasses[] = {
    {WC_BUTTON, AfxButtonProc, AfxButtonKind},
    {WC_EDIT, AfxEditProc, Edit},
    {WC_STATIC, AfxStaticProc, Static},
    {WC_DIALOG, AfxDialogFrameProc, DialogFrame},
};
const AFX_WNDCLASS kOwnClass = {nullptr, AfxOwnClassProc, OwnClass};
}  // namespace

const AFX_WNDCLASS& AfxFindWindowClass(const CString& className) {
  for (const AFX_WNDCLASS& c : kClasses)
    if (className.CompareNoCase(c.name) == 0) return c;
  return kOwnClass;
}

AFX_KIND AfxKindOf(HWND h) {
  if (!h || !h->wndClass) return AFX_KIND_WINDOW;
  return h->wndClass->KindOf(h->style);
}
