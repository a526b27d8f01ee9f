/*
 * Holds one process-wide lookup and sends bare names through it; other paths pass unchanged.
 */
#include "hostlibs/VokPicture/PictureNames.h"

#include <utility>

namespace vokpic {
namespace {
BareNameLookup& Lookup() {
  // Built on first use, so registration works even during static initialisation.
  static BareNameLookup* lookup = new BareNameLookup;  // lives until exit
  return *lookup;
}
}  // namespace

void SetBareNameLookup(BareNameLookup lookup) { Lookup() = std::move(lookup); }

bool IsBareName(const CString& path) {
  if (path.IsEmpty() || path == u"." || path == u"..") return false;
  for (int i = 0; i < path.GetLength(); ++i)
    if (path[i] == u'\\' || path[i] == u'/' || path[i] == u':') return false;
  return true;
}

CString ResolveShownPath(const CString& path) {
  if (!IsBareName(path)) return path;
  // Calling an empty std::function would throw, hence the test first.
  return Lookup() ? Lookup()(path) : CString();
}

}  // namespace vokpic
