// ZvCGGui: the frame-skin bases under the host's skinned windows and
// dialogs.
#pragma once

#include "platform/DC.h"
#include "platform/Dialog.h"
#include "platform/Window.h"

// Operations marked "not built" below hold their place in the host class's
// table of virtual operations, which the module's classes derive from, but
// nothing of ours calls them: each reports on stderr that it is not built yet
// and aborts (AfxNotBuiltYet), so that no caller mistakes it for a working one.

// The skinned frame of a window: its title bar and what lies in it.
class CZvFrameSkin {
public:
  CZvFrameSkin() = default;
  virtual CWnd* ThisWnd() = 0;
  // Not built: the title bar's rectangle within the window rectangle given.
  virtual CRect ZvGetTitleRect(CRect windowRect);
  // Not built: the rectangle of one item of the title bar.
  virtual CRect ZvGetTitleItemRect(CRect titleRect, UINT nItem);
  // Not built: called while the frame must not be redrawn.
  virtual void ZvOnLock();

protected:
  ~CZvFrameSkin() = default;
};

// A dialog with a skinned frame.
class CZvDialog : public CDialog, public CZvFrameSkin {
public:
  CZvDialog(UINT nIDTemplate, CWnd* pParent);
  ~CZvDialog() override;

  CWnd* ThisWnd() override { return this; }
  // The framework's initialisation (the first write to the controls).
  BOOL OnInitDialog() override;

protected:
  // The resources the dialog was built from (null before it runs).
  virtual HINSTANCE GetResourceHandle();
  HINSTANCE m_hResource = nullptr;

  DECLARE_MESSAGE_MAP()
};

// A skinned window with a logical (scrollable) area inside its client area.
class CZvWnd : public CWnd {
public:
  CZvWnd();
  ~CZvWnd() override;

  // The client area less the border.
  virtual CRect ZvGetClientRect();
  // The size of everything the window could show.
  virtual CSize CalcViewLogicSize();
  virtual void ZvEraseBkgnd(CDC* pDC);
  virtual void ZvDrawBorder(CDC* pDC);
  virtual void ZvDrawWindow(CDC* pDC);
  // Scrolls the view to the vertical position (clamped to the logical size
  // less the client height, and to 0); gives the new one.
  virtual int ZvScrollWindow(int y);
  // Scrolls for a WM_VSCROLL code (SB_* below): 16 pixels a line, the client
  // height a page, nPos for SB_THUMBPOSITION; other codes do nothing.
  virtual void ZvWMScrollProc(UINT nSBCode, int nPos);
  // Not built: the scroll hooks of a slider, a scroll bar and the wheel.
  virtual void ZvOnSliderCtrl(UINT nSBCode, int nPos);
  virtual void ZvOnScrollBar(UINT nSBCode, int nPos);
  virtual void ZvOnScrollWnd(int dy);
  // Not built: the layout and style hooks.
  virtual void ZvOnLayout();
  virtual void ZvOnSetStyle(DWORD style);

  int GetScrollY() const { return m_nScrollY; }

  void OnPaint();

protected:
  int m_nScrollY = 0;

  DECLARE_MESSAGE_MAP()
};
