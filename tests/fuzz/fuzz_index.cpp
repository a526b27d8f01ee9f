// Feeds arbitrary bytes to the index file's reader, the library's Serialize
// over an archive in memory, as Open does with INDEX.FLG. Whatever the bytes,
// reading either succeeds or raises a framework exception; afterwards the
// lists hold only entries, each once, and tearing them down is clean.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <set>

#include "library/VokFlagIndexObj.h"
#include "library/VokFlagLibrary.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CVokFlagLibrary library;
  CMemFile file(data, size);
  try {
    CArchive ar(&file, CArchive::load, 4096);
    library.Serialize(ar);
  } catch (CException* e) {
    e->Delete();
  } catch (const std::bad_alloc&) {
  }
  std::set<const CObject*> seen;
  for (int c = 0; c < 6; ++c) {
    CVokObList* list = library.GetFlagList(c);
    for (POSITION pos = list->GetHeadPosition(); pos;) {
      const CObject* o = list->GetNext(pos);
      if (!o || !o->IsKindOf(RUNTIME_CLASS(CVokFlagIndexObj)) || !seen.insert(o).second) std::abort();
    }
  }
  library.FindFlag(u"CHN");
  return 0;
}
