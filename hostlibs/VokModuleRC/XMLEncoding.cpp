#include "hostlibs/VokModuleRC/XMLEncoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

namespace {
// One character of the encoding decoded: its code point, or -1 when the
// bytes are not exactly one character.
int Decode(iconv_t cd, const char* bytes, size_t size) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state for every character
  char in[4];
  std::memcpy(in, bytes, size);
  char* pin = in;
  size_t inLeft = size;
  unsigned char out[8];
  char* pout = reinterpret_cast<char*>(out);
  size_t outLeft = sizeof out;
  if (iconv(cd, &pin, &inLeft, &pout, &outLeft) == size_t(-1) || inLeft != 0) return -1;
  // A stateful encoding may owe bytes that only a reset writes.
  if (iconv(cd, nullptr, nullptr, &pout, &outLeft) == size_t(-1)) return -1;
  if (sizeof out - outLeft != 4) return -1;
  uint32_t c = uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16 | uint32_t(out[3]) << 24;
  return c > 0x10FFFF ? -1 : int(c);
}

// How many bytes a character starting with lead takes (2 or 3), found by
// trying what may follow it; 0 when no such character exists.
int LengthAfter(iconv_t cd, unsigned char lead) {
  char seq[3] = {char(lead), 0, 0};
  for (int t = 0x20; t < 0x100; ++t) {
    seq[1] = char(t);
    if (Decode(cd, seq, 2) >= 0) return 2;
  }
  for (int t1 = 0x80; t1 < 0x100; ++t1)
    for (int t2 = 0x80; t2 < 0x100; ++t2) {
      seq[1] = char(t1);
      seq[2] = char(t2);
      if (Decode(cd, seq, 3) >= 0) return 3;
    }
  return 0;
}

// What expat keeps for one unknown encoding while it parses.
struct Decoder {
  iconv_t cd;
  int length[256];  // bytes of a character by its first byte, for the multi-byte ones
};

int ConvertOne(void* data, const char* s) {
  auto* d = static_cast<Decoder*>(data);
  // expat hands over exactly as many bytes as the map promised for the lead.
  return Decode(d->cd, s, size_t(d->length[static_cast<unsigned char>(s[0])]));
}

void Release(void* data) {
  auto* d = static_cast<Decoder*>(data);
  iconv_close(d->cd);
  delete d;
}
}  // namespace

int VokUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
  auto* d = new (std::nothrow) Decoder;
  if (!d) return XML_STATUS_ERROR;
  d->cd = iconv_open("UTF-32LE", name);
  if (d->cd == iconv_t(-1)) {
    delete d;
    return XML_STATUS_ERROR;
  }
  bool multiByte = false;
  for (int b = 0; b < 256; ++b) {
    const char byte = char(b);
    d->length[b] = 1;
    int c = Decode(d->cd, &byte, 1);
    if (c >= 0) {
      // A byte that stands for a character beyond the 16-bit range cannot
      // be told to expat as a one-byte character.
      info->map[b] = c > 0xFFFF ? -1 : c;
      continue;
    }
    int n = b < 0x80 ? 0 : LengthAfter(d->cd, static_cast<unsigned char>(b));
    d->length[b] = n;
    info->map[b] = n ? -n : -1;
    multiByte = multiByte || n;
  }
  info->data = d;
  info->convert = multiByte ? &ConvertOne : nullptr;
  info->release = &Release;
  return XML_STATUS_OK;
}
