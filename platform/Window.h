// The framework side of windows: the CWnd that a window of the window
// system (WindowSystem.h) is attached to, message maps that chain to the
// base class's map, and the controls' classes.
#pragma once

#include <cstring>

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/Drawing.h"
#include "platform/Object.h"
#include "platform/WindowSystem.h"

class CWnd;
class CDataExchange;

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
  // The vertical scroll bar's range, page and position (WS_VSCROLL windows).
  void SetScrollInfo(const AFX_SCROLLINFO& info);
  AFX_SCROLLINFO GetScrollInfo() const;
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
