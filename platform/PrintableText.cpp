/*
 * Turns text into a form fit for a terminal in one pass over its UTF-16 units. Stretches that need
 * no escape are copied whole, and each escape is written between them.
 */
#include "platform/PrintableText.h"

#include <cstdio>

namespace {
void AppendHex(std::string& out, const char* form, unsigned value) {
  char buf[12];
  std::snprintf(buf, sizeof buf, form, value);
  out += buf;
}

bool IsHigh(WCHAR c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLow(WCHAR c) { return c >= 0xDC00 && c < 0xE000; }

}  // namespace

std::string AfxPrintable(const CString& text) {
  std::string out;
  const int n = text.GetLength();
  out.reserve(static_cast<size_t>(n));
  // Runs of characters shown as they are go to UTF-8 in one piece.
  int plainFrom = 0;
  auto flush = [&](int upTo) {
    if (upTo > plainFrom) CString::AppendUtf8(out, text.GetString() + plainFrom, text.GetString() + upTo);
  };
  for (int i = 0; i < n; ++i) {
    const WCHAR c = text[i];
    if (IsHigh(c) && i + 1 < n && IsLow(text[i + 1])) {
      ++i;  // a pair: a character beyond U+FFFF, shown as it is
      continue;
    }
    const char* named = c == u'\t' ? "\\t" : c == u'\n' ? "\\n" : c == u'\r' ? "\\r" : c == u'\\' ? "\\\\" : nullptr;
    // Lone units U+DC80 to U+DCFF satisfy this test and the next one. The byte form wins because
    // it is tried first below: U+DC9B less 0xDC00 is 0x9B, written as \x9b.
    const bool asByte = c < 0x20 || c == 0x7F || (c >= 0xDC80 && c <= 0xDCFF);
    const bool asCode = (c >= 0x80 && c < 0xA0) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
                        IsHigh(c) || IsLow(c);
    if (!named && !asByte && !asCode) continue;
    // The pending stretch must go out before the escape to keep the order; the next one starts
    // after the escaped unit.
    flush(i);
    plainFrom = i + 1;
    if (named)
      out += named;
    else if (asByte)
      AppendHex(out, "\\x%02x", c >= 0xDC00 ? c - 0xDC00u : c);
    else
      AppendHex(out, "\\u%04x", c);
  }
  flush(n);
  return out;
}

std::string AfxPrintable(std::string_view bytes) { return AfxPrintable(CString::FromOsBytes(bytes)); }
