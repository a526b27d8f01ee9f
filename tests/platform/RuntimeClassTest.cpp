/*
 * Checks the runtime class records that the DECLARE and IMPLEMENT macros give each class: name,
 * schema, base, and creation by name. Kind tests walk the chain of base records, while lookup by
 * name finds just the classes that were registered. The last two tests contrast how a failed
 * allocation is reported.
 */
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/MemoryFaults.h"
#include "platform/ObList.h"
#include "platform/Object.h"

namespace {
class CTestShape : public CObject {
  DECLARE_SERIAL(CTestShape)
public:
  int sides = 3;
};
class CTestSquare : public CTestShape {
  DECLARE_DYNCREATE(CTestSquare)
public:
  CTestSquare() { sides = 4; }
};
class CTestAbstractish : public CObject {  // known only through its record
  DECLARE_DYNAMIC(CTestAbstractish)
};
// The 3 is the schema number, which makes the class serializable. CTestSquare gets none, its
// record shows 0xFFFF, and it is not serializable although its base is.
IMPLEMENT_SERIAL(CTestShape, CObject, 3)
IMPLEMENT_DYNCREATE(CTestSquare, CTestShape)
IMPLEMENT_DYNAMIC(CTestAbstractish, CObject)

struct Registered {
  // Runs during static initialisation, before any test. CTestAbstractish is left out, and the
  // lookup by name relies on that.
  Registered() {
    AfxClassInit(RUNTIME_CLASS(CTestShape));
    AfxClassInit(RUNTIME_CLASS(CTestSquare));
  }
} registered;
}  // namespace

TEST(RuntimeClass, RecordsNameSchemaAndBase) {
  const CRuntimeClass* c = RUNTIME_CLASS(CTestShape);
  EXPECT_STREQ(c->m_lpszClassName, "CTestShape");
  EXPECT_EQ(c->m_wSchema, 3u);
  EXPECT_EQ(c->GetBaseClass(), RUNTIME_CLASS(CObject));
  EXPECT_EQ(RUNTIME_CLASS(CTestSquare)->m_wSchema, 0xFFFFu);
}

TEST(RuntimeClass, KindTestFollowsTheBaseChain) {
  CTestSquare sq;
  EXPECT_TRUE(sq.IsKindOf(RUNTIME_CLASS(CTestSquare)));
  EXPECT_TRUE(sq.IsKindOf(RUNTIME_CLASS(CTestShape)));
  EXPECT_TRUE(sq.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(sq.IsKindOf(RUNTIME_CLASS(CTestAbstractish)));
  CTestAbstractish other;
  EXPECT_EQ(other.GetRuntimeClass(), RUNTIME_CLASS(CTestAbstractish));
  EXPECT_FALSE(sq.IsKindOf(nullptr));
  CTestShape shape;
  EXPECT_FALSE(shape.IsKindOf(RUNTIME_CLASS(CTestSquare)));
  EXPECT_TRUE(shape.IsSerializable());
  EXPECT_FALSE(sq.IsSerializable());
}

TEST(RuntimeClass, CreatesRegisteredClassesByName) {
  CObject* o = CRuntimeClass::CreateObject("CTestSquare");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetRuntimeClass(), RUNTIME_CLASS(CTestSquare));
  // Four sides show that the constructor of CTestSquare ran; the base class alone would leave 3.
  EXPECT_EQ(static_cast<CTestSquare*>(o)->sides, 4);
  // The created object belongs to the caller.
  delete o;
  EXPECT_EQ(CRuntimeClass::FromName(u"CTestShape"), RUNTIME_CLASS(CTestShape));
  EXPECT_EQ(CRuntimeClass::FromName("ctestshape"), nullptr);  // names are case-sensitive
  EXPECT_EQ(CRuntimeClass::FromName("CTestAbstractish"), nullptr);  // never registered
  EXPECT_EQ(RUNTIME_CLASS(CTestAbstractish)->CreateObject(), nullptr);  // not creatable
  EXPECT_EQ(CRuntimeClass::FromName("CObList"), RUNTIME_CLASS(CObList));  // the framework's own
}

TEST(RuntimeClass, FailedCreationGivesNull) {
  afxtest::FailObjectAlloc(1);
  // Creation by name turns the failed allocation into null, whereas plain new, in the next test,
  // raises CMemoryException.
  EXPECT_EQ(CRuntimeClass::CreateObject("CTestShape"), nullptr);
  afxtest::ResetAllocFaults();
}

TEST(RuntimeClass, ObjectAllocationFailureRaisesMemoryException) {
  afxtest::FailObjectAlloc(1);
  bool raised = false;
  try {
    // The delete matters only if no failure occurs; then the object is freed and raised stays
    // false.
    delete new CTestShape;
  } catch (CException* e) {
    raised = e->IsKindOf(RUNTIME_CLASS(CMemoryException));
    e->Delete();
  }
  afxtest::ResetAllocFaults();
  EXPECT_TRUE(raised);
}
