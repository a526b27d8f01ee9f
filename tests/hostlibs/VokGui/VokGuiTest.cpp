// The skinned cell list's hooks that hold a place in its class table
// without being built.
#include "module/host/VokGui.h"

#include <gtest/gtest.h>

namespace {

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
