// VokGui: the host's skinned dialog base, its automatic control skinner,
// its skinned cell list and its GUI font.
#pragma once

#include "hostapi/ZvCGGui.h"

// The base of the host's skinned modal dialogs.
class CVokAquaBaseDlg : public CZvDialog {
  DECLARE_DYNAMIC(CVokAquaBaseDlg)
public:
  CVokAquaBaseDlg(UINT nIDTemplate, CWnd* pParent);
  ~CVokAquaBaseDlg() override;

  // Builds the dialog from its template in those resources and runs it
  // modally; the end code (IDOK, IDCANCEL), -1 when there is no template.
  int DlgDoModal(HINSTANCE hResource);
  void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0) override;

  DECLARE_MESSAGE_MAP()
};

// Gives a dialog's controls the skinned look. Captions of push buttons end
// in "@p" and of radio buttons in "@r" to say which skin they take; the
// shown caption goes without that ending.
class CVokAquaAutoMaker {
public:
  CVokAquaAutoMaker() = default;
  // Skins the dialog's controls. The host's class has this as its first
  // virtual operation, ahead of the destructor, and so does ours.
  virtual void AutoMake(CWnd* pDialog);
  virtual ~CVokAquaAutoMaker();
};

class CVokAquaBaseWnd : public CZvWnd {
public:
  CVokAquaBaseWnd() = default;
  ~CVokAquaBaseWnd() override;
};

// The view modes of the cell list.
enum VIEWMODE { VIEWMODE_DETAIL = 0, VIEWMODE_ICON = 1 };

// The skinned cell list. Cells are laid out in rows of as many cells as
// fit the client width (one per row in detail view), scrolled vertically.
// A click on a cell selects it and tells the parent with WM_COMMAND code 1
// (LVN_CELLSELECT), and so do the arrow keys, Home and End while the list
// has the focus (scrolling the cell into view); SetCurSel selects without
// telling anyone.
//
// The painter calls, for each visible cell: DrawCell, which in icon view
// calls OnDrawCellIcon with the icon area (the cell above its 14-pixel text
// strip) and OnDrawCellText with that strip, and in detail view calls
// OnDrawCellText with the whole cell; then OnDrawIconText and
// OnDrawCellFrame, which frames the selected cell. The text colour is black
// (0x000000) for a cell and dark blue (0x800000) for the selected one, which
// stands on a blue ground filled first.
#define LVN_CELLSELECT 1
class CVokAquaListCtrl : public CVokAquaBaseWnd {
public:
  CVokAquaListCtrl();
  ~CVokAquaListCtrl() override;

  // Creates the list as a hidden child of the parent with that id. When the
  // parent has a control with the id already (a placeholder of the
  // template), the list takes its place and area and the placeholder goes.
  // Its vertical scroll bar (WS_VSCROLL) follows the scrolling; the wheel
  // scrolls one row of cells a notch.
  int Create(CWnd* pParent, UINT nID, int nStyle);
  void SetCellCount(int nCount, BOOL bRedraw, BOOL bRecalc);
  int GetCellCount() const { return m_nCells; }
  void RecalcLayout(BOOL bRedraw, BOOL bKeepScroll);
  int GetCurSel() const { return m_nSel; }
  // Selects the cell (none for an index outside the cells) and, with
  // bEnsureVisible, scrolls it into view. Tells nobody.
  void SetCurSel(int index, BOOL bEnsureVisible);
  VIEWMODE GetViewMode() const { return m_ViewMode; }
  void SetViewMode(int mode, BOOL bRedraw);
  void SetIconAttr(CSize cellSize, BOOL bRedraw, BOOL bRecalc, BOOL bKeepScroll);
  CSize GetCellSize() const { return m_CellSize; }
  // The cell's rectangle in client coordinates (scrolled); empty for an
  // index outside the cells.
  CRect GetCellRect(int index) const;
  // The cell at a client point, or -1.
  int HitTest(CPoint point) const;

  CSize CalcViewLogicSize() override;
  void ZvEraseBkgnd(CDC* pDC) override;
  void ZvDrawWindow(CDC* pDC) override;

  virtual void DrawCell(CDC* pDC, int index, CRect rect);
  virtual void OnDrawCellIcon(CDC* pDC, int index, CRect rect);
  virtual void OnDrawCellText(CDC* pDC, int index, CRect rect, int selected);
  virtual void OnDrawIconText(CDC* pDC, int index, CRect rect, int selected);
  virtual void OnDrawCellFrame(CDC* pDC, int index, CRect rect, int selected);
  // Not built (see ZvCGGui.h): the drag and drop hooks. The list drags
  // nothing and takes no drops.
  virtual int DragSelection(CPoint point);
  virtual CObject* OnDragCreateObject(int index);
  virtual void OnDragDeleteObject(CObject* pObject);
  virtual BOOL OnMouseDropCell(int index, CPoint point);
  virtual void OnDragCreateCursor(int index);
  virtual HANDLE OnDragGetCursor();

  void OnLButtonDown(UINT nFlags, CPoint point);
  // The arrow keys move the selection a cell (a row of cells up and down),
  // Home and End to the first and last cell.
  void OnKeyDown(UINT vk);

protected:
  int Columns() const;
  // Selects the cell and tells the parent, as a person's selection does.
  void SelectByUser(int index);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  int m_nCells = 0;
  int m_nSel = -1;
  VIEWMODE m_ViewMode = VIEWMODE_DETAIL;
  CSize m_CellSize{400, 48};

  DECLARE_MESSAGE_MAP()
};

// The host's GUI font.
class CVokGuiFont {
public:
  // The font for texts of the skinned controls; lives as long as the process.
  static CFont* GetFont();
};
