// What the system does with a person's input to a dialog: the mouse and
// the keyboard as they reach the controls. A person without a screen (a
// script) works dialogs through these; each gives FALSE when the input
// cannot reach its target (no such control, hidden, disabled), and runs the
// painting that the input made necessary.
#pragma once

#include "platform/Geometry.h"
#include "platform/Window.h"

// A click on the control: a button is pressed (an automatic radio button
// checks itself and clears the rest of its group), another control gets the
// mouse at its centre.
BOOL AfxUserClickControl(HWND hDlg, UINT nID);
// Focus in the edit field, its text selected and typed over one character
// at a time; each character that the field takes notifies EN_CHANGE, and
// characters beyond the field's limit are refused.
BOOL AfxUserType(HWND hDlg, UINT nID, const CString& text);
// A click at a point of the dialog's client area: the topmost enabled
// control there that takes mouse input gets it, otherwise the dialog.
BOOL AfxUserClickAt(HWND hDlg, CPoint point);
// A click on a cell of a cell list, scrolled into view first.
BOOL AfxUserSelectCell(HWND hDlg, UINT nID, int index);
