/*
 * Checks CString, which holds UTF-16 units: conversion from and to bytes, case, comparison,
 * searching, slicing, trimming and direct buffer access. There are two byte conversions with
 * different promises: the UTF-8 pair turns invalid input into U+FFFD, while the OS pair gives back
 * the original bytes whatever they were.
 */
#include "platform/CString.h"

#include <gtest/gtest.h>

TEST(CString, Utf8RoundTripKeepsEveryPlane) {
  const std::string text = "CHN \xE4\xB8\xAD\xE5\x9B\xBD \xF0\x9F\x87\xA8";  // ASCII, CJK, a surrogate pair
  CString s = CString::FromUtf8(text);
  // The length counts units: 15 bytes become 4 for the ASCII part, 3 for two characters and a
  // space, and 2 for the surrogate pair.
  EXPECT_EQ(s.GetLength(), 4 + 3 + 2);
  EXPECT_EQ(s.ToUtf8(), text);
}

TEST(CString, InvalidUtf8BecomesReplacementCharacters) {
  // C3 needs a continuation byte and the bracket is none, so only C3 is replaced and the bracket
  // survives.
  CString s = CString::FromUtf8(std::string("a\xC3(b\xED\xA0\x80", 7));  // cut sequence, encoded surrogate
  EXPECT_EQ(s[0], u'a');
  EXPECT_EQ(s[1], u'\xFFFD');
  EXPECT_EQ(s[2], u'(');
  EXPECT_EQ(s[3], u'b');
  EXPECT_EQ(s[4], u'\xFFFD');
  EXPECT_EQ(CString(u"\xD800x").ToUtf8(), "\xEF\xBF\xBDx");  // a lone surrogate
}

TEST(CString, CaseFoldingTouchesAsciiLettersOnly) {
  EXPECT_EQ(CString(u"chn").CompareNoCase(u"CHN"), 0);
  EXPECT_NE(CString(u"\u00E9").CompareNoCase(u"\u00C9"), 0);  // é and É stay different
  // A string that is a prefix of the other sorts first.
  EXPECT_LT(CString(u"ab").CompareNoCase(u"ABC"), 0);
  CString s(u"fr\u00E9Dz[");
  // Changes s itself, so MakeLower below starts from the upper-case text. The bracket, which
  // follows Z in ASCII, stays as it is.
  EXPECT_EQ(s.MakeUpper(), CString(u"FR\u00E9DZ["));
  EXPECT_EQ(s.MakeLower(), CString(u"fr\u00E9dz["));
}

TEST(CString, CompareIsExactAndOrdered) {
  EXPECT_EQ(CString(u"CHN").Compare(u"CHN"), 0);
  EXPECT_NE(CString(u"chn").Compare(u"CHN"), 0);
  EXPECT_LT(CString(u"A").Compare(u"B"), 0);
  // A null pointer compares like an empty string.
  EXPECT_GT(CString(u"B").Compare(nullptr), 0);
}

TEST(CString, FindAndSlicing) {
  CString s(u"United Nations");
  EXPECT_EQ(s.Find(u"Nat"), 7);
  EXPECT_EQ(s.Find(u"Nat", 8), -1);
  EXPECT_EQ(s.Find(u""), 0);
  // The search starts at index 2 and so passes over the n at 1.
  EXPECT_EQ(s.Find(u'n', 2), 12);
  EXPECT_EQ(s.Find(u'N'), 7);
  EXPECT_EQ(s.ReverseFind(u'n'), 12);
  EXPECT_EQ(s.Left(6), CString(u"United"));
  EXPECT_EQ(s.Mid(7), CString(u"Nations"));
  // Starts and counts outside the string are clamped, not treated as errors.
  EXPECT_EQ(s.Mid(20, 3), CString());
  EXPECT_EQ(s.Right(100), s);
  EXPECT_EQ(s.Left(-1), CString());
}

TEST(CString, TrimAndReplace) {
  CString s(u" \t CHN \r\n");
  EXPECT_EQ(s.Trim(), CString(u"CHN"));
  CString p(u"a\\b\\c");
  EXPECT_EQ(p.Replace(u'\\', u'/'), 2);
  EXPECT_EQ(p, CString(u"a/b/c"));
  CString q(u"xxaxx");
  EXPECT_EQ(q.Replace(u"xx", u"y"), 2);
  EXPECT_EQ(q, CString(u"yay"));
}

TEST(CString, BufferAccess) {
  CString s;
  LPWSTR b = s.GetBuffer(8);
  b[0] = u'O';
  b[1] = u'K';
  b[2] = 0;
  // Takes the new length from the terminating zero, so b[2] must be set first.
  s.ReleaseBuffer();
  EXPECT_EQ(s, CString(u"OK"));
}

TEST(CString, TrimTakesTheWideWhiteSpace) {
  struct Case { const char* label; const char16_t* text; };
  const Case cases[] = {
      {"no-break space", u"\u00A0CHN\u00A0"},
      {"ideographic space", u"\u3000CHN\u3000"},
      {"en quad to hair space", u"\u2000\u200ACHN\u2009"},
      {"line and paragraph separators", u"\u2028CHN\u2029"},
      {"next line and narrow no-break space", u"\u0085CHN\u202F"},
  };
  for (const Case& c : cases) EXPECT_EQ(CString(c.text).Trim(), CString(u"CHN")) << c.label;
  EXPECT_EQ(CString(u"\u200BCHN\uFEFF").Trim(), CString(u"\u200BCHN\uFEFF")) << "zero-width characters are not white space";
  EXPECT_EQ(CString(u"C\u3000N").Trim(), CString(u"C\u3000N")) << "only the ends";
}

TEST(CString, OsBytesComeBackAsTheyWereWhateverTheyHold) {
  struct Case { const char* label; std::string bytes; };
  const Case cases[] = {
      {"UTF-8", "Caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x87\xA8"},
      {"GBK bytes", "\xD6\xD0\xB9\xFA.png"},
      {"Latin-1 bytes", "Caf\xE9"},
      {"a cut sequence", "a\xC3(b"},
      {"an encoded surrogate", "\xED\xA0\x80"},
      {"a byte that looks like a kept one in UTF-8", "\xED\xB2\x80"},
  };
  for (const Case& c : cases) {
    const CString s = CString::FromOsBytes(c.bytes);
    EXPECT_EQ(s.ToOsBytes(), c.bytes) << c.label;
  }
  // Valid UTF-8 reads as text, and a stray byte as its own stand-in.
  EXPECT_EQ(CString::FromOsBytes("Caf\xC3\xA9"), CString(u"Caf\u00E9"));
  // A stray byte is kept as DC00 plus its value, so E9 becomes DCE9.
  EXPECT_EQ(CString::FromOsBytes("Caf\xE9"), CString(u"Caf\xDCE9"));
  EXPECT_EQ(CString(u"Caf\xDCE9").ToUtf8(), "Caf\xEF\xBF\xBD") << "text output shows it as U+FFFD";
}
