// What a person without a screen (a script) does to a dialog, given as the
// mouse and keys of a screen (ScreenInput.h) at the place of the control,
// so that it reaches the controls exactly as a person's at a screen does.
// Each gives FALSE when the input cannot reach its target (no such
// control, hidden, disabled), and runs the painting that the input made
// necessary.
#pragma once

#include "platform/Geometry.h"
#include "platform/Window.h"

// A press and release at the control's centre: a button takes the focus
// and is clicked (an automatic radio button checks itself and clears the
// rest of its group), an edit field takes the focus, a control that lets
// the mouse through passes it to what lies below.
BOOL AfxUserClickControl(HWND hDlg, UINT nID);
// A click into the edit field, Ctrl+A, Delete when it holds a text, then
// the text typed one character at a time; each change notifies EN_CHANGE,
// and characters beyond the field's limit are refused. FALSE also for a
// control that takes no typing.
BOOL AfxUserType(HWND hDlg, UINT nID, const CString& text);
// A click at a point of the dialog's client area: the topmost enabled
// control there that takes mouse input gets it, otherwise the dialog.
BOOL AfxUserClickAt(HWND hDlg, CPoint point);
// A click on a cell of a cell list, scrolled into view first.
BOOL AfxUserSelectCell(HWND hDlg, UINT nID, int index);
