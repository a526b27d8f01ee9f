/*
 * Checks indexes before the vector is touched, throwing on a bad one.
 */
#include "platform/StringArray.h"

#include "platform/Exceptions.h"

const CString& CStringArray::GetAt(INT_PTR i) const {
  if (i < 0 || i >= GetSize()) AfxThrowInvalidArgException();
  return m_items[static_cast<size_t>(i)];
}

CString& CStringArray::ElementAt(INT_PTR i) {
  if (i < 0 || i >= GetSize()) AfxThrowInvalidArgException();
  return m_items[static_cast<size_t>(i)];
}

void CStringArray::RemoveAt(INT_PTR i, INT_PTR count) {
  // An empty range at the end is allowed: with three strings, index 3 with count 0 passes, but
  // with count 1 throws.
  if (i < 0 || count < 0 || i + count > GetSize()) AfxThrowInvalidArgException();
  m_items.erase(m_items.begin() + i, m_items.begin() + i + count);
}
