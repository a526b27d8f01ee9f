#include "platform/NameMatch.h"

#include <iconv.h>
#include <unicode/unorm2.h>

#include <cstdlib>

namespace {
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// NFC, then ASCII capitals. Text ICU cannot normalise keeps its spelling:
// it then matches only itself, as before normalisation was known.
std::u16string Key(std::u16string text) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  if (U_SUCCESS(status) && !text.empty()) {
    const UChar* src = reinterpret_cast<const UChar*>(text.data());
    const int32_t n = static_cast<int32_t>(text.size());
    if (!unorm2_isNormalized(nfc, src, n, &status) && U_SUCCESS(status)) {
      std::u16string out(text.size() * 3 + 4, u'\0');
      const int32_t m = unorm2_normalize(nfc, src, n, reinterpret_cast<UChar*>(out.data()),
                                         static_cast<int32_t>(out.size()), &status);
      if (U_SUCCESS(status)) {
        out.resize(static_cast<size_t>(m));
        text = out;
      }
    }
  }
  for (char16_t& c : text)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return text;
}

// The bytes decoded strictly by one converter; false on any invalid or
// incomplete sequence.
bool Decode(iconv_t cd, const std::string& bytes, std::u16string& out) {
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  out.clear();
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char chunk[1024];
  while (inLeft > 0) {
    char* o = chunk;
    size_t oLeft = sizeof chunk;
    const size_t r = ::iconv(cd, &in, &inLeft, &o, &oLeft);
    for (char* p = chunk; p + 1 < o; p += 2)
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8)));
    if (r == static_cast<size_t>(-1) && o == chunk) return false;  // no progress: invalid or cut off
  }
  return true;
}
}  // namespace

std::u16string AfxNameKey(const CString& name) { return Key(std::u16string(name.GetString(), size_t(name.GetLength()))); }

CNameKeys::CNameKeys() {
  std::vector<std::string> pages;
  const char* setting = std::getenv("VOK_CODEPAGE");
  if (setting && *setting) {
    pages.emplace_back(setting);
  } else {
    pages = {"CP936", "CP950"};
  }
  for (const std::string& page : pages) {
    iconv_t cd = ::iconv_open("UTF-16LE", page.c_str());
    if (cd != kNoConverter) m_converters.push_back(cd);
  }
}

CNameKeys::~CNameKeys() {
  for (void* cd : m_converters) ::iconv_close(static_cast<iconv_t>(cd));
}

void CNameKeys::KeysOf(const std::string& osName, std::vector<std::u16string>& keys) const {
  keys.clear();
  if (CString::IsUtf8(osName)) {
    const CString wide = CString::FromUtf8(osName);
    keys.push_back(Key(std::u16string(wide.GetString(), size_t(wide.GetLength()))));
    return;
  }
  // The name as the module carries it (each stray byte kept as U+DC00 plus
  // the byte) is a spelling of itself: a picture added under its own bytes
  // is found again under them, whatever the code pages make of it.
  const CString kept = CString::FromOsBytes(osName);
  keys.push_back(Key(std::u16string(kept.GetString(), size_t(kept.GetLength()))));
  std::u16string text;
  for (void* cd : m_converters)
    if (Decode(static_cast<iconv_t>(cd), osName, text)) keys.push_back(Key(text));
}

bool CNameKeys::Matches(const std::string& osName, const std::u16string& wantedKey) const {
  std::vector<std::u16string> keys;
  KeysOf(osName, keys);
  for (const std::u16string& k : keys)
    if (k == wantedKey) return true;
  return false;
}
