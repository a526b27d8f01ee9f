// Loading modules: the raw entry hook, extension-module initialisation and
// termination, the library objects that link a module's classes and
// resources into the process, and a log of what happened while modules
// loaded and unloaded.
//
// The system loader here is the dynamic linker. A module's own start-up code
// (standing in for the run-time library's entry of a Windows module) calls
// AfxCoreBeginModuleLoad, runs its static initialisation (AfxClassInit for
// its classes), then its entry point with DLL_PROCESS_ATTACH, which calls
// AfxInitExtensionModule and creates a CDynLinkLibrary. On unloading it runs
// the entry point with DLL_PROCESS_DETACH (AfxTermExtensionModule), then its
// static destruction, then AfxCoreEndModuleUnload.
#pragma once

#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/WinTypes.h"

struct AFX_RESOURCE_TABLE;

struct AFX_EXTENSION_MODULE {
  BOOL bInitialized;
  HMODULE hModule;
  HMODULE hResource;
};

// The raw entry hook: from now until AfxInitExtensionModule, AfxClassInit
// collects classes for this module. The resource table (may be null) becomes
// the module's resources, found through its instance handle.
void AfxCoreBeginModuleLoad(HINSTANCE hInstance, const AFX_RESOURCE_TABLE* resources);
// Forgets the module's resources; the last step of unloading.
void AfxCoreEndModuleUnload(HINSTANCE hInstance);

// Records the module handle and takes over the classes collected since the
// raw entry hook. Gives TRUE (FALSE only for a null handle).
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
// Destroys the library objects of this module (its classes are no longer
// found by name). With bAll, also those of every other module.
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

// Links a module's classes into the process-wide chain for as long as it
// lives. Allocated on the heap by the module's entry point; owned by the
// framework from then on and destroyed by AfxTermExtensionModule.
class CDynLinkLibrary : public CObject {
  DECLARE_DYNAMIC(CDynLinkLibrary)
public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
  ~CDynLinkLibrary() override;

  HMODULE m_hModule;
  HMODULE m_hResource;
  BOOL m_bSystem;
  std::vector<CRuntimeClass*> m_classList;
};

// The instance handle of the module that contains the given address (the
// base address at which the dynamic linker mapped it), or null.
HINSTANCE AfxInstanceFromAddress(const void* address);

// The loader log: each step of loading and unloading, in order, as short
// lines ("raw entry hook", "class CVokFlagObj", ...). A module's start-up
// code adds its own steps through AfxRecordLoadEvent.
void AfxRecordLoadEvent(const std::string& event);
std::vector<std::string> AfxGetLoadEvents();
void AfxClearLoadEvents();
