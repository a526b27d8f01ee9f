// SVokXMLDataType: one typed attribute value of the host's XML documents.
#pragma once

#include <cstring>

#include "platform/CString.h"
#include "platform/WinTypes.h"

#define VOKXML_TYPE_EMPTY (-1)
#define VOKXML_TYPE_TEXT 0       // zero-terminated UTF-16 text
#define VOKXML_TYPE_SHORT 4      // signed 16-bit integer
#define VOKXML_TYPE_WORD 6       // 16-bit version number
#define VOKXML_TYPE_BINARY 17    // global memory block and byte count

struct SVokXMLDataType {
  int nDataType = VOKXML_TYPE_EMPTY;
  union Value {
    LPWSTR pszText;
    SHORT nShort;
    WORD wWord;
    struct {
      HGLOBAL hData;
      DWORD nBytes;
    } binary;
    BYTE raw[16];
  } value{};

  SVokXMLDataType() { value = Value{}; }
  SVokXMLDataType(int type) : nDataType(type) { value = Value{}; }

  // Releases what the value owns (text with delete[], a binary block with
  // GlobalFree), then sets the type to -1 and zeroes the value.
  void Clear();

  // A text record made from a whole string also carries the string's
  // length, in the eight bytes after the pointer that a text leaves unused:
  // the zero-terminated text would end at a U+0000 inside the string, and
  // the length lets the writer see that rather than cut the string there.
  // 0 when the record was made from bare characters.
  ULONGLONG TextLength() const {
    ULONGLONG n;
    std::memcpy(&n, value.raw + 8, sizeof n);
    return n;
  }
  void SetTextLength(ULONGLONG n) { std::memcpy(value.raw + 8, &n, sizeof n); }
};
static_assert(sizeof(SVokXMLDataType::Value) == 16, "the value takes 16 bytes");

// A text record that points at the caller's characters. The caller stays
// their owner, so such a record is handed on by value and never cleared.
inline SVokXMLDataType VokXMLTextRecord(LPCWSTR text) {
  SVokXMLDataType r(VOKXML_TYPE_TEXT);
  r.value.pszText = const_cast<LPWSTR>(text);
  return r;
}

// As above for a whole string, its length carried along (TextLength).
inline SVokXMLDataType VokXMLTextRecord(const CString& text) {
  SVokXMLDataType r = VokXMLTextRecord(text.GetString());
  r.SetTextLength(static_cast<ULONGLONG>(text.GetLength()));
  return r;
}

// A signed 16-bit record.
inline SVokXMLDataType VokXMLShortRecord(SHORT v) {
  SVokXMLDataType r(VOKXML_TYPE_SHORT);
  r.value.nShort = v;
  return r;
}

// The "Version" record every stored class writes: a 16-bit version, always 0.
// VokXMLReadVersion (VokXMLDOMDocObj.h) reads it back.
inline SVokXMLDataType VokXMLVersionRecord() { return SVokXMLDataType(VOKXML_TYPE_WORD); }
