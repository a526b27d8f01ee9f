// The two functions the host calls to open the flag library at start-up
// and to close it at shut-down.
#include "library/FlagLibraryInstance.h"
#include "library/VokFlagLibrary.h"
#include "module/ModuleEntry.h"
#include "module/ModuleStrings.h"
#include "module/VokFlagExports.h"
#include "hostapi/VokModuleRC.h"
#include "platform/Profile.h"

namespace {
const WCHAR kConfigFile[] = u"VokClient.ini";
const WCHAR kSection[] = u"DATA_PATH";
const WCHAR kKey[] = u"Flag";
// What the configuration gives when it names no library folder.
const WCHAR kNoFolder[] = u"ERROR";
}  // namespace

int VokFlagOpen() {
  WCHAR folder[260];
  GetPrivateProfileStringW(kSection, kKey, kNoFolder, folder, 260, kConfigFile);
  // Exactly "ERROR" means nothing is configured; any other text, "error"
  // included, is a folder name and goes to Open as it is.
  if (CString(folder) == kNoFolder || !GetFlagLibrary().Open(folder)) {
    CVokModuleRC::MessageBoxW(GetModuleInstance(), IDS_LIBRARY_INIT_ERROR, 0);
    return 0;
  }
  return 1;
}

int VokFlagClose() {
  // The host must learn when the library's changes could not be written,
  // although they are dropped all the same.
  return GetFlagLibrary().Close() ? 1 : 0;
}
