// The window system: the record of each window (its id, class, style, text,
// check state, rectangle, parent and children, scroll bar, and what was last
// painted into it), the keyboard focus, messages sent synchronously, and
// painting. The framework's CWnd (Window.h) sits on top of it.
//
// The window system owns the truth about every window. A screen driver
// attached to it (ScreenDriver.h) is told of each change and only mirrors
// it; without one the system behaves exactly the same, with nothing shown.
//
// Rectangles of child windows are kept in the parent's client coordinates;
// those of top-level windows in screen coordinates.
#pragma once

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/Drawing.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CWnd;
struct AFX_WNDCLASS;

// Window styles.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define DS_SETFONT 0x00000040u
#define DS_MODALFRAME 0x00000080u
// Buttons.
#define BS_PUSHBUTTON 0x0u
#define BS_DEFPUSHBUTTON 0x1u
#define BS_CHECKBOX 0x2u
#define BS_AUTOCHECKBOX 0x3u
#define BS_RADIOBUTTON 0x4u
#define BS_GROUPBOX 0x7u
#define BS_AUTORADIOBUTTON 0x9u
#define BS_TYPEMASK 0xFu
#define BST_UNCHECKED 0
#define BST_CHECKED 1
// Statics.
#define SS_LEFT 0x0u
#define SS_CENTER 0x1u
#define SS_RIGHT 0x2u
#define SS_BLACKFRAME 0x7u
#define SS_TYPEMASK 0x1Fu
#define SS_NOTIFY 0x100u
#define SS_CENTERIMAGE 0x200u
#define SS_SUNKEN 0x1000u
// Edit fields.
#define ES_LEFT 0x0u
#define ES_AUTOHSCROLL 0x80u

// Messages.
#define WM_CREATE 0x0001u
#define WM_DESTROY 0x0002u
#define WM_SETFOCUS 0x0007u
#define WM_KILLFOCUS 0x0008u
#define WM_SETTEXT 0x000Cu
#define WM_PAINT 0x000Fu
#define WM_CLOSE 0x0010u
#define WM_CANCELMODE 0x001Fu
#define WM_SHOWWINDOW 0x0018u
#define WM_MOUSEACTIVATE 0x0021u
#define WM_NCHITTEST 0x0084u
#define WM_GETDLGCODE 0x0087u
#define WM_KEYDOWN 0x0100u
#define WM_KEYUP 0x0101u
#define WM_CHAR 0x0102u
#define WM_INITDIALOG 0x0110u
#define WM_COMMAND 0x0111u
#define WM_VSCROLL 0x0115u
#define WM_LBUTTONDOWN 0x0201u
#define WM_LBUTTONUP 0x0202u
#define WM_LBUTTONDBLCLK 0x0203u
#define WM_MOUSEWHEEL 0x020Au
#define WM_CAPTURECHANGED 0x0215u
#define EM_GETSEL 0x00B0u
#define EM_SETSEL 0x00B1u
#define EM_LIMITTEXT 0x00C5u
#define BM_GETCHECK 0x00F0u
#define BM_SETCHECK 0x00F1u
#define BM_CLICK 0x00F5u
#define LB_SETTOPINDEX 0x0197u
#define LB_GETITEMRECT 0x0198u
#define LB_ERR (-1)
// What a control is to the dialog manager (WM_GETDLGCODE's answer).
#define DLGC_WANTARROWS 0x0001u
#define DLGC_HASSETSEL 0x0008u
#define DLGC_DEFPUSHBUTTON 0x0010u
#define DLGC_UNDEFPUSHBUTTON 0x0020u
#define DLGC_RADIOBUTTON 0x0040u
#define DLGC_WANTCHARS 0x0080u
#define DLGC_STATIC 0x0100u
#define DLGC_BUTTON 0x2000u
// Where a point lies in a window (WM_NCHITTEST's answer): in its client
// area, or in a window that lets the mouse through to what lies below.
#define HTTRANSPARENT (-1)
#define HTCLIENT 1
// WM_MOUSEACTIVATE's answer.
#define MA_ACTIVATE 1
// Notifications carried by WM_COMMAND (high word of wParam).
#define BN_CLICKED 0u
#define EN_CHANGE 0x0300u
// Mouse key flags, ShowWindow commands.
#define MK_LBUTTON 0x0001u
#define MK_SHIFT 0x0004u
#define MK_CONTROL 0x0008u
#define SW_HIDE 0
#define SW_SHOW 5
// One notch of a mouse wheel (WM_MOUSEWHEEL's high word of wParam).
#define WHEEL_DELTA 120
// Scroll bar requests (WM_VSCROLL's low word of wParam).
#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8

// The point of a mouse message: x in the low, y in the high 16 bits, signed.
inline LPARAM MAKELPARAM_POINT(CPoint p) { return (LPARAM)(DWORD)MAKELONG((SHORT)p.x, (SHORT)p.y); }
inline CPoint AfxPointFromLParam(LPARAM l) { return CPoint((SHORT)LOWORD(l), (SHORT)HIWORD(l)); }

// Virtual keys (WM_KEYDOWN's wParam) that the dialog manager and the
// controls handle.
#define VK_BACK 0x08u
#define VK_TAB 0x09u
#define VK_RETURN 0x0Du
#define VK_ESCAPE 0x1Bu
#define VK_SHIFT 0x10u
#define VK_CONTROL 0x11u
#define VK_SPACE 0x20u
#define VK_END 0x23u
#define VK_HOME 0x24u
#define VK_LEFT 0x25u
#define VK_UP 0x26u
#define VK_RIGHT 0x27u
#define VK_DOWN 0x28u
#define VK_DELETE 0x2Eu

// Class names of the system's controls.
#define WC_BUTTON u"Button"
#define WC_STATIC u"Static"
#define WC_EDIT u"Edit"
#define WC_DIALOG u"#32770"

// A window's vertical scroll bar: the range, the part that shows at once
// and the position (the first line shown).
struct AFX_SCROLLINFO {
  int nMin = 0;
  int nMax = 0;    // the size of everything there is to show
  int nPage = 0;   // the size that shows at once
  int nPos = 0;
  bool operator==(const AFX_SCROLLINFO&) const = default;
};

// The system's record of one window. Code outside the window layer reaches
// it through CWnd, or reads it in tests and screen drivers; every change
// goes through the functions below, which tell the screen driver.
struct HWND__ {
  UINT nID = 0;
  CString className;
  const AFX_WNDCLASS* wndClass = nullptr;   // its class's procedure (platform/controls)
  DWORD style = 0;
  CString text;
  CRect rect;                 // parent's client coordinates (screen for top level)
  CRect clientInset;          // non-client border: left, top, right, bottom widths
  HWND__* parent = nullptr;
  std::vector<HWND__*> children;   // in creation (tab and group) order
  CWnd* pWnd = nullptr;            // the framework object attached, if any
  std::unique_ptr<CWnd> temporary; // a plain CWnd handed out for unattached windows
  int textLimit = 0;               // edit fields: 0 means no limit
  int selStart = 0, selEnd = 0;    // edit fields: the selection; the caret is at selEnd
  int check = BST_UNCHECKED;
  bool pushed = false;             // buttons: held down by Space until it is let go
  bool invalid = false;            // needs painting
  AFX_SCROLLINFO vscroll;          // the vertical scroll bar, for windows with WS_VSCROLL
  CString fontFace;                // a dialog's font, from its template: face, points
  int fontPoints = 0;
  CSize baseUnits;                 // and its dialog base units
  std::vector<AFX_DRAWN> drawing;  // what was last painted into the window
  ~HWND__();
};
typedef HWND__* HWND;

// Creates a window; child windows are appended to their parent's children.
// The caller owns it until AfxDestroyWindow.
HWND AfxCreateWindow(LPCWSTR className, LPCWSTR text, DWORD style, const RECT& rect, HWND parent, UINT id);
// Destroys the window and its children (WM_DESTROY to each, children
// first) and detaches their framework objects.
void AfxDestroyWindow(HWND hWnd);
// TRUE while the window exists.
BOOL IsWindow(HWND hWnd);
// Delivers a message to the window's framework object, or to the system's
// own handling when none is attached; gives the handler's result.
LRESULT SendMessageW(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// The system's own handling of a message: the procedure of the window's
// class (what a control of that kind does, platform/controls).
LRESULT AfxDefWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// The handling every window shares, that each class's procedure falls back
// to: its text, painting, the mouse reaching its client area.
LRESULT DefWindowProcW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// The child with that id, or null.
HWND GetDlgItem(HWND hDlg, UINT id);
// The window at the top of the window's parent chain.
HWND AfxTopLevelOf(HWND hWnd);
// The child's rectangle in screen coordinates.
CRect AfxWindowRectOnScreen(HWND hWnd);
// The window's client area in screen coordinates.
CRect AfxClientRectOnScreen(HWND hWnd);
// The window with the keyboard focus, or null.
HWND AfxGetFocusWindow();
// Moves the focus (WM_KILLFOCUS to the one that had it, WM_SETFOCUS to the
// new one).
void AfxSetFocusWindow(HWND hWnd);
// Sends WM_PAINT to the window and to each of its descendants that needs
// painting, as the message loop does when it runs idle.
void AfxPaintPending(HWND hWnd);

// Changes of a window's state. Each tells the screen driver what changed.
void AfxSetWindowTextOnly(HWND hWnd, const CString& text);   // no notification to the parent
// An edit field's new text with the caret at its end and nothing selected,
// told as one change; no notification to the parent.
void AfxSetEditText(HWND hWnd, const CString& text);
// A window that becomes disabled gets WM_CANCELMODE.
void AfxSetWindowStyle(HWND hWnd, DWORD style);
void AfxSetWindowRect(HWND hWnd, const CRect& rect);
void AfxSetButtonCheck(HWND hWnd, int check);
// A button shown held down (pressed by Space, not yet let go) or not.
void AfxSetButtonPushed(HWND hWnd, bool pushed);
// Marks the window as needing painting.
void AfxInvalidateWindow(HWND hWnd);
// Says that what the window shows (HWND__::drawing) has changed.
void AfxWindowDrawn(HWND hWnd);
void AfxSetScrollInfo(HWND hWnd, const AFX_SCROLLINFO& info);
// A dialog's font (the template's face and size) and the base units that
// its dialog units were converted with.
void AfxSetWindowFont(HWND hWnd, const CString& face, int points, CSize baseUnits);
// An edit field's selection, clamped to its text; the caret goes to end.
void AfxSetEditSelection(HWND hWnd, int start, int end);

// TRUE when the window and all its parents are visible and it is enabled.
bool AfxIsReachable(HWND hWnd);
// The topmost child at a point of the parent's client area that takes the
// mouse there (one that answers WM_NCHITTEST with HTTRANSPARENT, as statics
// without SS_NOTIFY and group boxes do, lets it through to what lies
// below), or null when the point reaches the parent itself.
HWND AfxChildFromPoint(HWND hParent, CPoint point);
// The answer of WM_GETDLGCODE (DLGC_*); 0 for null.
UINT AfxDialogCodeOf(HWND hWnd);

// The window that takes the mouse until the button is let go (a pressed
// button), or null; it goes with its window. The window that loses it to
// another, or to a release, gets WM_CAPTURECHANGED (lParam: the window
// that has it now, or null), so that a press it holds ends there.
HWND AfxGetCapture();
void AfxSetCapture(HWND hWnd);
void AfxReleaseCapture();

// The state of a modifier key (VK_SHIFT, VK_CONTROL) while the key the
// person pressed is handled: negative when it is held down.
SHORT GetKeyState(int nVirtKey);
// The modifiers (MK_SHIFT, MK_CONTROL) the person holds from now on, as the
// input of a screen reports them; gives the ones held before.
UINT AfxSetKeyModifiers(UINT modifiers);
