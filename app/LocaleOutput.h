// Text for the person in the locale's character set. The program's text is
// UTF-8 throughout (names, messages, the module's strings); under a locale
// of another character set (LC_ALL, LC_CTYPE, LANG: GB18030, Big5...) the
// standard output and error streams convert it on the way out. Bytes that
// are not text were made printable before (`\xHH`, PrintableText.h) and
// pass as the ASCII they are; a character the set lacks is written as
// `\uXXXX` (`\UXXXXXXXX` beyond U+FFFF).
#pragma once

#include <cstdio>
#include <string>

// The locale's character set as the C library names it ("GB18030",
// "BIG5", "UTF-8", "ANSI_X3.4-1968" for the C locale), read without
// changing the program's own locale.
std::string VokLocaleCharset();

// Puts converting streams in place of stdout and stderr when the locale's
// character set is not UTF-8 (nor plain ASCII, of which UTF-8 text is
// printed as it is); nothing otherwise, or when iconv lacks the set.
void VokOutputInLocaleCharset();

// Makes standard output write UTF-8 as it is for the rest of the run, in
// any locale: for JSON, which programs read and whose text is UTF-8 by its
// standard. Call it before anything is written to standard output.
void VokStdoutAsUtf8();

// Standard output for bytes that are not text (a PNG written to "-"):
// never converted. It is stdout itself when stdout does not convert.
FILE* VokBinaryStdout();
