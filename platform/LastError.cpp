/*
 * Keeps one error code per thread and translates errno values into codes and codes into words:
 * ENOSPC becomes ERROR_DISK_FULL, then "the disk is full". The translations store nothing. A code
 * reaches GetLastError only through SetLastError and stays until the next such call on that
 * thread.
 */
#include "platform/LastError.h"

#include <cerrno>

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}  // namespace

void SetLastError(DWORD code) { t_lastError = code; }
DWORD GetLastError() { return t_lastError; }

DWORD AfxErrorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EROFS: return ERROR_WRITE_PROTECT;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EIO: return ERROR_WRITE_FAULT;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EMLINK: return ERROR_TOO_MANY_LINKS;
    // Whatever is not listed lands here, EACCES and EPERM but also ELOOP and EEXIST, so
    // AfxErrorText words those as "permission denied" too.
    default: return ERROR_ACCESS_DENIED;
  }
}

const char* AfxErrorText(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND: return "a file is not there";
    case ERROR_PATH_NOT_FOUND: return "a folder on the way is not there";
    case ERROR_FILENAME_EXCED_RANGE: return "a name is too long for the file system";
    case ERROR_TOO_MANY_OPEN_FILES: return "too many files are open";
    case ERROR_NOT_ENOUGH_MEMORY: return "out of memory";
    case ERROR_ACCESS_DENIED: return "permission denied";
    case ERROR_WRITE_PROTECT: return "the file system is read-only";
    case ERROR_DISK_FULL: return "the disk is full";
    case ERROR_WRITE_FAULT: return "an input/output error";
    case ERROR_SHARING_VIOLATION: return "the file is busy";
    case ERROR_BAD_FILE_TYPE: return "it is not a regular file";
    case ERROR_FILE_CHANGED: return "another program changed the file meanwhile";
    // Codes such as ERROR_TOO_MANY_LINKS also end here, so the result must be tested before it is
    // printed.
    default: return nullptr;
  }
}
