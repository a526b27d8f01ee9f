#include "platform/LastError.h"

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}  // namespace

void SetLastError(DWORD code) { t_lastError = code; }
DWORD GetLastError() { return t_lastError; }
