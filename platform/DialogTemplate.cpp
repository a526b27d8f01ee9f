/*
 * Looks up dialog templates by id and language and converts their dialog units to pixels. Sizes
 * pass through MulDivRound, so font metrics and rectangles round alike.
 */
#include "platform/DialogTemplate.h"

namespace {
const AFX_DIALOG_RESOURCE* Find(const AFX_RESOURCE_TABLE* t, UINT id, WORD lang) {
  if (!t || !t->pDialogs) return nullptr;
  for (size_t i = 0; i < t->nDialogs; ++i)
    if (t->pDialogs[i].nID == id && t->pDialogs[i].wLanguage == lang) return &t->pDialogs[i];
  return nullptr;
}

int MulDivRound(int a, int b, int c) {
  long long p = static_cast<long long>(a) * b;
  // Rounds halves away from zero by mirroring negative values: 5/2 gives 3 and -5/2 gives -3. The
  // product is 64-bit, so it cannot overflow.
  return static_cast<int>(p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c));
}
}  // namespace

const AFX_DIALOG_RESOURCE* AfxFindDialogTemplate(HINSTANCE h, UINT id, WORD lang) {
  const AFX_RESOURCE_TABLE* t = AfxFindResourceTable(h);
  const AFX_DIALOG_RESOURCE* d = Find(t, id, lang);
  // The fallback searches by the same id, so a partly translated module still finds its English
  // dialogs.
  return d ? d : Find(t, id, LANG_ID_ENGLISH_US);
}

const AFX_DIALOG_RESOURCE* AfxFindDialogTemplate(HINSTANCE h, UINT id) {
  return AfxFindDialogTemplate(h, id, AfxGetResourceLanguage());
}

CSize AfxDialogBaseUnits(int pointSize) {
  if (pointSize <= 0) pointSize = 8;
  // The font's cell height at 96 pixels per inch plus its leading; the
  // average character width is two fifths of that.
  int height = MulDivRound(pointSize, 96, 72) + 3;
  // For 8 points the height is 11 + 3 = 14, and the width 28/5 rounds to 6.
  int width = MulDivRound(height, 2, 5);
  return CSize(width, height);
}

CRect AfxDialogUnitsToPixels(int x, int y, int cx, int cy, CSize base) {
  int left = MulDivRound(x, base.cx, 4);
  int top = MulDivRound(y, base.cy, 8);
  // The size is rounded apart from the position, so controls of equal size in units stay equal in
  // pixels wherever they stand.
  return CRect(left, top, left + MulDivRound(cx, base.cx, 4), top + MulDivRound(cy, base.cy, 8));
}
