#pragma once
// The controls of the small dialog that the window tests run, headless and
// through a screen: two radio groups (A, B, C and X), a push button, two
// edit fields between a frame, and OK and Cancel. The tests refer to them by
// these ids and by their order, which is the dialog's tab order.
#include "platform/DialogTemplate.h"
#include "platform/WindowSystem.h"

inline const AFX_DIALOG_ITEM kTestDialogItems[] = {
    {100, WC_BUTTON, u"A", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, 4, 4, 40, 10},
    {101, WC_BUTTON, u"B", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 4, 16, 40, 10},
    {102, WC_BUTTON, u"Push", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 50, 4, 40, 14},
    {103, WC_BUTTON, u"C", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 4, 28, 40, 10},
    {104, WC_BUTTON, u"X", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, 4, 40, 40, 10},
    {105, WC_EDIT, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 50, 40, 60, 12},
    {106, WC_STATIC, u"", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, 4, 60, 46, 42},
    {107, WC_EDIT, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 50, 60, 60, 12},
    {IDOK, WC_BUTTON, u"OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 120, 4, 35, 15},
    {IDCANCEL, WC_BUTTON, u"Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 120, 24, 35, 15},
};
