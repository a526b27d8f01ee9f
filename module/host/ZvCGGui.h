// ZvCGGui: the frame-skin bases under the host's skinned windows and
// dialogs.
#pragma once

#include "platform/DC.h"
#include "platform/Dialog.h"
#include "platform/Window.h"

// The skinned frame of a window: its title bar and what lies in it.
class CZvFrameSkin {
public:
  CZvFrameSkin() = default;
  virtual CWnd* ThisWnd() = 0;
  // The title bar's rectangle within the window rectangle given.
  virtual CRect ZvGetTitleRect(CRect windowRect);
  // The rectangle of one item of the title bar (0: the caption text).
  virtual CRect ZvGetTitleItemRect(CRect titleRect, UINT nItem);
  // Called while the frame must not be redrawn.
  virtual void ZvOnLock();

protected:
  ~CZvFrameSkin() = default;
  BOOL m_bLocked = FALSE;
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
  // Scrolls the view to the vertical position (clamped); gives the new one.
  virtual int ZvScrollWindow(int y);
  virtual void ZvWMScrollProc(UINT nSBCode, int nPos);
  virtual void ZvOnSliderCtrl(UINT nSBCode, int nPos);
  virtual void ZvOnScrollBar(UINT nSBCode, int nPos);
  virtual void ZvOnScrollWnd(int dy);
  virtual void ZvOnLayout();
  virtual void ZvOnSetStyle(DWORD style);

  int GetScrollY() const { return m_nScrollY; }

  void OnPaint();

protected:
  int m_nScrollY = 0;

  DECLARE_MESSAGE_MAP()
};
