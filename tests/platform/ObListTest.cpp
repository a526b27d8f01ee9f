/*
 * Checks a linked list of object pointers that is walked by position: building, lookup, removal,
 * and the exceptions raised when memory runs out or the list is empty.
 */
#include "platform/ObList.h"

#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/MemoryFaults.h"

namespace {
// Items live on the test's stack, so the list must not own them: removing an entry may drop the
// pointer but never delete the object.
class CItem : public CObject {
public:
  explicit CItem(int v) : value(v) {}
  int value;
};

std::vector<int> Values(const CObList& list) {
  std::vector<int> out;
  // GetNext returns the item at pos and moves pos on; it becomes null after the tail, which ends
  // the loop.
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(static_cast<CItem*>(list.GetNext(pos))->value);
  return out;
}
}  // namespace

TEST(ObList, AppendsWalksAndRemoves) {
  CItem a(1), b(2), c(3), d(4);
  CObList list;
  list.AddTail(&b);
  list.AddTail(&c);
  list.AddHead(&a);
  list.InsertAfter(list.Find(&c), &d);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(list.GetCount(), 4);
  // Indexes start at zero, so 2 is c, and 4 is already one past the end of four items.
  EXPECT_EQ(list.GetAt(list.FindIndex(2)), &c);
  EXPECT_EQ(list.FindIndex(4), nullptr);
  EXPECT_EQ(list.FindIndex(-1), nullptr);
  list.RemoveAt(list.FindIndex(0));
  list.RemoveAt(list.GetTailPosition());
  EXPECT_EQ(Values(list), (std::vector<int>{2, 3}));
  EXPECT_EQ(list.GetHead(), &b);
  EXPECT_EQ(list.GetTail(), &c);
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

TEST(ObList, FailedAppendLeavesTheListUnchanged) {
  CItem a(1), b(2);
  CObList list;
  list.AddTail(&a);
  // Set after the first append so that the failure strikes while b is being added.
  afxtest::FailObjectAlloc(1);
  bool raised = false;
  try {
    list.AddTail(&b);
  } catch (CMemoryException* e) {
    raised = true;
    // The exception arrives as a pointer, and the handler that keeps it must release it through
    // Delete.
    e->Delete();
  }
  afxtest::ResetAllocFaults();
  EXPECT_TRUE(raised);
  EXPECT_EQ(Values(list), (std::vector<int>{1}));
}

TEST(ObList, InvalidPositionsRaiseInvalidArgument) {
  CObList list;
  bool raised = false;
  try {
    list.GetHead();
  } catch (CInvalidArgException* e) {
    raised = true;
    e->Delete();
  }
  EXPECT_TRUE(raised);
}
