/*
 * Finds flag entries by category and position, or by identifier across the category lists. Lookups
 * by position go through GetFlagCount, so they find nothing until the library is open. The entries
 * handed out are the lists' own elements, not copies, so a change made through them changes the
 * library.
 */
#include "library/VokFlagLibrary.h"

#include "platform/Exceptions.h"

IMPLEMENT_SERIAL(CVokFlagLibrary, CVokObject, 0)

CVokFlagLibrary::CVokFlagLibrary() : m_bOpen(FALSE), m_bModified(FALSE) {
  // Every reader of the lists takes their elements as entries, so reading
  // the index accepts nothing else.
  for (CVokObList& list : m_FlagList) list.SetElementClass(RUNTIME_CLASS(CVokFlagIndexObj));
}

CVokObList* CVokFlagLibrary::GetFlagList(int category) { return &m_FlagList[FlagCategoryList(category)]; }

int CVokFlagLibrary::GetFlagCount(int category) {
  if (!m_bOpen) return 0;
  return static_cast<int>(GetFlagList(category)->GetCount());
}

CVokFlagIndexObj* CVokFlagLibrary::GetFlagAt(int category, int index) {
  // With three entries, index 3 already gives null; a closed library counts 0, which rules out
  // every index.
  if (index < 0 || index >= GetFlagCount(category)) return nullptr;
  CVokObList* list = GetFlagList(category);
  POSITION pos = list->FindIndex(index);
  if (!pos) AfxThrowInvalidArgException();
  return static_cast<CVokFlagIndexObj*>(list->GetAt(pos));
}

CVokFlagIndexObj* CVokFlagLibrary::FindFlag(LPCWSTR flagId) {
  if (!flagId || !*flagId) return nullptr;
  for (int c = 0; c < FLAG_CATEGORY_COUNT; ++c) {
    CVokObList& list = m_FlagList[c];
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      auto* entry = static_cast<CVokFlagIndexObj*>(list.GetNext(pos));
      if (entry && entry->FlagID.CompareNoCase(flagId) == 0) return entry;
    }
  }
  return nullptr;
}

