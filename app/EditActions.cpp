/*
 * Turns a typed flag identifier into the flag an editing action works on, and says on stderr when
 * that fails. The lookup that takes a session also closes it on failure, so its caller only has to
 * return. Once a change is saved, the index is read again to learn the identifier as stored.
 */
#include "app/EditActions.h"

#include <cstdio>

#include <vector>

#include "app/Command.h"
#include "hostkit/LibraryIndex.h"
#include "platform/PrintableText.h"

namespace {
// The longest identifier the name dialog takes.
constexpr int kMaxIdLength = 6;
}  // namespace

int VokEditUsage(const char* usage, const std::string& error) { return VokUsageError(usage, error); }

std::string VokIdentifierProblem(const std::string& id) {
  // The length is taken after conversion from UTF-8, not in bytes: six two-byte letters fill 12
  // bytes and still pass.
  if (CString::FromUtf8(id).GetLength() <= kMaxIdLength) return std::string();
  return "a flag identifier has at most " + std::to_string(kMaxIdLength) + " characters: " + id;
}

std::optional<VokShownFlag> VokFindOrTell(const std::string& id, const char* action, const std::string& folder) {
  CString wid = CString::FromUtf8(id);
  std::optional<VokShownFlag> found = VokFindShownFlag(folder, wid);
  if (found) return found;
  if (VokIdentifierTaken(wid))
    std::fprintf(stderr,
                 "vokflag: library %s: flag %s belongs to a category that the dialog does not show (categories 2 to "
                 "5); it cannot be changed here\n",
                 action, AfxPrintable(id).c_str());
  else
    std::fprintf(stderr, "vokflag: library %s: no flag %s among the countries and organizations of %s\n", action,
                 AfxPrintable(id).c_str(), AfxPrintable(folder).c_str());
  return std::nullopt;
}

std::optional<VokShownFlag> VokFindOrClose(const std::string& id, const char* action, VokEditSession& session) {
  std::optional<VokShownFlag> found = VokFindOrTell(id, action, session.Folder());
  if (!found) session.Close(action);
  return found;
}

std::string VokStoredId(const std::string& folder, int category, int position, const std::string& typed) {
  std::vector<VokIndexEntry> entries;
  std::string why;
  std::optional<CString> found;
  // The loop has no break, so the last match wins: with position -1 and entries A, B in the
  // category, B is kept. A failed read or no match falls back to the typed text.
  if (VokReadIndexEntries(folder, entries, why) == VokIndexRead::ok)
    for (const VokIndexEntry& e : entries)
      if (e.category == category && (position < 0 || e.position == position)) found = e.flagId;
  return found ? found->ToOsBytes() : typed;
}
