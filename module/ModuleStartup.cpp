// The module's start-up code, standing in for the run-time library's entry
// of a Windows module: the dynamic linker runs ModuleLoad when the module is
// mapped (linked in or opened at run time), and ModuleUnload runs when it is
// unmapped or the process ends.
//
// Load order: the raw entry hook; static initialisation (the three runtime
// classes registered, then the process-wide flag library constructed and its
// destruction registered); the entry point's process-attach step.
// Unload order: the entry point's process-detach step, then static
// destruction (the library's destructor, which closes a library still open).
//
// The steps are called one after another from here instead of being left to
// the order of static constructors across files, which C++ does not fix.

#include "flag/VokFlagObj.h"
#include "library/FlagLibraryInstance.h"
#include "library/VokFlagIndexObj.h"
#include "library/VokFlagLibrary.h"
#include "module/ModuleEntry.h"
#include "platform/ExtensionModule.h"
#include "ui/ModuleResources.h"

extern "C" void* __dso_handle;
extern "C" int __cxa_atexit(void (*)(void*), void*, void*);

namespace {
HINSTANCE g_hInstance = nullptr;
bool g_loaded = false;

void StaticDestruction() {
  DestroyFlagLibrary();
  AfxRecordLoadEvent("flag library destroyed");
}

// Registered with the module's own handle, so it runs when this module is
// unloaded (or, for a module linked into the program, at exit) and before
// anything the platform registered earlier is torn down.
void ModuleUnload(void*) {
  if (!g_loaded) return;
  g_loaded = false;
  DllMain(g_hInstance, DLL_PROCESS_DETACH, nullptr);
  StaticDestruction();
  AfxCoreEndModuleUnload(g_hInstance);
}

__attribute__((constructor)) void ModuleLoad() {
  g_hInstance = AfxInstanceFromAddress(reinterpret_cast<const void*>(&ModuleLoad));
  AfxCoreBeginModuleLoad(g_hInstance, GetModuleResourceTable());

  AfxClassInit(RUNTIME_CLASS(CVokFlagIndexObj));
  AfxClassInit(RUNTIME_CLASS(CVokFlagLibrary));
  AfxClassInit(RUNTIME_CLASS(CVokFlagObj));
  ConstructFlagLibrary();
  AfxRecordLoadEvent("flag library constructed");
  g_loaded = true;
  __cxa_atexit(&ModuleUnload, nullptr, &__dso_handle);

  if (!DllMain(g_hInstance, DLL_PROCESS_ATTACH, nullptr)) {
    // A failed attach is undone in the unload order. The dynamic linker
    // cannot be told from here that the load failed, so dlopen still
    // succeeds and the module stays mapped without its flag library; the
    // recorded event is how a host can tell (README, "A failed load").
    AfxRecordLoadEvent("process attach failed");
    ModuleUnload(nullptr);
  }
}
}  // namespace
