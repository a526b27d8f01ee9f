/*
 * Gives objects their runtime type and their memory. Kind tests go from the object through the
 * virtual GetRuntimeClass to its record, then up the chain of base records; creation by name finds
 * a record first and then calls its factory.
 */
#include "platform/Object.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/CString.h"
#include "platform/Exceptions.h"
#include "platform/MemoryFaults.h"

// CObject's record is written out by hand: it has no base class and cannot
// be created.
const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};
CRuntimeClass* CObject::GetThisClass() { return const_cast<CRuntimeClass*>(&classCObject); }
CRuntimeClass* CObject::GetRuntimeClass() const { return GetThisClass(); }
void CObject::Serialize(CArchive&) {}
void CObject::AssertValid() const {}
void CObject::Dump(CDumpContext&) const {}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

void* CObject::operator new(size_t size) {
  if (AfxTestShouldFailObjectAlloc()) AfxThrowMemoryException();
  // malloc(0) may return null, which would be mistaken for exhausted memory, so at least one byte
  // is requested.
  void* p = std::malloc(size ? size : 1);
  if (!p) AfxThrowMemoryException();
  return p;
}

void CObject::operator delete(void* p) noexcept { std::free(p); }

CObject* CRuntimeClass::CreateObject() const {
  if (!m_pfnCreateObject) return nullptr;
  try {
    return m_pfnCreateObject();
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  if (!base) return FALSE;
  // Records are compared by address, starting with this one, so a class counts as derived from
  // itself. For CObList the walk visits CObList, CObject, then null.
  for (const CRuntimeClass* c = this; c; c = c->GetBaseClass())
    if (c == base) return TRUE;
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCWSTR className) {
  if (!className) return nullptr;
  // Class names are ASCII; anything else cannot name a class.
  std::string narrow;
  for (LPCWSTR p = className; *p; ++p) {
    // Without this test the cast below would keep only the low byte, and U+0143 would pass as 'C'
    // (0x43).
    if (*p >= 0x80) return nullptr;
    narrow.push_back(static_cast<char>(*p));
  }
  return FromName(narrow.c_str());
}

CObject* CRuntimeClass::CreateObject(LPCSTR className) {
  CRuntimeClass* c = FromName(className);
  return c ? c->CreateObject() : nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCWSTR className) {
  CRuntimeClass* c = FromName(className);
  return c ? c->CreateObject() : nullptr;
}
