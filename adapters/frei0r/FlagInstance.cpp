/*
 * Translates frei0r's untyped parameter and frame pointers for the flag session. The host table's
 * type decides whether a value is copied as a char pointer or a double; the session holds it for
 * later reads. Update settles the background first, then has the session paint over it.
 */
#include "adapters/frei0r/FlagInstance.h"

#include <cstdio>
#include <cstring>

namespace vokfrei0r {

using namespace vokhostkit;

namespace {
// The index goes into the table unchecked, so callers must range-check it first, as SetParam and
// GetParam do.
bool IsText(int index) {
  const HostParamType type = HostParams()[size_t(index)].type;
  return type != HostParamType::Bool && type != HostParamType::Number;
}
}  // namespace

FlagInstance::FlagInstance(unsigned width, unsigned height, bool source)
    : m_width(width), m_height(height), m_source(source),
      m_session(BoxUnit::Fraction, [](const std::string& line) { std::fprintf(stderr, "vokflag: %s\n", line.c_str()); }) {}

void FlagInstance::SetParam(const void* value, int index) {
  if (!value || index < 0 || index >= kHostParamCount) return;
  if (IsText(index)) {
    const char* text;
    // Copies the pointer stored at `value`, not the characters it points to.
    std::memcpy(&text, value, sizeof text);
    m_session.SetText(index, text);
  } else {
    double d;
    std::memcpy(&d, value, sizeof d);
    m_session.SetNumber(index, d);
  }
}

void FlagInstance::GetParam(void* value, int index) const {
  if (!value || index < 0 || index >= kHostParamCount) return;
  if (IsText(index)) {
    const char* text = m_session.TextPointer(index);
    std::memcpy(value, &text, sizeof text);
  } else {
    const double d = m_session.Number(index);
    std::memcpy(value, &d, sizeof d);
  }
}

void FlagInstance::Update(double seconds, const uint32_t* in, uint32_t* out) {
  if (!out) return;
  // A source starts from transparent black whatever a host passes as input;
  // a filter's input is copied by the session, on the lent threads.
  const size_t bytes = size_t(m_width) * m_height * sizeof(uint32_t);
  // When a filter's `in` equals `out`, nothing is cleared or copied: the flag goes over the pixels
  // already there.
  if (m_source || !in) std::memset(out, 0, bytes);
  const bool copyIn = !m_source && in && in != out;
  // HostFrame takes int sides, so a side above 2147483647 gets only its background, without a
  // flag.
  if (m_width > 0x7fffffff || m_height > 0x7fffffff) {
    if (copyIn) std::memcpy(out, in, bytes);
    return;
  }
  // frei0r frames are top-down BGRA rows without gaps.
  HostFrame frame{reinterpret_cast<uint8_t*>(out), int(m_width), int(m_height), std::ptrdiff_t(m_width) * 4,
                  PixelOrder::BGRA};
  m_session.Paint(seconds, copyIn ? reinterpret_cast<const uint8_t*>(in) : nullptr, frame);
}

}  // namespace vokfrei0r
