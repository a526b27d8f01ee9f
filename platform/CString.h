// The framework's string: UTF-16 text (char16_t), as on Windows.
//
// Case-insensitive comparison and upper or lower casing fold the ASCII
// letters only, as the framework does in its default locale. Conversion to
// and from UTF-8 is for the OS boundary and the terminal; invalid input
// becomes U+FFFD instead of failing.
#pragma once

#include <string>
#include <string_view>

#include "platform/WinTypes.h"

class CString {
public:
  CString() = default;
  CString(LPCWSTR text);                  // null gives the empty string
  CString(LPCWSTR text, int length);      // the first length characters
  CString(std::u16string_view text);
  CString(std::u16string&& text) noexcept : m_str(std::move(text)) {}  // takes the characters over
  CString(WCHAR ch, int repeat = 1);
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(LPCWSTR text);

  // UTF-8 in and out, for file names, the terminal and libraries.
  static CString FromUtf8(std::string_view utf8);
  std::string ToUtf8() const;
  // Appends the UTF-8 of the characters [begin, end) to out, without a copy
  // of them on the way (for long texts); a lone surrogate becomes U+FFFD.
  static void AppendUtf8(std::string& out, const WCHAR* begin, const WCHAR* end);
  // Names as the OS keeps them: any bytes, UTF-8 where they are. A byte that
  // is not part of valid UTF-8 becomes the lone surrogate U+DC00 + byte and
  // goes back to that byte, so a file name in another encoding survives the
  // way through UTF-16 unchanged (ToUtf8 shows such a byte as U+FFFD).
  static CString FromOsBytes(std::string_view bytes);
  std::string ToOsBytes() const;
  // true when the bytes are well-formed UTF-8 throughout (no stray or cut
  // sequence, overlong form, surrogate or code point above U+10FFFF).
  static bool IsUtf8(std::string_view bytes);

  int GetLength() const { return static_cast<int>(m_str.size()); }
  BOOL IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  LPCWSTR GetString() const { return m_str.c_str(); }
  operator LPCWSTR() const { return m_str.c_str(); }
  const std::u16string& Str() const { return m_str; }

  WCHAR GetAt(int index) const;           // index must be inside the string
  void SetAt(int index, WCHAR ch);
  WCHAR operator[](int index) const { return GetAt(index); }

  CString& operator+=(const CString& other);
  CString& operator+=(LPCWSTR text);
  CString& operator+=(WCHAR ch);
  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, LPCWSTR b);
  friend CString operator+(LPCWSTR a, const CString& b);
  friend CString operator+(const CString& a, WCHAR b);

  // <0, 0, >0 like the C library; exact code-unit order.
  int Compare(LPCWSTR other) const;
  // As Compare, with ASCII letters folded to upper case first.
  int CompareNoCase(LPCWSTR other) const;

  CString& MakeUpper();                   // ASCII letters only
  CString& MakeLower();                   // ASCII letters only

  // Position of the first occurrence at or after start, or -1.
  int Find(LPCWSTR sub, int start = 0) const;
  int Find(WCHAR ch, int start = 0) const;
  int ReverseFind(WCHAR ch) const;        // last occurrence, or -1

  CString Left(int count) const;          // counts are clamped to the string
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;

  // White space is the framework's wide-character test: the ASCII space,
  // tab, line feed, carriage return, vertical tab and form feed, U+0085, and
  // the Unicode spaces and separators (U+00A0, U+1680, U+2000 to U+200A,
  // U+2028, U+2029, U+202F, U+205F, U+3000).
  CString& Trim();
  CString& TrimLeft();
  CString& TrimRight();

  int Replace(WCHAR from, WCHAR to);      // gives the number replaced
  int Replace(LPCWSTR from, LPCWSTR to);

  // Direct access for APIs that fill a buffer: GetBuffer makes room for at
  // least minLength characters; ReleaseBuffer cuts at newLength, or at the
  // first terminator when newLength is -1.
  LPWSTR GetBuffer(int minLength);
  void ReleaseBuffer(int newLength = -1);

  friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
  friend bool operator==(const CString& a, LPCWSTR b) { return a.Compare(b) == 0; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, LPCWSTR b) { return !(a == b); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }

private:
  std::u16string m_str;
};

// Length of a terminated UTF-16 text; null counts as empty.
size_t AfxWideLength(LPCWSTR text);
// ASCII-only folding of one character.
WCHAR AfxUpperAscii(WCHAR ch);
WCHAR AfxLowerAscii(WCHAR ch);
