/*
 * Converts code-page bytes to UTF-16 through iconv. Both public functions get their converter from
 * OpenConverter, which tries the environment setting first and then the locale's character set. A
 * converter is opened for each call and closed at its end, so no conversion state passes from one
 * text to the next.
 */
#include "platform/CodePage.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

std::string LocaleCodeset() {
  // Reads the locale from the environment into an object of its own, so the result does not depend
  // on setlocale having been called and the process locale stays as it is.
  locale_t loc = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return "ASCII";
  // Copied into a string because the text belongs to loc, which is freed next.
  std::string name = ::nl_langinfo_l(CODESET, loc);
  ::freelocale(loc);
  return name.empty() ? "ASCII" : name;
}

// An open converter for the first name that iconv knows, or (iconv_t)-1.
iconv_t OpenConverter(std::string* usedName) {
  const char* setting = std::getenv("VOK_CODEPAGE");
  std::vector<std::string> names;
  if (setting && *setting) names.emplace_back(setting);
  names.push_back(LocaleCodeset());
  // A setting that iconv does not know is passed over, and the locale's character set gets its
  // turn.
  for (const std::string& n : names) {
    // Naming the byte order keeps iconv from writing a byte order mark and matches the
    // low-byte-first assembly in AfxWideFromCodePage.
    iconv_t cd = ::iconv_open("UTF-16LE", n.c_str());
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      if (usedName) *usedName = n;
      return cd;
    }
  }
  return reinterpret_cast<iconv_t>(-1);
}

}  // namespace

std::string AfxCodePageName() {
  std::string name = "ASCII";
  iconv_t cd = OpenConverter(&name);
  if (cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd);
  return name;
}

// *pLossy is only ever set to true here, so the caller must start it at false.
CString AfxWideFromCodePage(std::string_view bytes, bool* pLossy) {
  std::u16string out;
  if (bytes.empty()) return CString();
  iconv_t cd = OpenConverter(nullptr);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // Without any converter only ASCII is certain.
    for (unsigned char c : bytes) {
      out.push_back(c < 0x80 ? c : u'\uFFFD');
      if (c >= 0x80 && pLossy) *pLossy = true;
    }
    return CString(out);
  }
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  std::vector<char> chunk(4096);
  while (inLeft > 0) {
    char* o = chunk.data();
    size_t oLeft = chunk.size();
    size_t r = ::iconv(cd, &in, &inLeft, &o, &oLeft);
    // Saved at once, since push_back may allocate and change errno.
    int err = errno;
    // Runs before the result is checked, because a failing call may still have converted the
    // characters ahead of the bad byte.
    for (char* p = chunk.data(); p + 1 < o; p += 2)
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8)));
    if (r != static_cast<size_t>(-1)) continue;
    // Only the chunk is full; in and inLeft have already moved on, so the next round continues
    // from there.
    if (err == E2BIG) continue;
    // An invalid byte, or a sequence cut off at the end: one replacement
    // character, and go on after that byte.
    out.push_back(u'\uFFFD');
    if (pLossy) *pLossy = true;
    // iconv stops at the start of the bad sequence without consuming it, so this step is what
    // keeps the loop from running forever.
    ++in;
    --inLeft;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  ::iconv_close(cd);
  return CString(out);
}
