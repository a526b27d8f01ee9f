// The module's entry point and instance handle (not exported).
#pragma once

#include "platform/WinTypes.h"

// The entry point with the Win32 reasons; the module's start-up code calls
// it. Gives FALSE when process attach fails.
BOOL DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved);

// The module's resource instance: the handle recorded when the extension
// module was initialised at load. Null before that.
HINSTANCE GetModuleInstance();
