#include "library/FlagLibraryInstance.h"

#include <new>

#include "library/VokFlagLibrary.h"

namespace {
// Storage without a constructor of its own, so that only the start-up code
// decides when the library is built and torn down.
alignas(CVokFlagLibrary) unsigned char g_storage[sizeof(CVokFlagLibrary)];
CVokFlagLibrary* g_library = nullptr;
}  // namespace

CVokFlagLibrary& GetFlagLibrary() { return *g_library; }

void ConstructFlagLibrary() {
  if (!g_library) g_library = new (g_storage) CVokFlagLibrary;
}

void DestroyFlagLibrary() {
  if (!g_library) return;
  g_library->~CVokFlagLibrary();
  g_library = nullptr;
}
