// Windows without a screen: the system's record of each window (its id,
// class, style, text, check state, rectangle, parent and children, and what
// was last painted into it), the framework's CWnd that a window is attached
// to, and messages sent synchronously through message maps that chain to the
// base class's map.
//
// Rectangles of child windows are kept in the parent's client coordinates;
// those of top-level windows in screen coordinates.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/Drawing.h"
#include "platform/Object.h"

class CWnd;
class CDataExchange;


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
#define WM_SETTEXT 0x000Cu
#define WM_PAINT 0x000Fu
#define WM_SHOWWINDOW 0x0018u
#define WM_INITDIALOG 0x0110u
#define WM_COMMAND 0x0111u
#define WM_VSCROLL 0x0115u
#define WM_LBUTTONDOWN 0x0201u
#define WM_LBUTTONUP 0x0202u
#define EM_LIMITTEXT 0x00C5u
#define BM_GETCHECK 0x00F0u
#define BM_SETCHECK 0x00F1u
#define BM_CLICK 0x00F5u
#define LB_SETTOPINDEX 0x0197u
#define LB_GETITEMRECT 0x0198u
#define LB_ERR (-1)
// Notifications carried by WM_COMMAND (high word of wParam).
#define BN_CLICKED 0u
#define EN_CHANGE 0x0300u
// Mouse key flags, ShowWindow commands.
#define MK_LBUTTON 0x0001u
#define SW_HIDE 0
#define SW_SHOW 5

// Class names of the system's controls.
#define WC_BUTTON u"Button"
#define WC_STATIC u"Static"
#define WC_EDIT u"Edit"
#define WC_DIALOG u"#32770"

// The system's record of one window. Code outside the window layer reaches
// it through CWnd, or reads it in tests.
struct HWND__ {
  UINT nID = 0;
  CString className;
  DWORD style = 0;
  CString text;
  CRect rect;                 // parent's client coordinates (screen for top level)
  CRect clientInset;          // non-client border: left, top, right, bottom widths
  HWND__* parent = nullptr;
  std::vector<HWND__*> children;   // in creation (tab and group) order
  CWnd* pWnd = nullptr;            // the framework object attached, if any
  std::unique_ptr<CWnd> temporary; // a plain CWnd handed out for unattached windows
  int textLimit = 0;               // edit fields: 0 means no limit
  int check = BST_UNCHECKED;
  bool invalid = false;            // needs painting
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
// Delivers a message to the window's framework object, or to the system's
// own handling when none is attached; gives the handler's result.
LRESULT SendMessageW(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// The system's own handling of a message (what a control of that class does).
LRESULT AfxDefWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// The child with that id, or null.
HWND GetDlgItem(HWND hDlg, UINT id);
// The child's rectangle in screen coordinates.
CRect AfxWindowRectOnScreen(HWND hWnd);
// The window's client area in screen coordinates.
CRect AfxClientRectOnScreen(HWND hWnd);
// The window with the keyboard focus, or null.
HWND AfxGetFocusWindow();
void AfxSetFocusWindow(HWND hWnd);
// Sends WM_PAINT to the window and to each of its descendants that needs
// painting, as the message loop does when it runs idle.
void AfxPaintPending(HWND hWnd);

// Message maps: each class's entries, then its base class's map.
typedef void (CWnd::*AFX_PMSG)();
typedef POINT* LPPOINT;
// Handlers of other signatures are kept as AFX_PMSG and turned back into
// their own type, by their entry's signature, when the message comes.
template <class F>
AFX_PMSG AfxMsgCast(F f) {
  static_assert(sizeof(F) == sizeof(AFX_PMSG), "member function pointers of one size");
  AFX_PMSG p;
  std::memcpy(&p, &f, sizeof p);
  return p;
}
template <class F>
F AfxMsgUncast(AFX_PMSG p) {
  F f;
  std::memcpy(&f, &p, sizeof f);
  return f;
}
enum AfxSig { AfxSig_end = 0, AfxSig_vv, AfxSig_bv, AfxSig_vwp };
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;     // notification code for WM_COMMAND
  UINT nID;       // first and last control id for WM_COMMAND
  UINT nLastID;
  int nSig;
  AFX_PMSG pfn;
};
struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                  \
protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                  \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                             \
    using ThisClass [[maybe_unused]] = theClass;                                \
    typedef baseClass TheBaseClass;                                             \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                          \
  {0, 0, 0, 0, AfxSig_end, nullptr}};                                              \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, _messageEntries}; \
  return &messageMap;                                                              \
  }

#define VOK_MSG_VV(fn) AfxMsgCast(static_cast<void (CWnd::*)()>(&ThisClass::fn))
#define ON_CONTROL(code, id, fn) {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), AfxSig_vv, VOK_MSG_VV(fn)},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_COMMAND(id, fn) ON_CONTROL(0, id, fn)
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, AfxSig_vv, VOK_MSG_VV(OnPaint)},
#define ON_WM_LBUTTONDOWN()                                                                  \
  {WM_LBUTTONDOWN, 0, 0, 0, AfxSig_vwp,                                                      \
   AfxMsgCast(static_cast<void (CWnd::*)(UINT, CPoint)>(&ThisClass::OnLButtonDown))},

// The point of a mouse message: x in the low, y in the high 16 bits, signed.
inline LPARAM MAKELPARAM_POINT(CPoint p) { return (LPARAM)(DWORD)MAKELONG((SHORT)p.x, (SHORT)p.y); }
inline CPoint AfxPointFromLParam(LPARAM l) { return CPoint((SHORT)LOWORD(l), (SHORT)HIWORD(l)); }

class CWnd : public CObject {
  DECLARE_DYNAMIC(CWnd)
public:
  CWnd();
  ~CWnd() override;   // destroys the window if it is still attached

  HWND m_hWnd;
  HWND GetSafeHwnd() const { return m_hWnd; }

  // Attaches the object to a window that has no object yet; FALSE otherwise.
  BOOL Attach(HWND hWnd);
  HWND Detach();
  // The object attached to the window, or a temporary plain CWnd (null for
  // a null window).
  static CWnd* FromHandle(HWND hWnd);
  // Takes over the dialog's control with that id (DDX_Control's work).
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  // Creates the window and attaches this object to it.
  BOOL CreateEx(LPCWSTR className, LPCWSTR text, DWORD style, const RECT& rect, CWnd* pParent, UINT nID);
  BOOL DestroyWindow();

  UINT GetDlgCtrlID() const;
  DWORD GetStyle() const;
  void ModifyStyle(DWORD remove, DWORD add);
  void SetWindowText(LPCWSTR text);   // sends WM_SETTEXT
  void GetWindowText(CString& text) const;
  CString GetWindowText() const;
  BOOL EnableWindow(BOOL enable = TRUE);  // gives TRUE when it was disabled
  BOOL IsWindowEnabled() const;
  BOOL ShowWindow(int cmd);               // gives TRUE when it was visible
  BOOL IsWindowVisible() const;
  void GetWindowRect(LPRECT rect) const;  // screen coordinates
  void GetClientRect(LPRECT rect) const;  // origin 0, 0
  void ScreenToClient(LPPOINT point) const;
  void ScreenToClient(LPRECT rect) const;
  void ClientToScreen(LPPOINT point) const;
  void ClientToScreen(LPRECT rect) const;
  void MoveWindow(const RECT& rect, BOOL repaint = TRUE);  // parent's client coordinates
  CWnd* GetParent() const;
  CWnd* GetDlgItem(int nID) const;
  void CheckDlgButton(int nID, UINT check);
  UINT IsDlgButtonChecked(int nID) const;
  CWnd* SetFocus();
  static CWnd* GetFocus();
  void Invalidate(BOOL erase = TRUE);
  void UpdateWindow();
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // Runs DoDataExchange: TRUE reads the controls into the members (and
  // validates), FALSE writes the members into the controls. FALSE when a
  // rule failed (the user has been told).
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  virtual const AFX_MSGMAP* GetMessageMap() const;
  virtual void DoDataExchange(CDataExchange* pDX);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);

  // Default handlers; each lets the system's own handling run.
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnPaint();

protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  // The system's handling of the message being handled now.
  LRESULT Default();

private:
  struct CurrentMessage { UINT message; WPARAM wParam; LPARAM lParam; };
  CurrentMessage m_current{0, 0, 0};
};

class CStatic : public CWnd {
public:
  CStatic() = default;
};

class CButton : public CWnd {
public:
  CButton() = default;
  int GetCheck() const;
  void SetCheck(int check);
};

class CEdit : public CWnd {
public:
  CEdit() = default;
  void SetLimitText(UINT nMax);
  UINT GetLimitText() const;
};
