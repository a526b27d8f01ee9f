// VokModuleRC: message boxes from a module's string table, and the version
// conversion of stored records.
#pragma once

#include "platform/WinTypes.h"

class CVokModuleRC {
public:
  // Shows the text with that id from the module's string table (in the
  // current language) to the person at the screen, with the style given;
  // gives the button pressed (IDNO, 7, for No). Without such a string the
  // box says so by number.
  static int MessageBoxW(HINSTANCE hResource, UINT nStringId, UINT nStyle);
};

// Converts a stored version to the current one for a class. Every version is
// read with the current layout, so this accepts any version: the output is
// the stored version and the result 1.
int VokVersionConvert(WORD storedVersion, WORD currentVersion, int& output, LPCWSTR className);

namespace vokhosttest {
// How often VokVersionConvert has been called in this process, so that
// tests see which loading paths ask for a version conversion.
int VersionConvertCalls();
}  // namespace vokhosttest
