// The little JSON that vokflag prints: strings escaped for JSON.
#pragma once

#include <string>

#include "platform/CString.h"

// The text as a JSON string literal, quotes included (UTF-8, with the
// characters JSON requires escaped).
std::string VokJsonString(const CString& text);
