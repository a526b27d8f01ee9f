// What a terminal is shown of text from files and users.
#include "platform/PrintableText.h"

#include <gtest/gtest.h>

TEST(PrintableText, ControlCharactersAreEscapedAndTheRestIsKept) {
  struct Case { const char* label; CString text; const char* shown; };
  const Case cases[] = {
      {"plain text and CJK", u"China \u4E2D\u56FD", "China \xE4\xB8\xAD\xE5\x9B\xBD"},
      {"a character beyond U+FFFF", u"\U0001F1E8", "\xF0\x9F\x87\xA8"},
      {"tab, line feed, carriage return, backslash", u"a\tb\nc\rd\\e", "a\\tb\\nc\\rd\\\\e"},
      {"ESC, BEL, DEL", u"\x1B[31m\a\x7F", "\\x1b[31m\\x07\\x7f"},
      {"NUL", CString(u"a\0b", 3), "a\\x00b"},
      {"C1 controls", u"\x9B" u"31m\x85", "\\u009b31m\\u0085"},
      {"bidirectional overrides and isolates", u"\u202Eabc\u2066", "\\u202eabc\\u2066"},
      {"a byte of a name that is not UTF-8", u"Caf\xDCE9", "Caf\\xe9"},
      {"another lone surrogate", u"x\xD800", "x\\ud800"},
  };
  for (const Case& c : cases) EXPECT_EQ(AfxPrintable(c.text), c.shown) << c.label;
  // Bytes as the command line gives them: UTF-8 where they are.
  EXPECT_EQ(AfxPrintable(std::string_view("\xD6\xD0 \xC3\xA9\x1B")), "\\xd6\\xd0 \xC3\xA9\\x1b");
}
