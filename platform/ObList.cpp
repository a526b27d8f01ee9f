/*
 * Keeps a doubly linked list of object pointers in malloc'ed nodes, where a POSITION is simply a
 * node's address under another type. Calls that take a position turn it back through Node, which
 * catches null but not a stale value, so a position is valid only while its node is in the list.
 * Inserting and removing keep head, tail, neighbour links and count in step.
 */
#include "platform/ObList.h"

#include "platform/Archive.h"

#include <cstdlib>

#include "platform/Exceptions.h"
#include "platform/MemoryFaults.h"

IMPLEMENT_SERIAL(CObList, CObject, 0)

CObList::~CObList() { RemoveAll(); }

CObList::CNode* CObList::Node(POSITION pos) {
  if (!pos) AfxThrowInvalidArgException();
  return reinterpret_cast<CNode*>(pos);
}

CObList::CNode* CObList::NewNode(CNode* prev, CNode* next, CObject* data) {
  if (AfxTestShouldFailObjectAlloc()) AfxThrowMemoryException();
  // Raw malloc runs no constructor, so all three fields are set below; nodes go back through free,
  // not delete.
  auto* n = static_cast<CNode*>(std::malloc(sizeof(CNode)));
  if (!n) AfxThrowMemoryException();
  n->pPrev = prev;
  n->pNext = next;
  n->data = data;
  return n;
}

CObject*& CObList::GetHead() {
  if (!m_pHead) AfxThrowInvalidArgException();
  return m_pHead->data;
}

CObject*& CObList::GetTail() {
  if (!m_pTail) AfxThrowInvalidArgException();
  return m_pTail->data;
}

CObject* CObList::RemoveHead() {
  // Throws on an empty list, and copies the pointer out before RemoveAt frees the node holding it.
  CObject* d = GetHead();
  RemoveAt(GetHeadPosition());
  return d;
}

CObject* CObList::RemoveTail() {
  CObject* d = GetTail();
  RemoveAt(GetTailPosition());
  return d;
}

POSITION CObList::AddHead(CObject* e) {
  // The node is made before any link changes, so a throw here leaves nothing half linked.
  CNode* n = NewNode(nullptr, m_pHead, e);
  if (m_pHead) m_pHead->pPrev = n; else m_pTail = n;
  m_pHead = n;
  ++m_nCount;
  return reinterpret_cast<POSITION>(n);
}

POSITION CObList::AddTail(CObject* e) {
  CNode* n = NewNode(m_pTail, nullptr, e);
  if (m_pTail) m_pTail->pNext = n; else m_pHead = n;
  m_pTail = n;
  ++m_nCount;
  return reinterpret_cast<POSITION>(n);
}

void CObList::RemoveAll() {
  for (CNode* n = m_pHead; n;) {
    CNode* next = n->pNext;
    std::free(n);
    n = next;
  }
  m_pHead = m_pTail = nullptr;
  m_nCount = 0;
}

CObject*& CObList::GetNext(POSITION& pos) {
  CNode* n = Node(pos);
  // pos moves on before the caller sees the element, so the caller may remove that element's node
  // and continue the loop.
  pos = reinterpret_cast<POSITION>(n->pNext);
  return n->data;
}

CObject* CObList::GetNext(POSITION& pos) const {
  CNode* n = Node(pos);
  pos = reinterpret_cast<POSITION>(n->pNext);
  return n->data;
}

CObject*& CObList::GetPrev(POSITION& pos) {
  CNode* n = Node(pos);
  pos = reinterpret_cast<POSITION>(n->pPrev);
  return n->data;
}

CObject*& CObList::GetAt(POSITION pos) { return Node(pos)->data; }
CObject* CObList::GetAt(POSITION pos) const { return Node(pos)->data; }
void CObList::SetAt(POSITION pos, CObject* e) { Node(pos)->data = e; }

void CObList::RemoveAt(POSITION pos) {
  CNode* n = Node(pos);
  // A missing neighbour means the node was at an end. For the only node both else branches run,
  // leaving head and tail null.
  if (n->pPrev) n->pPrev->pNext = n->pNext; else m_pHead = n->pNext;
  if (n->pNext) n->pNext->pPrev = n->pPrev; else m_pTail = n->pPrev;
  std::free(n);
  --m_nCount;
}

POSITION CObList::InsertBefore(POSITION pos, CObject* e) {
  if (!pos) return AddHead(e);
  CNode* at = Node(pos);
  CNode* n = NewNode(at->pPrev, at, e);
  if (at->pPrev) at->pPrev->pNext = n; else m_pHead = n;
  at->pPrev = n;
  ++m_nCount;
  return reinterpret_cast<POSITION>(n);
}

POSITION CObList::InsertAfter(POSITION pos, CObject* e) {
  if (!pos) return AddTail(e);
  CNode* at = Node(pos);
  CNode* n = NewNode(at, at->pNext, e);
  if (at->pNext) at->pNext->pPrev = n; else m_pTail = n;
  at->pNext = n;
  ++m_nCount;
  return reinterpret_cast<POSITION>(n);
}

POSITION CObList::Find(CObject* v, POSITION startAfter) const {
  // Starting past startAfter lets a caller pass each result back to find duplicates: searching A,
  // B, A for A gives the first node, then the third.
  CNode* n = startAfter ? Node(startAfter)->pNext : m_pHead;
  for (; n; n = n->pNext)
    if (n->data == v) return reinterpret_cast<POSITION>(n);
  return nullptr;
}

POSITION CObList::FindIndex(INT_PTR index) const {
  if (index < 0 || index >= m_nCount) return nullptr;
  CNode* n = m_pHead;
  while (index-- > 0) n = n->pNext;
  return reinterpret_cast<POSITION>(n);
}

void CObList::Serialize(CArchive& ar) {
  // Loading appends to whatever the list already holds; it does not empty it first.
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
    for (CNode* n = m_pHead; n; n = n->pNext) ar.WriteObject(n->data);
    return;
  }
  // The count is only a promise: elements are read one at a time, so a
  // damaged count ends at the end of the file, not in a huge allocation.
  for (DWORD_PTR left = ar.ReadCount(); left > 0; --left) AddTail(ar.ReadObject(nullptr));
}
