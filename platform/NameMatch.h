// When a file name on disk stands for a name the module asks for. Libraries
// come from other systems: Windows archives unpacked here leave names in the
// bytes of a Chinese code page, macOS leaves them decomposed (NFD), and both
// ignore letter case. A name on disk matches a wanted name when both give
// the same key: the text in NFC with ASCII letters upper-cased, the name on
// disk read as UTF-8 or, when it is not valid UTF-8, in each of the name code
// pages (docs/formats.md, "Names of files").
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"

// The key of a name the module asks for: NFC, ASCII letters in capitals.
std::u16string AfxNameKey(const CString& name);

// The keys a name read from the OS stands for, computed with converters
// opened once, so that a listing of many names pays for them once.
class CNameKeys {
public:
  // Opens the converters of the name code pages: VOK_CODEPAGE when it is
  // set, else 936 and 950 (the module's Chinese languages); one iconv does
  // not know is left out.
  CNameKeys();
  ~CNameKeys();
  CNameKeys(const CNameKeys&) = delete;
  CNameKeys& operator=(const CNameKeys&) = delete;

  // The keys of osName: one for valid UTF-8, else the key of the bytes as
  // the module carries them (CString::FromOsBytes) and one per code page in
  // which the bytes decode without error.
  void KeysOf(const std::string& osName, std::vector<std::u16string>& keys) const;
  // TRUE when osName is a spelling of the wanted key.
  bool Matches(const std::string& osName, const std::u16string& wantedKey) const;

private:
  std::vector<void*> m_converters;  // iconv_t
};
