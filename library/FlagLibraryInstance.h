// The one process-wide flag library. It is constructed by the module's
// start-up code before any entry point can run and destroyed when the
// module unloads.
#pragma once

class CVokFlagLibrary;

// The process-wide library; valid from load to unload.
CVokFlagLibrary& GetFlagLibrary();
// Used only by the module's start-up code.
void ConstructFlagLibrary();
void DestroyFlagLibrary();
