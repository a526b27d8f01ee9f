// Which library paints a host instance's library flags. A process opens one
// library through the module (the first a host asks for); an instance set
// to another folder has that library read apart: its index and pictures
// read, never written, pruned or locked, so that a country library and a
// club library can be shown side by side in one program.
#pragma once

#include <string>

namespace vokhostkit {

struct LibraryUse {
  // The library folder read for the instance (LibraryFolderFor's choice);
  // empty when there is none, with `error` saying why.
  std::string folder;
  // True when it is the process's own library, opened by the module (or
  // the one the next library flag opens, when none is open yet); false when
  // it is read apart.
  bool processLibrary = false;
  // The process's library failed to open: its flags cannot be painted.
  bool failed = false;
  // Why there is no folder, or why the process's library failed to open.
  std::string error;
};

// Which library paints library flags for the library setting `library`
// (FlagSettings::library; empty for the configured or the built-in one), as
// a paint would choose it now. Takes the module gate briefly: call it
// without the gate held, from any thread. Never throws.
LibraryUse LibraryInUseFor(const std::string& library);

}  // namespace vokhostkit
