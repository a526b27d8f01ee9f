// The framework's list of object pointers. The list does not own what it
// holds: removing an element does not destroy it.
#pragma once

#include "platform/Object.h"

struct __POSITION {};
typedef __POSITION* POSITION;

class CObList : public CObject {
  DECLARE_SERIAL(CObList)
public:
  CObList() = default;
  ~CObList() override;

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  // Head and tail access; the list must not be empty (CInvalidArgException).
  CObject*& GetHead();
  CObject*& GetTail();
  CObject* RemoveHead();
  CObject* RemoveTail();

  // Appending raises CMemoryException when no node can be allocated; the
  // list is then unchanged.
  POSITION AddHead(CObject* newElement);
  POSITION AddTail(CObject* newElement);
  void RemoveAll();

  POSITION GetHeadPosition() const { return reinterpret_cast<POSITION>(m_pHead); }
  POSITION GetTailPosition() const { return reinterpret_cast<POSITION>(m_pTail); }
  // The element at pos; pos moves to the next (or previous) position, null
  // after the last. pos must be a valid position (CInvalidArgException).
  CObject*& GetNext(POSITION& pos);
  CObject* GetNext(POSITION& pos) const;
  CObject*& GetPrev(POSITION& pos);
  CObject*& GetAt(POSITION pos);
  CObject* GetAt(POSITION pos) const;
  void SetAt(POSITION pos, CObject* newElement);
  void RemoveAt(POSITION pos);
  POSITION InsertBefore(POSITION pos, CObject* newElement);
  POSITION InsertAfter(POSITION pos, CObject* newElement);

  // The first position holding the pointer, searching after startAfter
  // (from the head when null); null when not found.
  POSITION Find(CObject* searchValue, POSITION startAfter = nullptr) const;
  // The position of the zero-based index, or null when out of range.
  POSITION FindIndex(INT_PTR index) const;

  void Serialize(CArchive& ar) override;

private:
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    CObject* data;
  };
  CNode* NewNode(CNode* prev, CNode* next, CObject* data);
  static CNode* Node(POSITION pos);

  CNode* m_pHead = nullptr;
  CNode* m_pTail = nullptr;
  INT_PTR m_nCount = 0;
};
