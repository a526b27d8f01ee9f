#include "hostlibs/VokModuleRC/XMLEncoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool StartsWith(const unsigned char* text, size_t size, std::string_view prefix) {
  return size >= prefix.size() && std::memcmp(text, prefix.data(), prefix.size()) == 0;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// The encoding name of an XML declaration at the start of `decl` (ASCII),
// or empty when there is no declaration or it names none; a declaration
// that is not well-formed is left for expat to refuse.
std::string DeclaredName(std::string_view decl) {
  if (decl.substr(0, 5) != "<?xml") return std::string();
  const size_t end = decl.find("?>");
  decl = decl.substr(0, end);
  const size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return std::string();
  size_t p = at + 8;
  const auto space = [&] {
    while (p < decl.size() && (decl[p] == ' ' || decl[p] == '\t' || decl[p] == '\r' || decl[p] == '\n')) ++p;
  };
  space();
  if (p >= decl.size() || decl[p] != '=') return std::string();
  ++p;
  space();
  if (p >= decl.size() || (decl[p] != '"' && decl[p] != '\'')) return std::string();
  const char quote = decl[p++];
  const size_t close = decl.find(quote, p);
  if (close == std::string_view::npos) return std::string();
  return std::string(decl.substr(p, close - p));
}

// The encodings expat reads itself.
bool ExpatReads(const std::string& name) {
  for (const char* own : {"UTF-8", "UTF-16", "UTF-16LE", "UTF-16BE", "ISO-8859-1", "US-ASCII"})
    if (SameName(name, own)) return true;
  return false;
}

// Where byte `at` of a text whose line ends are ASCII's lies, as expat says it.
std::string Where(const unsigned char* text, size_t at) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return " at line " + std::to_string(line) + ", column " + std::to_string(column) + " (byte " + std::to_string(at) + ")";
}

struct Iconv {
  iconv_t cd;
  ~Iconv() {
    if (cd != iconv_t(-1)) iconv_close(cd);
  }
};

// The whole text in UTF-8; false with the reason.
bool ToUtf8(const std::string& from, const unsigned char* text, size_t size, std::string& out, std::string& error) {
  Iconv c{iconv_open("UTF-8", from.c_str())};
  if (c.cd == iconv_t(-1)) {
    error = "the encoding " + from + " is unknown" + Where(text, 0);
    return false;
  }
  out.clear();
  char* in = const_cast<char*>(reinterpret_cast<const char*>(text));
  size_t inLeft = size;
  // Most texts grow little; the string doubles when one grows more.
  std::string buffer;
  buffer.resize(size + size / 2 + 16);
  size_t used = 0;
  for (;;) {
    char* outp = buffer.data() + used;
    size_t outLeft = buffer.size() - used;
    const size_t r = iconv(c.cd, inLeft ? &in : nullptr, inLeft ? &inLeft : nullptr, &outp, &outLeft);
    used = buffer.size() - outLeft;
    if (r != size_t(-1)) {
      if (inLeft == 0) {
        // Bytes a shift state owes come with a final call.
        outp = buffer.data() + used;
        outLeft = buffer.size() - used;
        if (iconv(c.cd, nullptr, nullptr, &outp, &outLeft) == size_t(-1) && errno == E2BIG) {
          buffer.resize(buffer.size() + 16);
          continue;
        }
        used = buffer.size() - outLeft;
        break;
      }
      continue;
    }
    if (errno == E2BIG) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    error = (errno == EINVAL ? "the text ends inside a character of " : "bytes that are not text of ") + from +
            Where(text, size - inLeft);
    return false;
  }
  buffer.resize(used);
  buffer.shrink_to_fit();
  out = std::move(buffer);
  return true;
}

// The declaration of an EBCDIC text, in ASCII (up to its end or 256 bytes).
std::string EbcdicDeclaration(const unsigned char* text, size_t size) {
  Iconv c{iconv_open("UTF-8", "IBM037")};
  if (c.cd == iconv_t(-1)) return std::string();
  std::string decl;
  for (size_t i = 0; i < size && i < 256; ++i) {
    char byte = char(text[i]), ascii[8];
    char* in = &byte;
    size_t inLeft = 1;
    char* out = ascii;
    size_t outLeft = sizeof ascii;
    if (iconv(c.cd, &in, &inLeft, &out, &outLeft) == size_t(-1)) break;
    decl.append(ascii, sizeof ascii - outLeft);
    if (decl.size() >= 2 && decl.compare(decl.size() - 2, 2, "?>") == 0) break;
  }
  return decl;
}

}  // namespace

bool VokFindXMLEncoding(const unsigned char* text, size_t size, VokXMLEncoding& found, std::string& error) {
  found = VokXMLEncoding();
  using namespace std::string_view_literals;
  if (StartsWith(text, size, "\xFF\xFE"sv) || StartsWith(text, size, "\xFE\xFF"sv)) {
    // The mark decides. A declaration of UTF-8 is taken as written by a
    // program that knew no better; any other that is not UTF-16 is refused
    // by expat.
    const bool little = text[0] == 0xFF;
    std::string decl;
    for (size_t i = 2; i + 1 < size && decl.size() < 256; i += 2) {
      const unsigned lo = little ? text[i] : text[i + 1], hi = little ? text[i + 1] : text[i];
      if (hi || lo >= 0x80) break;
      decl += char(lo);
      if (decl.size() >= 2 && decl.compare(decl.size() - 2, 2, "?>") == 0) break;
    }
    if (SameName(DeclaredName(decl), "UTF-8")) found.force = little ? "UTF-16LE" : "UTF-16BE";
    return true;
  }
  if (StartsWith(text, size, "\xEF\xBB\xBF"sv)) return true;
  // UTF-16 without its mark, beginning with a declaration: expat reads it.
  if (StartsWith(text, size, std::string_view("<\0?\0", 4)) || StartsWith(text, size, std::string_view("\0<\0?", 4)))
    return true;
  std::string name;
  if (StartsWith(text, size, "\x4C\x6F\xA7\x94"sv)) {
    name = DeclaredName(EbcdicDeclaration(text, size));
    if (name.empty()) name = "IBM037";
  } else {
    // Anything else is UTF-8 unless it declares otherwise. expat alone
    // would take a text beginning with "<" and a NUL for UTF-16, whatever
    // it is told; as UTF-8 it holds U+0000, which XML has no place for.
    name = DeclaredName(std::string_view(reinterpret_cast<const char*>(text), size < 256 ? size : 256));
    if (name.empty() || ExpatReads(name)) {
      for (size_t i = 0; i < 2 && i < size; ++i)
        if (text[i] == 0) {
          error = "a character XML has no place for (U+0000)" + Where(text, i);
          return false;
        }
      return true;
    }
  }
  if (!ToUtf8(name, text, size, found.converted, error)) return false;
  found.force = "UTF-8";
  found.isConverted = true;
  return true;
}
