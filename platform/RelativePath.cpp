/*
 * Joins two relative paths purely as text, using one stack of components and never asking the
 * disk.
 */
#include "platform/RelativePath.h"

#include <vector>

namespace {
bool IsSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }

// Adds the components of `path` to `parts`; false as soon as a ".." would
// climb above the root.
bool Walk(const CString& path, std::vector<CString>& parts) {
  const int n = path.GetLength();
  for (int start = 0; start <= n;) {
    int end = start;
    while (end < n && !IsSeparator(path[end])) ++end;
    const CString part = path.Mid(start, end - start);
    if (part == u"..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!part.IsEmpty() && part != u".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  return true;
}
}  // namespace

BOOL AfxJoinInside(const CString& base, const CString& relative, CString& joined) {
  joined.Empty();
  for (const CString* s : {&base, &relative})
    for (int i = 0; i < s->GetLength(); ++i)
      if ((*s)[i] == u':' || (*s)[i] == 0) return FALSE;
  std::vector<CString> parts;
  // Both walks share the stack, so ".." in the relative path can remove folders of the base. With
  // base "a\b", "..\c.png" gives "a\c.png", while "..\..\c.png" leaves one component and is
  // refused.
  if (!Walk(base, parts) || !Walk(relative, parts) || parts.size() < 2) return FALSE;
  for (size_t i = 0; i < parts.size(); ++i) joined += (i ? u"\\" : u"") + parts[i];
  return TRUE;
}
