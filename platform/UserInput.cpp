#include "platform/UserInput.h"

#include "platform/Dialog.h"

namespace {
void MouseClick(HWND target, CPoint clientPoint) {
  if (AfxIsButton(target)) {
    SendMessageW(target, BM_CLICK);
    return;
  }
  SendMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM_POINT(clientPoint));
  SendMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM_POINT(clientPoint));
}

void SetEditText(HWND h, const CString& text) {
  SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
}
}  // namespace

BOOL AfxUserClickControl(HWND hDlg, UINT nID) {
  HWND h = GetDlgItem(hDlg, nID);
  if (!h || !AfxIsReachable(h)) return FALSE;
  HWND top = AfxTopLevelOf(hDlg);
  MouseClick(h, CPoint(h->rect.Width() / 2, h->rect.Height() / 2));
  AfxPaintPending(top);
  return TRUE;
}

BOOL AfxUserType(HWND hDlg, UINT nID, const CString& text) {
  HWND h = GetDlgItem(hDlg, nID);
  if (!h || !AfxIsReachable(h) || h->className.CompareNoCase(WC_EDIT) != 0) return FALSE;
  HWND top = AfxTopLevelOf(hDlg);
  AfxSetFocusWindow(h);
  // Typing over the selected text first deletes it, then adds a character
  // at a time; the field may be destroyed by a handler on the way.
  if (!h->text.IsEmpty()) SetEditText(h, CString());
  for (int i = 0; i < text.GetLength(); ++i) {
    if (GetDlgItem(hDlg, nID) != h) break;
    if (h->textLimit > 0 && h->text.GetLength() >= h->textLimit) break;
    SetEditText(h, h->text + text[i]);
  }
  AfxPaintPending(top);
  return TRUE;
}

BOOL AfxUserClickAt(HWND hDlg, CPoint point) {
  if (!hDlg) return FALSE;
  HWND top = AfxTopLevelOf(hDlg);
  HWND target = AfxChildFromPoint(hDlg, point);
  if (target)
    MouseClick(target, CPoint(point.x - target->rect.left, point.y - target->rect.top));
  else
    MouseClick(hDlg, point);
  AfxPaintPending(top);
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
    SendMessageW(h, LB_SETTOPINDEX, index);
    if (SendMessageW(h, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&cell)) == LB_ERR) return FALSE;
  }
  HWND top = AfxTopLevelOf(hDlg);
  MouseClick(h, cell.CenterPoint());
  AfxPaintPending(top);
  return TRUE;
}
