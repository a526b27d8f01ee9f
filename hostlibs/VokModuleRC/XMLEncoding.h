// How the encoding of an XML text is found, as xmllint (libxml2) finds it,
// and the text made readable for expat when expat cannot read it itself.
//
// A byte-order mark decides (UTF-8, UTF-16LE, UTF-16BE), and a UTF-16 text
// with its mark is read as UTF-16 even when it declares UTF-8; without a
// mark, a text that begins "<?" in UTF-16 is UTF-16, and one that begins
// "<?xm" in EBCDIC (code page 37) is read in the encoding it declares there;
// any other text is UTF-8 unless its declaration names another encoding
// (so UTF-16 without mark or declaration is refused, at its first NUL). An
// encoding expat does not read itself (anything but UTF-8, UTF-16,
// ISO-8859-1 and US-ASCII) is converted to UTF-8 whole by iconv, which
// knows characters of any length and shift states (GB18030, ISO-2022-JP,
// UTF-7); a name iconv does not know, or bytes that are not text of the
// encoding, refuse the text.
#pragma once

#include <cstddef>
#include <string>

struct VokXMLEncoding {
  // The encoding to tell expat, overriding the declaration (nullptr: expat
  // reads the mark and the declaration itself).
  const char* force = nullptr;
  // True when expat reads `converted`, the text in UTF-8, in place of the
  // original (force is then "UTF-8").
  bool isConverted = false;
  std::string converted;
};

// Looks at the start of the text and converts it when it must be; false
// with a reason and where ("the encoding X is unknown at line 1, column 1
// (byte 0)", "bytes that are not X text at line L, column C (byte N)") when
// the text cannot be read in the encoding it declares.
bool VokFindXMLEncoding(const unsigned char* text, size_t size, VokXMLEncoding& found, std::string& error);
