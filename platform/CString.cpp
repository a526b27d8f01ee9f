#include "platform/CString.h"

#include <algorithm>

size_t AfxWideLength(LPCWSTR text) {
  if (!text) return 0;
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

// Only the 26 ASCII letters change, whatever the locale; an accented letter stays as it is, also
// in CompareNoCase.
WCHAR AfxUpperAscii(WCHAR ch) { return (ch >= u'a' && ch <= u'z') ? WCHAR(ch - 32) : ch; }
WCHAR AfxLowerAscii(WCHAR ch) { return (ch >= u'A' && ch <= u'Z') ? WCHAR(ch + 32) : ch; }

CString::CString(LPCWSTR text) : m_str(text ? text : u"") {}

// The count decides the length, so zero characters inside the text are kept. Null text or a count
// of zero or less gives an empty string.
CString::CString(LPCWSTR text, int length) {
  if (text && length > 0) m_str.assign(text, static_cast<size_t>(length));
}

CString::CString(std::u16string_view text) : m_str(text) {}

CString::CString(WCHAR ch, int repeat) {
  if (repeat > 0) m_str.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(LPCWSTR text) {
  m_str = text ? text : u"";
  return *this;
}

namespace {
// The code point of the UTF-8 sequence at s[i] and its length; false when
// the bytes there are not well-formed UTF-8 (a stray or cut sequence, an
// overlong form, a surrogate, a code point above U+10FFFF).
bool DecodeUtf8(std::string_view s, size_t i, char32_t& cp, size_t& len) {
  const size_t n = s.size();
  // The bounds test comes first, so a sequence cut off by the end of the text fails instead of
  // being read past it.
  auto cont = [&](size_t k) { return k < n && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
  unsigned c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    cp = c;
    len = 1;
    return true;
  }
  // C0 and C1 could only start overlong forms of ASCII, so two-byte sequences begin at C2. For
  // example, C3 A9 gives 3 << 6 | 0x29 = U+00E9.
  if (c >= 0xC2 && c < 0xE0 && cont(i + 1)) {
    cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
    len = 2;
    return true;
  }
  if (c >= 0xE0 && c < 0xF0 && cont(i + 1) && cont(i + 2)) {
    cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
    len = 3;
    // len is already 3 when this refuses the value, so the caller can step over the whole
    // sequence: E0 80 80 is overlong and becomes one U+FFFD in text.
    return cp >= 0x800 && (cp < 0xD800 || cp >= 0xE000);
  }
  if (c >= 0xF0 && c < 0xF5 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
    // F0 9F 98 80 gives 0x1F000 + 0x600 = U+1F600.
    cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
    len = 4;
    return cp >= 0x10000 && cp <= 0x10FFFF;
  }
  // Here len keeps the caller's value, 1 in DecodeText, so just the first byte is skipped and
  // decoding resumes at the next.
  return false;
}

// UTF-8 to UTF-16; what is not UTF-8 becomes U+FFFD, or with `keepBytes`
// each such byte the lone surrogate U+DC00 + byte.
CString DecodeText(std::string_view s, bool keepBytes) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    size_t len = 1;
    if (!DecodeUtf8(s, i, cp, len)) {
      // A damaged sequence counts once in text, byte by byte when kept.
      if (keepBytes) len = 1;
      cp = keepBytes ? 0xDC00 + static_cast<unsigned char>(s[i]) : 0xFFFD;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  // Taken over, not copied: a long text is held once.
  return CString(std::move(out));
}
}  // namespace

CString CString::FromUtf8(std::string_view s) { return DecodeText(s, false); }

CString CString::FromOsBytes(std::string_view bytes) { return DecodeText(bytes, true); }

// Empty input counts as UTF-8.
bool CString::IsUtf8(std::string_view bytes) {
  char32_t cp = 0;
  size_t len = 1;
  for (size_t i = 0; i < bytes.size(); i += len)
    if (!DecodeUtf8(bytes, i, cp, len)) return false;
  return true;
}

std::string CString::ToOsBytes() const {
  std::string out;
  out.reserve(m_str.size());
  size_t from = 0;
  for (size_t i = 0; i <= m_str.size(); ++i) {
    const bool kept = i < m_str.size() && m_str[i] >= 0xDC80 && m_str[i] <= 0xDCFF &&
                      (i == 0 || m_str[i - 1] < 0xD800 || m_str[i - 1] >= 0xDC00);
    if (i < m_str.size() && !kept) continue;
    // Straight into the result: a long path is not copied on the way.
    AppendUtf8(out, m_str.data() + from, m_str.data() + i);
    if (kept) out.push_back(static_cast<char>(m_str[i] - 0xDC00));
    from = i + 1;
  }
  return out;
}

std::string CString::ToUtf8() const {
  std::string out;
  out.reserve(m_str.size());
  AppendUtf8(out, m_str.data(), m_str.data() + m_str.size());
  return out;
}

// Adds to out without clearing it. The end is given by pointer, so zero characters are converted
// like others.
void CString::AppendUtf8(std::string& out, const WCHAR* begin, const WCHAR* end) {
  for (const WCHAR* p = begin; p < end; ++p) {
    char32_t cp = *p;
    if (cp >= 0xD800 && cp < 0xDC00 && p + 1 < end && p[1] >= 0xDC00 && p[1] < 0xE000) {
      // The inverse of the split in DecodeText: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // U+1F600. The extra step of p passes the second half.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (char32_t(p[1]) - 0xDC00);
      ++p;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
}

// A negative index turns into a huge unsigned one, so at() throws std::out_of_range for it as for
// one past the end.
WCHAR CString::GetAt(int index) const { return m_str.at(static_cast<size_t>(index)); }
void CString::SetAt(int index, WCHAR ch) { m_str.at(static_cast<size_t>(index)) = ch; }

CString& CString::operator+=(const CString& other) { m_str += other.m_str; return *this; }
CString& CString::operator+=(LPCWSTR text) { if (text) m_str += text; return *this; }
CString& CString::operator+=(WCHAR ch) { m_str.push_back(ch); return *this; }
CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, LPCWSTR b) { CString r(a); r += b; return r; }
CString operator+(LPCWSTR a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, WCHAR b) { CString r(a); r += b; return r; }

// Orders by the value of the UTF-16 units, not by dictionary rules: "Z" comes before "a".
int CString::Compare(LPCWSTR other) const {
  std::u16string_view o(other ? other : u"");
  int c = std::u16string_view(m_str).compare(o);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CString::CompareNoCase(LPCWSTR other) const {
  std::u16string_view o(other ? other : u"");
  size_t n = std::min(m_str.size(), o.size());
  for (size_t i = 0; i < n; ++i) {
    // Folding to upper case also decides the order against signs between the two alphabets: "a"
    // sorts before "_" here but after it in Compare.
    WCHAR a = AfxUpperAscii(m_str[i]), b = AfxUpperAscii(o[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  if (m_str.size() == o.size()) return 0;
  return m_str.size() < o.size() ? -1 : 1;
}

CString& CString::MakeUpper() { for (auto& c : m_str) c = AfxUpperAscii(c); return *this; }
CString& CString::MakeLower() { for (auto& c : m_str) c = AfxLowerAscii(c); return *this; }

int CString::Find(LPCWSTR sub, int start) const {
  if (start < 0) start = 0;
  // A start equal to the length is allowed, since empty text is still found there; the search for
  // one character below refuses it.
  if (static_cast<size_t>(start) > m_str.size()) return -1;
  size_t p = m_str.find(sub ? sub : u"", static_cast<size_t>(start));
  return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(WCHAR ch, int start) const {
  if (start < 0) start = 0;
  if (static_cast<size_t>(start) >= m_str.size()) return -1;
  size_t p = m_str.find(ch, static_cast<size_t>(start));
  return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(WCHAR ch) const {
  size_t p = m_str.rfind(ch);
  return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

CString CString::Left(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(std::u16string_view(m_str).substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(std::u16string_view(m_str).substr(m_str.size() - static_cast<size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  first = std::clamp(first, 0, GetLength());
  // Clamped after first, so the upper bound cannot be negative: Mid(3, 10) of "abcde" gives "de".
  count = std::clamp(count, 0, GetLength() - first);
  return CString(std::u16string_view(m_str).substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

// The framework's wide-character white space: the ASCII controls tab to
// carriage return, the next line, and the Unicode space and separator
// characters (no-break space and ideographic space among them).
static bool IsSpace(WCHAR c) {
  if (c == u' ' || (c >= u'\t' && c <= u'\r')) return true;
  switch (c) {
    case 0x0085: case 0x00A0: case 0x1680: case 0x202F: case 0x205F: case 0x3000: case 0x2028: case 0x2029:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < m_str.size() && IsSpace(m_str[i])) ++i;
  m_str.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  size_t n = m_str.size();
  while (n > 0 && IsSpace(m_str[n - 1])) --n;
  m_str.resize(n);
  return *this;
}

// The right end goes first, leaving fewer characters for TrimLeft to move.
CString& CString::Trim() { TrimRight(); return TrimLeft(); }

int CString::Replace(WCHAR from, WCHAR to) {
  int n = 0;
  for (auto& c : m_str)
    if (c == from) { c = to; ++n; }
  return n;
}

// Builds the result aside and leaves the string alone until the swap, so from and to may point
// into it.
int CString::Replace(LPCWSTR from, LPCWSTR to) {
  std::u16string_view f(from ? from : u""), t(to ? to : u"");
  // Empty text would match at the same place without end.
  if (f.empty()) return 0;
  int n = 0;
  std::u16string out;
  size_t pos = 0;
  for (;;) {
    size_t p = m_str.find(f, pos);
    if (p == std::u16string::npos) break;
    out.append(m_str, pos, p - pos);
    out.append(t);
    // The search goes on behind the match and does not look at inserted text: replacing "aa" by
    // "b" in "aaa" gives "ba" and the count 1.
    pos = p + f.size();
    ++n;
  }
  if (n) {
    out.append(m_str, pos, std::u16string::npos);
    m_str.swap(out);
  }
  return n;
}

LPWSTR CString::GetBuffer(int minLength) {
  // The string really grows, filled with zeros, so the caller may write minLength characters.
  // ReleaseBuffer must follow to set the true length, and the pointer holds only until the string
  // next changes.
  if (minLength > GetLength()) m_str.resize(static_cast<size_t>(minLength));
  return m_str.data();
}

void CString::ReleaseBuffer(int newLength) {
  // A negative length means up to the first zero: after GetBuffer(10) and writing "hello" with its
  // terminator into an empty string, the length becomes 5.
  if (newLength < 0) newLength = static_cast<int>(AfxWideLength(m_str.c_str()));
  // The length can only shrink here; a larger value is cut to the current one.
  m_str.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}
