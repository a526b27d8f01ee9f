// The control skinner, and the skinned cell list's hooks that hold a place
// in its class table without being built.
#include "module/host/VokGui.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Captions ending in "@p" (push buttons) or "@r" (radio buttons) lose the
// ending once skinned; every other caption stays as it is.
TEST(VokAquaAutoMaker, SkinnedCaptionsDropTheirEnding) {
  CWnd dialog;
  dialog.CreateEx(WC_DIALOG, u"", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0);
  struct { const char* label; const char16_t* caption; const char16_t* shown; } cases[] = {
      {"push button", u"OK@p", u"OK"},       {"radio button", u"Wave@r", u"Wave"},
      {"plain text", u"Find", u"Find"},      {"other ending", u"a@x", u"a@x"},
      {"only the ending", u"@p", u""},        {"ending inside", u"x@py", u"x@py"},
  };
  std::vector<HWND> controls;
  UINT id = 100;
  for (auto& c : cases)
    controls.push_back(AfxCreateWindow(WC_BUTTON, c.caption, WS_CHILD, CRect(0, 0, 10, 10), dialog.m_hWnd, id++));
  CVokAquaAutoMaker maker;
  maker.AutoMake(&dialog);
  for (size_t i = 0; i < controls.size(); ++i)
    EXPECT_EQ(controls[i]->text, CString(cases[i].shown)) << cases[i].label;
  maker.AutoMake(nullptr);  // no dialog: nothing to do, and no crash
}

// Nothing of ours drags cells or drops onto them; a caller that does must
// not get a quiet default that looks like an answer.
TEST(VokGuiNotBuilt, DragAndDropHooksSayTheyAreNotBuilt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CVokAquaListCtrl list;
  EXPECT_DEATH(list.DragSelection(CPoint(1, 1)), "DragSelection is not built yet");
  EXPECT_DEATH(list.OnDragCreateObject(0), "OnDragCreateObject is not built yet");
  EXPECT_DEATH(list.OnDragDeleteObject(nullptr), "OnDragDeleteObject is not built yet");
  EXPECT_DEATH(list.OnMouseDropCell(0, CPoint(1, 1)), "OnMouseDropCell is not built yet");
  EXPECT_DEATH(list.OnDragCreateCursor(0), "OnDragCreateCursor is not built yet");
  EXPECT_DEATH(list.OnDragGetCursor(), "OnDragGetCursor is not built yet");
}

}  // namespace
