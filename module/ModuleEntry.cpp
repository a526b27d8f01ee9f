#include "module/ModuleEntry.h"

#include "platform/ExtensionModule.h"

static AFX_EXTENSION_MODULE VokFlagDLL = {FALSE, nullptr, nullptr};

HINSTANCE GetModuleInstance() { return VokFlagDLL.hModule; }

BOOL DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  switch (dwReason) {
    case DLL_PROCESS_ATTACH:
      if (!AfxInitExtensionModule(VokFlagDLL, hInstance)) return FALSE;
      // The framework owns the library object from here on and destroys it
      // when the extension module terminates.
      new CDynLinkLibrary(VokFlagDLL, FALSE);
      return TRUE;
    case DLL_PROCESS_DETACH:
      AfxTermExtensionModule(VokFlagDLL);
      return TRUE;
    default:
      return TRUE;
  }
}
