// Input from a real screen, as the system turns it into messages: the
// mouse with its capture, double clicks and wheel, the dialog manager's
// keyboard (Tab order, Enter for the default button, Esc for Cancel; every
// other key goes to the focused control, whose kind decides what it does:
// platform/controls), typing, scroll bars and the close button of a
// window's frame. A screen driver calls these with what the person did, and
// a script gives its clicks and typing through them too (UserInput.h);
// points are in the top-level window's client coordinates.
// Input to a disabled top-level window (the owner of a running modal
// dialog) is dropped, as the system drops it. Each call then runs the
// painting that the input made necessary.
#pragma once

#include "platform/WindowSystem.h"

// The left button pressed at a point: the window under it gets
// WM_MOUSEACTIVATE (a tab stop of a class of its own takes the focus
// there), then WM_LBUTTONDOWN at the point in its own client area, which a
// button takes as the focus and the mouse until the release, and an edit
// field as the focus. A double click comes as a second press with
// doubleClick set, as WM_LBUTTONDBLCLK (a button's second press).
void AfxScreenMouseDown(HWND hTop, CPoint point, bool doubleClick = false);
// The left button released: WM_LBUTTONUP to the window that took the
// mouse with the press (a button is clicked when the release is still over
// it), otherwise to the window under the point.
void AfxScreenMouseUp(HWND hTop, CPoint point);
// A turn of the wheel at a point (delta in WHEEL_DELTA steps, positive away
// from the person): WM_MOUSEWHEEL to the window under the point.
void AfxScreenMouseWheel(HWND hTop, CPoint point, int delta);
// A key pressed (VK_*), with MK_SHIFT and MK_CONTROL as modifiers. A key
// held down repeats as further key-downs with no key-up between them, as a
// screen's autorepeat sends them.
void AfxScreenKeyDown(HWND hTop, UINT vk, UINT modifiers = 0);
// A key let go: WM_KEYUP to the focused control, Tab, Enter and Esc too
// (the dialog manager acts on their key-down alone). A button held down by
// Space is clicked now.
void AfxScreenKeyUp(HWND hTop, UINT vk, UINT modifiers = 0);
// The screen gave the keyboard to a window that is not this one (another
// program's, or none): WM_CANCELMODE to the focused control, so that a
// button held down by Space is let go without a click, since the key's
// release will not come here. The mouse keeps its press.
void AfxScreenKeyboardLost(HWND hTop);
// A character typed: goes into the focused edit field, replacing its
// selection, unless the field's limit is reached; one EN_CHANGE per change.
// The keyboard's control characters (Tab, Enter) are keys, not text.
void AfxScreenChar(HWND hTop, WCHAR ch);
// Text given whole to the focused edit field (what a person without a
// keyboard enters, such as the command line's names): each character goes
// in as if typed, control characters too, with one EN_CHANGE per character
// the field takes; it stops when the field loses the focus.
void AfxScreenText(HWND hTop, const CString& text);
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
