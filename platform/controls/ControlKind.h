// The kinds of windows the system knows, each with one home: a window
// procedure that is the whole behaviour of its kind (the messages it takes,
// what each of its styles does, its keys and its part of the mouse), in a
// file of this folder. The window layer asks a window's class for its
// procedure once, when the window is made; the dialog manager and the
// person's input (ScreenInput.h) only send messages and read the answers of
// WM_GETDLGCODE and WM_NCHITTEST, so no other file tells kinds apart.
//
// A screen driver mirrors each kind in a way of its own (the GTK driver:
// one file per kind in platform/gtk, beside its table there).
//
// To add a kind: its procedure in a file here, a row in the class table
// (ControlKinds.cpp) and, for a kind of its own on the screen, a value of
// AFX_KIND and its mirror in the driver's table.
#pragma once

#include "platform/WindowSystem.h"

// What a window is, as a screen driver shows it.
enum AFX_KIND : int {
  AFX_KIND_WINDOW,       // a window of a class of its own (the host's cell list): it paints itself
  AFX_KIND_DIALOG,       // a dialog's frame
  AFX_KIND_PUSHBUTTON,   // push buttons, the default one too
  AFX_KIND_CHECKBOX,
  AFX_KIND_RADIOBUTTON,
  AFX_KIND_GROUPBOX,
  AFX_KIND_EDIT,
  AFX_KIND_STATIC,
};

typedef LRESULT (*AFX_WNDPROC)(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// One class of windows: its name, its procedure and the kind that each of
// its styles makes.
struct AFX_WNDCLASS {
  LPCWSTR name;                 // null: every class the system does not know
  AFX_WNDPROC proc;
  AFX_KIND (*KindOf)(DWORD style);
};

// The class of that name (ignoring case); a name the system does not know
// gives the class of windows of their own.
const AFX_WNDCLASS& AfxFindWindowClass(const CString& className);
// The kind of a window as it is now (a style change can change it); the
// kind of windows of their own for null.
AFX_KIND AfxKindOf(HWND hWnd);

// The procedures, one per file. Each handles the messages of its kind and
// gives the rest to DefWindowProcW.
LRESULT AfxButtonProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT AfxEditProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT AfxStaticProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT AfxDialogFrameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT AfxOwnClassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// What each class's styles make (the class table's KindOf).
AFX_KIND AfxButtonKind(DWORD style);

// Statics: TRUE for the styles that show the window's text (left, centred
// and right text); the others are frames and pictures that show what was
// painted into them.
bool AfxStaticShowsText(DWORD style);
// SS_LEFT, SS_CENTER or SS_RIGHT: where a text static puts its text.
DWORD AfxStaticAlignment(DWORD style);
