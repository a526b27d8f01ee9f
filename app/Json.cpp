#include "app/Json.h"

#include <cstdio>

std::string VokJsonString(const CString& text) {
  std::string out = "\"";
  const int n = text.GetLength();
  for (int i = 0; i < n; ++i) {
    const WCHAR c = text[i];
    const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
    if (pair) {
      out += CString(text.GetString() + i, 2).ToUtf8();
      ++i;
      continue;
    }
    switch (c) {
      case u'"': out += "\\\""; continue;
      case u'\\': out += "\\\\"; continue;
      case u'\n': out += "\\n"; continue;
      case u'\r': out += "\\r"; continue;
      case u'\t': out += "\\t"; continue;
      default: break;
    }
    // JSON may carry DEL, the C1 controls and the bidirectional controls
    // raw, but a terminal would act on them; a lone surrogate (a byte of a
    // name that is not UTF-8) has no UTF-8 form.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
        (c >= 0xD800 && c < 0xE000)) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += CString(&c, 1).ToUtf8();
    }
  }
  return out + "\"";
}
