#include "app/LocaleOutput.h"
#include "platform/OsFileCalls.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
// One stream's conversion: what it writes goes to `fd` in the locale's
// set; the bytes of a character cut between two writes wait in `pending`.
struct Conversion {
  int fd = -1;
  iconv_t cd = iconv_t(-1);
  std::string pending;
};

bool WriteAll(int fd, const std::string& bytes) { return AfxOsWriteAll(fd, bytes.data(), bytes.size()); }

// The UTF-8 character at `p` (at most `left` bytes): its length and code
// point; 0 when the bytes are not one.
size_t DecodeUtf8(const unsigned char* p, size_t left, unsigned& cp) {
  const unsigned char b = p[0];
  const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || n > left) return 0;
  cp = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  return n;
}

// What cannot be converted, as ASCII: a character the set lacks as \uXXXX,
// a byte that is no UTF-8 as \xHH.
std::string Escape(const unsigned char* p, size_t left, size_t& used) {
  unsigned cp = 0;
  char text[16];
  used = DecodeUtf8(p, left, cp);
  if (used == 0) {
    used = 1;
    std::snprintf(text, sizeof text, "\\x%02x", p[0]);
  } else {
    std::snprintf(text, sizeof text, cp > 0xFFFF ? "\\U%08x" : "\\u%04x", cp);
  }
  return text;
}

// Converts what can be converted of `c.pending`; with `final`, also a cut
// character at its end (as escapes). Gives the converted bytes.
std::string Convert(Conversion& c, bool final) {
  std::string out;
  char* in = c.pending.data();
  size_t left = c.pending.size();
  char chunk[4096];
  while (left > 0) {
    char* o = chunk;
    size_t room = sizeof chunk;
    const size_t r = iconv(c.cd, &in, &left, &o, &room);
    out.append(chunk, size_t(o - chunk));
    if (r != size_t(-1)) break;
    if (errno == E2BIG) continue;
    if (errno == EINVAL && !final) break;
    size_t used = 0;
    out += Escape(reinterpret_cast<const unsigned char*>(in), left, used);
    in += used;
    left -= used;
  }
  c.pending.erase(0, c.pending.size() - left);
  return out;
}

ssize_t CookieWrite(void* cookie, const char* buffer, size_t size) {
  auto& c = *static_cast<Conversion*>(cookie);
  c.pending.append(buffer, size);
  if (!WriteAll(c.fd, Convert(c, false))) return -1;
  return ssize_t(size);
}

int CookieClose(void* cookie) {
  auto* c = static_cast<Conversion*>(cookie);
  const bool ok = WriteAll(c->fd, Convert(*c, true));
  iconv_close(c->cd);
  c->cd = iconv_t(-1);
  return ok ? 0 : -1;
}

// The conversions of the streams put in place, which live as long as the
// process, never destroyed: the streams stay open to its very end, for
// whatever is said last (as the standard streams do), static destructors
// of the module's libraries included.
Conversion* g_conversions[2] = {nullptr, nullptr};

// `buffering` as the stream it replaces had it: _IONBF for standard error
// (a progress line without its end shows at once), _IOLBF for standard
// output on a terminal, _IOFBF elsewhere.
FILE* ConvertingStream(int fd, const std::string& charset, int buffering) {
  iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
  if (cd == iconv_t(-1)) return nullptr;
  cookie_io_functions_t io{};
  io.write = CookieWrite;
  io.close = CookieClose;
  Conversion*& conversion = g_conversions[fd == STDOUT_FILENO ? 0 : 1];
  if (!conversion) conversion = new Conversion;
  conversion->fd = fd;
  conversion->cd = cd;
  FILE* stream = fopencookie(conversion, "w", io);
  if (stream && buffering != _IOFBF) setvbuf(stream, nullptr, buffering, buffering == _IONBF ? 0 : BUFSIZ);
  return stream;
}

FILE* g_binaryStdout = nullptr;
}  // namespace

std::string VokLocaleCharset() {
  const char* current = setlocale(LC_CTYPE, nullptr);
  const std::string previous = current ? current : "C";
  std::string charset;
  if (setlocale(LC_CTYPE, "")) charset = nl_langinfo(CODESET);
  setlocale(LC_CTYPE, previous.c_str());
  return charset;
}

void VokOutputInLocaleCharset() {
  const std::string charset = VokLocaleCharset();
  // ASCII is the C locale's: UTF-8 text is printed as it is there, as
  // before, rather than every name turned into escapes.
  if (charset.empty() || charset == "UTF-8" || charset == "ANSI_X3.4-1968") return;
  FILE* out = ConvertingStream(STDOUT_FILENO, charset, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF);
  FILE* err = ConvertingStream(STDERR_FILENO, charset, _IONBF);
  if (!out || !err) {
    if (out) fclose(out);
    if (err) fclose(err);
    return;
  }
  // The original streams have written nothing yet; binary output keeps a
  // stream of its own on the same descriptor.
  g_binaryStdout = fdopen(dup(STDOUT_FILENO), "wb");
  if (!g_binaryStdout) {
    fclose(out);
    fclose(err);
    return;
  }
  stdout = out;
  stderr = err;
}

void VokStdoutAsUtf8() {
  if (!g_binaryStdout || stdout == g_binaryStdout) return;
  std::fflush(stdout);
  stdout = g_binaryStdout;
}

FILE* VokBinaryStdout() { return g_binaryStdout ? g_binaryStdout : stdout; }
