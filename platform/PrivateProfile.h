// A configuration of a host's own for one call into a module: hosts that
// hand the module a folder for this run (the command line's --library, the
// video plug-ins' library parameter) write the one value the module reads
// into a private profile file and point the Windows folder at it while the
// call runs, without reading or changing the user's configuration.
#pragma once

#include <functional>
#include <string>

#include "platform/CString.h"

// Runs `call` while the Windows folder is a new temporary folder holding
// `fileName` with the single value [section] key="value" (UTF-16 with its
// mark, so that no code page setting can change it), then removes the
// folder and restores the Windows folder (also when `call` throws, which
// then passes the exception on). False with `error` set, without
// running `call`, when the value cannot be read back faithfully (longer than
// 259 characters, the profile readers' buffer, or holding a line break) or
// the file cannot be written.
bool AfxRunWithPrivateProfile(LPCWSTR fileName, LPCWSTR section, LPCWSTR key, const CString& value,
                              const std::function<void()>& call, std::string& error);
