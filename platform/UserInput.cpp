#include "platform/UserInput.h"

#include "platform/Dialog.h"
#include "platform/ScreenInput.h"

// A person without a screen works a dialog with the same mouse and keys as
// one at a screen: every call here becomes the input of ScreenInput.h at the
// place of the control, so that a script and a screen cannot drift apart.
namespace {
// A point of a window's client area in its top-level window's client area,
// where the screen's input is given.
CPoint InTopLevel(HWND h, CPoint client) {
  HWND top = AfxTopLevelOf(h);
  CRect topClient = AfxClientRectOnScreen(top), own = AfxClientRectOnScreen(h);
  return CPoint(client.x + own.left - topClient.left, client.y + own.top - topClient.top);
}

void ClickAtTop(HWND top, CPoint point) {
  AfxScreenMouseDown(top, point);
  AfxScreenMouseUp(top, point);
}

// A key pressed and let go, as a person's finger does.
void PressKey(HWND top, UINT vk, UINT modifiers = 0) {
  AfxScreenKeyDown(top, vk, modifiers);
  AfxScreenKeyUp(top, vk, modifiers);
}

// The centre of a control, in its top-level window's client area.
CPoint CentreOf(HWND h) {
  CRect r = AfxWindowRectOnScreen(h), topClient = AfxClientRectOnScreen(AfxTopLevelOf(h));
  CPoint c = r.CenterPoint();
  return CPoint(c.x - topClient.left, c.y - topClient.top);
}
}  // namespace

BOOL AfxUserClickControl(HWND hDlg, UINT nID) {
  HWND h = GetDlgItem(hDlg, nID);
  if (!h || !AfxIsReachable(h)) return FALSE;
  ClickAtTop(AfxTopLevelOf(hDlg), CentreOf(h));
  return TRUE;
}

BOOL AfxUserType(HWND hDlg, UINT nID, const CString& text) {
  HWND h = GetDlgItem(hDlg, nID);
  if (!h || !AfxIsReachable(h) || !(AfxDialogCodeOf(h) & DLGC_WANTCHARS)) return FALSE;
  HWND top = AfxTopLevelOf(hDlg);
  // Into the field, all of its text selected and deleted, then a character
  // at a time; a handler on the way may take the focus away or destroy the
  // field, and what is typed then goes nowhere.
  ClickAtTop(top, CentreOf(h));
  auto stillThere = [&] { return IsWindow(top) && GetDlgItem(hDlg, nID) == h && AfxGetFocusWindow() == h; };
  if (!stillThere()) return TRUE;
  PressKey(top, 'A', MK_CONTROL);
  if (stillThere() && !h->text.IsEmpty()) PressKey(top, VK_DELETE);
  if (stillThere()) AfxScreenText(top, text);
  return TRUE;
}

BOOL AfxUserClickAt(HWND hDlg, CPoint point) {
  if (!hDlg) return FALSE;
  ClickAtTop(AfxTopLevelOf(hDlg), InTopLevel(hDlg, point));
  return TRUE;
}

BOOL AfxUserSelectCell(HWND hDlg, UINT nID, int index) {
  HWND h = GetDlgItem(hDlg, nID);
  if (!h || !AfxIsReachable(h)) return FALSE;
  CRect cell;
  if (SendMessageW(h, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&cell)) == LB_ERR) return FALSE;
  CRect client = AfxClientRectOnScreen(h);
  client.OffsetRect(-client.left, -client.top);
  CRect visible;
  if (!visible.IntersectRect(&cell, &client) || visible != cell) {
    // The person scrolls the cell into view first.
    SendMessageW(h, LB_SETTOPINDEX, index);
    if (SendMessageW(h, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&cell)) == LB_ERR) return FALSE;
  }
  ClickAtTop(AfxTopLevelOf(hDlg), InTopLevel(h, cell.CenterPoint()));
  return TRUE;
}
