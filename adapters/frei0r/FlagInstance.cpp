#include "adapters/frei0r/FlagInstance.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "hostkit/HostValues.h"

namespace vokfrei0r {

using namespace vokhostkit;

namespace {
const HostParam* ParamAt(int index) {
  return index >= 0 && index < kHostParamCount ? &HostParams()[size_t(index)] : nullptr;
}

bool IsText(const HostParam& p) { return p.type != HostParamType::Bool && p.type != HostParamType::Number; }

// frei0r passes bool and double values as doubles; a bool is true from 0.5.
double ReadDouble(const void* value) {
  double d;
  std::memcpy(&d, value, sizeof d);
  return d;
}

std::string ReadString(const void* value) {
  const char* s;
  std::memcpy(&s, value, sizeof s);
  return s ? std::string(s) : std::string();
}

// "over, under or replace"
std::string ChoiceList(const HostParam& p) {
  std::string list;
  for (const char* const* c = p.choices; *c; ++c) {
    if (c != p.choices) list += c[1] ? ", " : " or ";
    list += *c;
  }
  return list;
}
}  // namespace

FlagInstance::FlagInstance(unsigned width, unsigned height, bool source)
    : m_width(width), m_height(height), m_source(source) {
  for (int i = 0; i < kHostParamCount; ++i) {
    m_numbers[i] = ParamAt(i)->numberDefault;
    m_texts[i] = ParamAt(i)->textDefault;
  }
}

void FlagInstance::Report(const std::string& what) {
  if (m_said.IsNew(what)) std::fprintf(stderr, "vokflag: %s\n", what.c_str());
}

void FlagInstance::SetParam(const void* value, int index) {
  const HostParam* p = ParamAt(index);
  if (!value || !p) return;
  // Some hosts (melt) set every parameter again before each frame; only a
  // real change may bring back a report already made.
  try {
    if (!IsText(*p)) {
      double d = ReadDouble(value);
      if (p->type == HostParamType::Bool) d = d >= 0.5 ? 1.0 : 0.0;
      if (index == kHostParamSpeed && !std::isfinite(d)) {
        Report("speed that is not a number; keeping " + std::to_string(m_numbers[index]));
        return;
      }
      if (!(d == m_numbers[index] || (std::isnan(d) && std::isnan(m_numbers[index])))) m_said.Reset();
      m_numbers[index] = d;
      return;
    }
    std::string text = ReadString(value);
    // An unknown name keeps the one that was set; the host reads back what
    // is really used.
    if (!HostParamAccepts(*p, text.c_str())) {
      Report(std::string("unknown ") + p->name + " \"" + text + "\" (" + ChoiceList(*p) + "); keeping \"" +
             m_texts[index] + "\"");
      return;
    }
    if (text != m_texts[index]) m_said.Reset();
    m_texts[index] = std::move(text);
  } catch (...) {
    Report(std::string("parameter \"") + p->name + "\" not set (out of memory)");
  }
}

void FlagInstance::GetParam(void* value, int index) const {
  const HostParam* p = ParamAt(index);
  if (!value || !p) return;
  if (IsText(*p)) {
    const char* s = m_texts[index].c_str();
    std::memcpy(value, &s, sizeof s);
  } else {
    std::memcpy(value, &m_numbers[index], sizeof(double));
  }
}

FlagSettings FlagInstance::Settings() const {
  FlagSettings s;
  s.flag = m_texts[kHostParamFlag];
  s.picture = m_texts[kHostParamPicture];
  s.library = m_texts[kHostParamLibrary];
  s.wave = m_numbers[kHostParamWave] != 0;
  s.speed = m_numbers[kHostParamSpeed];
  s.fit = PictureFitFromName(m_texts[kHostParamFit].c_str()).value_or(PictureFit::Contain);
  s.mix = MixModeFromName(m_texts[kHostParamMix].c_str()).value_or(MIXMODE_OVER);
  return s;
}

std::optional<PixelBox> FlagInstance::Box() const {
  return BoxFromFractions(m_numbers[kHostParamLeft], m_numbers[kHostParamTop], m_numbers[kHostParamWidth],
                          m_numbers[kHostParamHeight], int(m_width), int(m_height));
}

void FlagInstance::Update(double seconds, const uint32_t* in, uint32_t* out) {
  if (!out) return;
  const size_t bytes = size_t(m_width) * m_height * sizeof(uint32_t);
  // A source starts from transparent black whatever a host passes as input.
  // A filter's input is copied by the painter, on the lent threads.
  const bool copyIn = !m_source && in && in != out;
  if (m_source || !in) std::memset(out, 0, bytes);
  const bool frameFits = m_width <= 0x7fffffff && m_height <= 0x7fffffff;
  const std::optional<PixelBox> box = frameFits ? Box() : std::nullopt;
  if (!box && copyIn) std::memcpy(out, in, bytes);
  if (!frameFits) return;
  if (!box) {
    if (BoxTooLarge(m_numbers[kHostParamWidth], m_numbers[kHostParamHeight], int(m_width), int(m_height)))
      Report("the flag is not painted: a side of more than " + std::to_string(kMaxFlagSide) + " pixels");
    return;
  }
  // frei0r frames are top-down BGRA rows without gaps.
  HostFrame frame{reinterpret_cast<uint8_t*>(out), int(m_width), int(m_height), std::ptrdiff_t(m_width) * 4,
                  PixelOrder::BGRA};
  try {
    const PaintResult result =
        m_painter.Paint(Settings(), *box, seconds, copyIn ? reinterpret_cast<const uint8_t*>(in) : nullptr, frame);
    if (!result.painted) Report(result.reason);
  } catch (...) {
    // Nothing may be thrown back into the host, which is C.
    Report("the flag could not be painted (out of memory)");
  }
}

}  // namespace vokfrei0r
