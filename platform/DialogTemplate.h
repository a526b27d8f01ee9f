// Dialog templates as a module keeps them among its resources, and the
// conversion of their dialog units to pixels.
//
// Dialog units come from the template's font: a 9-point font gives a base
// unit of 6 x 15 pixels; x pixels = x units * base width / 4 and y pixels =
// y units * base height / 8, rounded to nearest (docs/formats.md, "Dialog
// templates").
#pragma once

#include <cstddef>

#include "platform/Geometry.h"
#include "platform/Resources.h"
#include "platform/WinTypes.h"

struct AFX_DIALOG_ITEM {
  UINT nID;          // 0xFFFF for controls without an id
  LPCWSTR pszClass;  // WC_BUTTON, WC_STATIC, WC_EDIT
  LPCWSTR pszText;
  DWORD dwStyle;     // WS_CHILD and the rest
  short x, y, cx, cy;
};
#define IDC_STATIC 0xFFFFu

struct AFX_DIALOG_RESOURCE {
  WORD wLanguage;
  UINT nID;
  LPCWSTR pszCaption;
  DWORD dwStyle;
  short cx, cy;
  WORD wPointSize;
  LPCWSTR pszFont;
  const AFX_DIALOG_ITEM* pItems;
  size_t nItems;
};

// The template with that id in the module's resources, in the current
// language or else English; null when there is none.
const AFX_DIALOG_RESOURCE* AfxFindDialogTemplate(HINSTANCE hInstance, UINT nID);
const AFX_DIALOG_RESOURCE* AfxFindDialogTemplate(HINSTANCE hInstance, UINT nID, WORD wLanguage);

// Base units of a font of that size in points (width, height in pixels).
CSize AfxDialogBaseUnits(int pointSize);
// A rectangle in dialog units (x, y, cx, cy) in pixels for those base units.
CRect AfxDialogUnitsToPixels(int x, int y, int cx, int cy, CSize baseUnits);
