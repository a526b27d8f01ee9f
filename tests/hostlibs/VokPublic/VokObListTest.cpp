/*
 * Checks who owns the elements of an object list and how objects and icons are copied. A counting
 * element class shows when the list destroys what it holds, and its value shows whether a copy is
 * equal yet independent. The icon test asks the same of a picture buffer.
 */
#include "hostapi/VokObList.h"

#include <gtest/gtest.h>

#include "hostapi/VokIconObj.h"

namespace {
// Counts live objects so that a test sees what the list destroyed.
class CCounted : public CVokObject {
  DECLARE_DYNCREATE(CCounted)
public:
  CCounted() { ++live; }
  ~CCounted() override { --live; }
  // The parameter is the base type, so the class is checked before the cast; from another class,
  // value stays as it was.
  void operator=(const CVokObject& src) override {
    CVokObject::operator=(src);
    if (src.IsKindOf(RUNTIME_CLASS(CCounted))) value = static_cast<const CCounted&>(src).value;
  }
  int Compare(const CVokObject* o) override {
    return o && o->IsKindOf(RUNTIME_CLASS(CCounted)) && static_cast<const CCounted*>(o)->value == value;
  }
  int value = 0;
  static int live;
};
int CCounted::live = 0;
IMPLEMENT_DYNCREATE(CCounted, CVokObject)

CCounted* Make(int v) {
  auto* c = new CCounted;
  c->value = v;
  return c;
}
}  // namespace

TEST(VokObList, DeleteAtAndDeleteAllDestroyElements) {
  {
    CVokObList list;
    list.AddTail(Make(1));
    list.AddTail(Make(2));
    list.AddTail(Make(3));
    EXPECT_EQ(CCounted::live, 3);
    // Index 1 is the second element, so 1 and 3 remain.
    list.DeleteAt(list.FindIndex(1));
    EXPECT_EQ(CCounted::live, 2);
    EXPECT_EQ(static_cast<CCounted*>(list.GetTail())->value, 3);
    list.DeleteAll();
    EXPECT_EQ(CCounted::live, 0);
    EXPECT_TRUE(list.IsEmpty());
    list.AddTail(Make(4));
  }
  EXPECT_EQ(CCounted::live, 0);  // the destructor destroys what is still held
}

TEST(VokObList, CopyFromMakesIndependentEqualCopies) {
  CVokObList a, b;
  a.AddTail(Make(1));
  a.AddTail(Make(2));
  b.AddTail(Make(9));
  b.CopyFrom(a);
  // Two originals and two copies are alive; the 9 that b held was destroyed.
  EXPECT_EQ(CCounted::live, 4);
  EXPECT_TRUE(b.CompareList(&a));
  static_cast<CCounted*>(b.GetHead())->value = 5;
  EXPECT_FALSE(b.CompareList(&a));
  EXPECT_EQ(static_cast<CCounted*>(a.GetHead())->value, 1);
  EXPECT_EQ(a.IndexOf(a.GetTail()), 1);
  CObject* tail = a.GetTail();
  // Detach removes the element without destroying it, so the test deletes it afterwards.
  EXPECT_TRUE(a.Detach(tail));
  EXPECT_EQ(a.IndexOf(tail), -1);
  delete tail;
}

TEST(VokObject, BaseCopyAndCompareFollowTheRuntimeClass) {
  CCounted c;
  c.value = 7;
  // The qualified call runs the base version, which must still create a CCounted and copy its
  // value through the overridden assignment.
  CVokObject* copy = c.CVokObject::MakeCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetRuntimeClass(), RUNTIME_CLASS(CCounted));
  EXPECT_EQ(static_cast<CCounted*>(copy)->value, 7);
  CVokObject base;
  EXPECT_EQ(base.Compare(&base), 1);
  EXPECT_EQ(base.Compare(copy), 0);
  EXPECT_EQ(base.Compare(nullptr), 0);
  delete copy;
}

TEST(VokIconObj, CopyTakesASeparatePicture) {
  CVokIconObj a, b;
  CSize size(48, 36);
  ASSERT_EQ(CVokIconObj::BitsSize(size), 48u * 3 * 36);
  // Three pixels take 9 bytes, padded to 12.
  EXPECT_EQ(CVokIconObj::BitsSize(CSize(3, 2)), 12u * 2);  // rows padded to 4 bytes
  BYTE* bits = new BYTE[CVokIconObj::BitsSize(size)]();
  bits[0] = 42;
  a.SetIcon(bits, size);
  b.Copy(a);
  EXPECT_EQ(b.GetSize(), size);
  ASSERT_NE(b.GetBits(), a.GetBits());
  EXPECT_EQ(b.GetBits()[0], 42);
  // Null bits empty the icon, and the size passed with them is dropped.
  a.SetIcon(nullptr, size);
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.GetSize(), CSize());
  EXPECT_EQ(b.GetBits()[0], 42);
}
