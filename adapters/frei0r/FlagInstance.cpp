#include "adapters/frei0r/FlagInstance.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>

#include "adapters/frei0r/ModuleGate.h"
#include "flag/VokFlagObj.h"
#include "hostkit/FitPicture.h"
#include "hostkit/MovingFlag.h"
#include "hostlibs/VokPicture/PictureStatus.h"
#include "hostapi/VokMemBlock.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"

namespace vokfrei0r {

namespace {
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
}  // namespace

FlagInstance::FlagInstance(unsigned width, unsigned height, bool source)
    : m_width(width), m_height(height), m_source(source) {}

FlagInstance::~FlagInstance() = default;

void FlagInstance::SetParam(const void* value, int index) {
  if (!value || !GetParamInfo(index)) return;
  // Some hosts (melt) set every parameter again before each frame; only a
  // real change may bring back a report already made.
  FlagParams before = m_params;
  try {
    SetParamValue(value, index);
  } catch (...) {
    ReportOnce(std::string("parameter \"") + GetParamInfo(index)->name + "\" not set (out of memory)");
  }
  if (!(m_params == before)) m_reported.clear();
}

void FlagInstance::SetParamValue(const void* value, int index) {
  switch (index) {
    case kParamFlag: m_params.flag = ReadString(value); break;
    case kParamWave: m_params.wave = ReadDouble(value) >= 0.5; break;
    case kParamLeft: m_params.left = ReadDouble(value); break;
    case kParamTop: m_params.top = ReadDouble(value); break;
    case kParamWidth: m_params.width = ReadDouble(value); break;
    case kParamHeight: m_params.height = ReadDouble(value); break;
    case kParamMix: {
      std::string name = ReadString(value);
      // An unknown name keeps the mode that was set; the host reads back
      // what is really used.
      if (MixModeFromName(name) < 0)
        ReportOnce("unknown mix \"" + name + "\" (over, under or replace); keeping \"" + m_params.mix + "\"");
      else
        m_params.mix = name;
      break;
    }
    case kParamPicture: m_params.picture = ReadString(value); break;
    case kParamLibrary: m_params.library = ReadString(value); break;
    case kParamSpeed: {
      const double speed = ReadDouble(value);
      if (std::isfinite(speed))
        m_params.speed = speed;
      else
        ReportOnce("speed that is not a number; keeping " + std::to_string(m_params.speed));
      break;
    }
    case kParamFit: {
      std::string name = ReadString(value);
      if (PictureFitFromName(name.c_str()))
        m_params.fit = name;
      else
        ReportOnce("unknown fit \"" + name + "\" (contain or stretch); keeping \"" + m_params.fit + "\"");
      break;
    }
  }
}

void FlagInstance::GetParam(void* value, int index) const {
  if (!value || !GetParamInfo(index)) return;
  auto putDouble = [value](double d) { std::memcpy(value, &d, sizeof d); };
  auto putString = [value](const std::string& s) {
    const char* p = s.c_str();
    std::memcpy(value, &p, sizeof p);
  };
  switch (index) {
    case kParamFlag: putString(m_params.flag); break;
    case kParamWave: putDouble(m_params.wave ? 1.0 : 0.0); break;
    case kParamLeft: putDouble(m_params.left); break;
    case kParamTop: putDouble(m_params.top); break;
    case kParamWidth: putDouble(m_params.width); break;
    case kParamHeight: putDouble(m_params.height); break;
    case kParamMix: putString(m_params.mix); break;
    case kParamPicture: putString(m_params.picture); break;
    case kParamLibrary: putString(m_params.library); break;
    case kParamSpeed: putDouble(m_params.speed); break;
    case kParamFit: putString(m_params.fit); break;
  }
}

void FlagInstance::ReportOnce(const std::string& what) {
  if (std::find(m_reported.begin(), m_reported.end(), what) != m_reported.end()) return;
  m_reported.push_back(what);
  std::fprintf(stderr, "vokflag: %s\n", what.c_str());
}

// Says once why Draw painted nothing, in the picture service's words when
// the picture is at fault.
void FlagInstance::ReportDrawFailure(const CString& picFile, bool libraryOpen) {
  const std::string what =
      m_params.picture.empty() ? "the flag \"" + m_params.flag + "\"" : "the picture \"" + m_params.picture + "\"";
  if (m_params.picture.empty() && !libraryOpen) {
    ReportOnce(what + " is not painted: no flag library is open");
    return;
  }
  if (picFile.IsEmpty()) {
    ReportOnce(what + " is not painted: it is not in the library");
    return;
  }
  const vokpic::PictureStatus why = vokpic::PictureStatusSinceReset(picFile);
  std::string reason;
  if (!why.Ok())
    reason = ": " + (m_params.picture.empty() ? "its picture " + AfxOsPath(picFile) + ": " : std::string()) +
             why.Describe();
  ReportOnce(what + " could not be painted" + reason);
}

void FlagInstance::Update(double seconds, const uint32_t* in, uint32_t* out) {
  if (!out) return;
  size_t bytes = size_t(m_width) * m_height * sizeof(uint32_t);
  // A source starts from transparent black whatever a host passes as input.
  if (m_source || !in)
    std::memset(out, 0, bytes);
  else if (in != out)
    std::memcpy(out, in, bytes);
  // Nothing may be thrown back into the host, which is C; a frame that
  // cannot be painted passes through.
  try {
    PaintFlag(seconds, out);
  } catch (CException* e) {
    e->Delete();
    ReportOnce("the flag could not be painted (out of memory)");
  } catch (...) {
    ReportOnce("the flag could not be painted (out of memory)");
  }
}

// The module paints into bottom-up frames (memory row 0 is the bottom of the
// picture; the frame contract is in hostapi/VokMemBlock.h), while these
// hosts pass top-down ones. Only the rows and columns
// that the flag can touch are turned over into the scratch block and back,
// with the target rectangle moved to match, so every pixel outside the
// painted area stays exactly as it came in. With the contain fit the
// rectangle is the part of the box that the picture fills.
void FlagInstance::PaintFlag(double seconds, uint32_t* out) {
  const long long W = m_width, H = m_height;
  if (W <= 0 || H <= 0 || W > 0x7fffffff || H > 0x7fffffff) return;
  std::optional<PixelRect> target = m_params.TargetRect(int(W), int(H));
  if (!target) {
    if (m_params.TooLarge(int(W), int(H)))
      ReportOnce("the flag is not painted: a side of more than " + std::to_string(kMaxFlagSide) + " pixels");
    return;
  }
  {
    auto lock = ModuleGate::Enter();
    // A picture-file flag does not need the library, so it never opens one.
    bool libraryOpen = m_params.picture.empty() && ModuleGate::EnsureLibrary(lock, m_params.library);
    CVokFlagObj flag;
    if (m_params.picture.empty()) {
      flag.SrcMode = FLAG_SRC_LIBRARY;
      flag.SrcLibID = CString::FromUtf8(m_params.flag);
    } else {
      flag.SrcMode = FLAG_SRC_PICFILE;
      flag.SrcPicFile = CString::FromUtf8(m_params.picture);
    }
    flag.MapMode = m_params.wave ? FLAG_MAP_WAVE : FLAG_MAP_PLANE;
    PixelRect r = *target;
    if (PictureFitFromName(m_params.fit.c_str()) == PictureFit::Contain) {
      // A picture that cannot be read keeps the box; Draw then fails and
      // that is reported below. The box lies within kMaxFlagSide of the
      // frame, so its sides fit 32 bits.
      if (auto size = PictureSizeOf(flag.GetPicFile())) {
        const CRect box(LONG(r.left), LONG(r.top), LONG(r.right), LONG(r.bottom));
        const CRect fitted = ContainRect(box, *size);
        r = PixelRect{fitted.left, fitted.top, fitted.right, fitted.bottom};
      }
    }
    long long x0 = std::max(r.left, 0LL), x1 = std::min(r.right, W);
    long long y0 = std::max(r.top, 0LL), y1 = std::min(r.bottom, H);
    if (x0 >= x1 || y0 >= y1) return;  // wholly outside the frame: nothing to paint

    const long long cols = x1 - x0, rows = y1 - y0;
    m_scratch.resize(size_t(cols * rows));
    for (long long j = 0; j < rows; ++j)
      std::memcpy(&m_scratch[size_t(j * cols)], out + (y1 - 1 - j) * W + x0, size_t(cols) * 4);

    // In the block, row j is frame row y1 - 1 - j, so the rectangle's bottom
    // edge (exclusive) becomes y1 - top and its top y1 - bottom.
    CRect rect(int(r.left - x0), int(y1 - r.bottom), int(r.right - x0), int(y1 - r.top));
    CVokMemBlock block;
    block.Attach(m_scratch.data(), CSize(int(cols), int(rows)));
    vokpic::ResetLastPictureStatus();
    // Made here, where running out of memory is caught, not in the
    // constructor, which the host calls directly.
    if (!m_moving) m_moving = std::make_unique<CMovingFlagBuffers>();
    const int drawn =
        DrawFlagAt(flag, rect, MIXMODE(m_params.MixMode()), &block, nullptr, WavePhaseAt(seconds, m_params.speed),
                   m_moving.get());
    if (!drawn) {
      ReportDrawFailure(flag.GetPicFile(), libraryOpen);
      return;  // the module left the block as it was
    }
    lock.unlock();
    for (long long j = 0; j < rows; ++j)
      std::memcpy(out + (y1 - 1 - j) * W + x0, &m_scratch[size_t(j * cols)], size_t(cols) * 4);
  }
}

}  // namespace vokfrei0r
