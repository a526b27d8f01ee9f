// The framework's object root: CObject, runtime class records, dynamic
// creation and the kind test.
//
// A runtime class record is constant data. Registration with the registry
// (AfxClassInit) is a separate, explicit step, so that a module decides the
// order in which its classes become known (see ExtensionModule.h).
#pragma once

#include <cstddef>

#include "platform/WinTypes.h"

class CObject;
class CArchive;
class CDumpContext;

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;                          // 0xFFFF for classes that are not serialisable
  CObject* (*m_pfnCreateObject)();         // null for classes that cannot be created
  CRuntimeClass* (*m_pfnGetBaseClass)();   // null for CObject

  // A new default object of the class; null when the class is not creatable
  // or the allocation failed (the framework exception is deleted).
  CObject* CreateObject() const;
  // TRUE when this class is base or this class derives from it.
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
  CRuntimeClass* GetBaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }

  // The registered class of that name (exact, case-sensitive), or null.
  static CRuntimeClass* FromName(LPCSTR className);
  static CRuntimeClass* FromName(LPCWSTR className);
  // A new object of the registered class of that name, or null.
  static CObject* CreateObject(LPCSTR className);
  static CObject* CreateObject(LPCWSTR className);
};

// Makes a class findable by name. While a module is loading (between its
// raw entry hook and AfxInitExtensionModule) the class is collected for that
// module; otherwise it belongs to the process.
void AfxClassInit(CRuntimeClass* pClass);
// Forgets a class registered for the process; a library that registered its
// classes at load calls it when it unloads, since the records go with it.
void AfxClassTerm(CRuntimeClass* pClass);

// CArchive::ReadObject, for the extraction operators of IMPLEMENT_SERIAL
// (so that this header need not know the archive).
CObject* AfxReadObjectOfClass(CArchive& ar, const CRuntimeClass* pClass);

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)                   \
protected:                                            \
  static CRuntimeClass* _GetBaseClass();              \
public:                                               \
  static const CRuntimeClass class##class_name;       \
  static CRuntimeClass* GetThisClass();               \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

// A serialisable class also gets the framework's extraction operator, which
// reads one object that must be of the class (or derive from it).
#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name)    \
  friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define VOK_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, pfnNew)                       \
  CRuntimeClass* class_name::_GetBaseClass() { return RUNTIME_CLASS(base_class_name); }              \
  const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                       schema, pfnNew, &class_name::_GetBaseClass};  \
  CRuntimeClass* class_name::GetThisClass() { return const_cast<CRuntimeClass*>(&class##class_name); } \
  CRuntimeClass* class_name::GetRuntimeClass() const { return GetThisClass(); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  VOK_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                   \
  CObject* class_name::CreateObject() { return new class_name; }                            \
  VOK_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, &class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                              \
  CObject* class_name::CreateObject() { return new class_name; }                            \
  VOK_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, &class_name::CreateObject) \
  [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& pOb) {                   \
    pOb = static_cast<class_name*>(AfxReadObjectOfClass(ar, RUNTIME_CLASS(class_name)));   \
    return ar;                                                                              \
  }

class CObject {
public:
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;
  // The object's own record; CObject itself stores nothing.
  virtual void Serialize(CArchive& ar);
  // Diagnostic hooks; they do nothing in this framework.
  virtual void AssertValid() const;
  virtual void Dump(CDumpContext& dc) const;

  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  BOOL IsSerializable() const;

  // Objects come from the framework's allocator, which raises
  // CMemoryException instead of returning null (and which tests can make
  // fail, see MemoryFaults.h).
  static void* operator new(size_t size);
  static void* operator new(size_t, void* place) noexcept { return place; }
  static void operator delete(void* p) noexcept;
  static void operator delete(void*, void*) noexcept {}

  static const CRuntimeClass classCObject;
  static CRuntimeClass* GetThisClass();

protected:
  CObject() = default;

private:
  CObject(const CObject&) = delete;
  void operator=(const CObject&) = delete;
};

// Diagnostic output; kept only so that Dump has its framework signature.
class CDumpContext {
public:
  CDumpContext() = default;
};
