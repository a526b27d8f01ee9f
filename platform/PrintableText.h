// Text that comes from files and users (flag names, picture names, paths)
// printed on a terminal: control characters are written as escapes, so that
// a name can neither end its field or line nor send the terminal a command.
#pragma once

#include <string>
#include <string_view>

#include "platform/CString.h"

// The text as UTF-8 with these written as escapes: tab, line feed, carriage
// return and backslash as \t, \n, \r and \\; the other C0 controls and DEL
// as \xHH; the C1 controls and the bidirectional overrides and isolates
// (U+202A to U+202E, U+2066 to U+2069) as \uHHHH; a byte that was not
// UTF-8 (kept as U+DC80 to U+DCFF, CString::FromOsBytes) as \xHH; another
// lone surrogate as \uHHHH. Everything else is written as it is.
std::string AfxPrintable(const CString& text);
// The same for bytes (UTF-8 where they are, as the OS and the command line
// give them).
std::string AfxPrintable(std::string_view bytes);
