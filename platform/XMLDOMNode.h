// IXMLDOMNode: an element of an XML document as the host's document wrapper
// hands it out, and IXMLDOMNodePtr, the reference-counting pointer that
// holds it.
//
// A node is a small reference-counted handle onto one element; the document
// owns the element itself. Whoever obtains a node (in an IXMLDOMNodePtr)
// releases it, and the process keeps a count of live node handles so that
// tests can see that every node obtained was released.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

struct IXMLDOMNode {
  // Adds a reference; gives the new count.
  ULONG_PTR AddRef();
  // Drops a reference and destroys the handle with the last one; gives the
  // remaining count.
  ULONG_PTR Release();

protected:
  IXMLDOMNode();  // one reference, held by the creator
  virtual ~IXMLDOMNode();
  IXMLDOMNode(const IXMLDOMNode&) = delete;
  IXMLDOMNode& operator=(const IXMLDOMNode&) = delete;

private:
  ULONG_PTR m_nRefs;
};

// Holds one reference to a node. Constructed from a raw pointer it takes over
// the reference that came with it (as creation functions give one); copies
// add references; Release() or the destructor drops it.
class IXMLDOMNodePtr {
public:
  IXMLDOMNodePtr() = default;
  IXMLDOMNodePtr(std::nullptr_t) {}
  explicit IXMLDOMNodePtr(IXMLDOMNode* p) : m_p(p) {}
  IXMLDOMNodePtr(const IXMLDOMNodePtr& o) : m_p(o.m_p) { if (m_p) m_p->AddRef(); }
  IXMLDOMNodePtr(IXMLDOMNodePtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
  IXMLDOMNodePtr& operator=(IXMLDOMNodePtr o) noexcept {
    IXMLDOMNode* old = m_p;
    m_p = o.m_p;
    o.m_p = old;
    return *this;
  }
  ~IXMLDOMNodePtr() { Release(); }

  void Release() {
    if (m_p) {
      IXMLDOMNode* p = m_p;
      m_p = nullptr;
      p->Release();
    }
  }
  IXMLDOMNode* GetInterfacePtr() const { return m_p; }
  operator IXMLDOMNode*() const { return m_p; }
  IXMLDOMNode* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

private:
  IXMLDOMNode* m_p = nullptr;
};

namespace afxtest {
// Node handles created and not yet destroyed, in the whole process.
int64_t LiveXMLNodes();
}  // namespace afxtest
