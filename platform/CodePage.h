// Text in an 8-bit code page, as one-byte-character archive strings carry
// it, converted to UTF-16.
//
// The code page is the one named by the environment setting VOK_CODEPAGE
// (an iconv name such as "CP1252" or "GBK"), else the character set of the
// locale (LC_ALL, LC_CTYPE, LANG). Bytes that are not valid in it become
// U+FFFD, and *pLossy (when given) is set to true; conversion never fails.
#pragma once

#include <string>
#include <string_view>

#include "platform/CString.h"

CString AfxWideFromCodePage(std::string_view bytes, bool* pLossy = nullptr);
// The iconv name in force for the conversion above.
std::string AfxCodePageName();
