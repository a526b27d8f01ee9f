// The framework's growable array of strings.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/Object.h"

// Keeps strings in a vector behind signed indexes. Both subscript operators go through the checked
// accessors, so an index equal to the size throws instead of growing the array.
class CStringArray : public CObject {
public:
  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_items.empty(); }
  INT_PTR Add(const CString& s) { m_items.push_back(s); return GetSize() - 1; }
  // Index must be inside the array (CInvalidArgException otherwise).
  const CString& GetAt(INT_PTR i) const;
  // The reference points into the vector, so an Add that reallocates leaves it dangling.
  CString& ElementAt(INT_PTR i);
  void SetAt(INT_PTR i, const CString& s) { ElementAt(i) = s; }
  const CString& operator[](INT_PTR i) const { return GetAt(i); }
  CString& operator[](INT_PTR i) { return ElementAt(i); }
  void RemoveAt(INT_PTR i, INT_PTR count = 1);
  void RemoveAll() { m_items.clear(); }

private:
  std::vector<CString> m_items;
};
