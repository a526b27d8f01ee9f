// Input from a real screen, as the system turns it into messages: the
// mouse with its capture, double clicks and wheel, the dialog manager's
// keyboard (Tab order, radio groups, Space, Enter for the default button,
// Esc for Cancel), typing and editing in edit fields, scroll bars and the
// close button of a window's frame. A screen driver calls these with what
// the person did; points are in the top-level window's client coordinates.
// Input to a disabled top-level window (the owner of a running modal
// dialog) is dropped, as the system drops it. Each call then runs the
// painting that the input made necessary.
#pragma once

#include "platform/WindowSystem.h"

// The left button pressed at a point. A button (not a group box) takes the
// focus and the mouse until the release; an edit field takes the focus; any
// other window gets WM_LBUTTONDOWN at the point in its own client area.
// A double click comes as a second press with doubleClick set, which reaches
// windows other than buttons as WM_LBUTTONDBLCLK.
void AfxScreenMouseDown(HWND hTop, CPoint point, bool doubleClick = false);
// The left button released: a button that took the press is clicked when
// the release is still over it; otherwise the window under the point gets
// WM_LBUTTONUP.
void AfxScreenMouseUp(HWND hTop, CPoint point);
// A turn of the wheel at a point (delta in WHEEL_DELTA steps, positive away
// from the person): WM_MOUSEWHEEL to the window under the point.
void AfxScreenMouseWheel(HWND hTop, CPoint point, int delta);
// A key pressed (VK_*), with MK_SHIFT and MK_CONTROL as modifiers.
void AfxScreenKeyDown(HWND hTop, UINT vk, UINT modifiers = 0);
// A character typed: goes into the focused edit field, replacing its
// selection, unless the field's limit is reached; one EN_CHANGE per change.
void AfxScreenChar(HWND hTop, WCHAR ch);
// The close button of the window's frame: WM_CLOSE, which a dialog takes
// as Cancel.
void AfxScreenClose(HWND hTop);
// A request of the window's vertical scroll bar (SB_*, with the position
// for SB_THUMBTRACK and SB_THUMBPOSITION).
void AfxScreenScroll(HWND hWnd, UINT code, int pos);

// The tab stop after (or, with previous, before) the window in template
// order, wrapping around; the first one for a null window; null when the
// dialog has none.
HWND AfxNextTabStop(HWND hDlg, HWND hFrom, bool previous);
