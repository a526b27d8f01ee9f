#include "hostkit/FlagSession.h"

#include <chrono>
#include <cmath>
#include <string>

#include "hostkit/FrameRows.h"
#include "hostkit/HostValues.h"
#include "hostkit/LibraryChoice.h"
#include "platform/CString.h"
#include "platform/FileSystem.h"

namespace vokhostkit {

struct FlagSession::Values {
  double numbers[kHostParamCount];
  std::string texts[kHostParamCount];
};

// What a failed paint leaves for the next frames to compare: a flag that
// keeps failing is asked of the module again only when something it reads
// may have changed, or a second went by.
struct FlagSession::Retry {
  bool failed = false;
  PaintResult result;
  double at = 0;
  int width = 0, height = 0;
  struct Watched {
    CString path;
    bool present = false;
    AFX_FILE_IDENTITY identity;
    void Take(const CString& p) {
      path = p;
      present = !path.IsEmpty() && AfxGetFileIdentity(path, identity) != FALSE;
    }
    bool Changed() const {
      if (path.IsEmpty()) return false;
      AFX_FILE_IDENTITY now;
      const bool there = AfxGetFileIdentity(path, now) != FALSE;
      return there != present || (there && !(now == identity));
    }
  } picture, index;
};

namespace {
// A flag that keeps failing without any change of its files is tried again
// this often: a library flag may come with a library that is written anew.
constexpr double kRetrySeconds = 1.0;

const HostParam* Row(int index) {
  return index >= 0 && index < kHostParamCount ? &HostParams()[size_t(index)] : nullptr;
}

bool IsText(const HostParam& p) { return p.type != HostParamType::Bool && p.type != HostParamType::Number; }

// "over, under or replace"
std::string ChoiceList(const HostParam& p) {
  std::string list;
  for (const char* const* c = p.choices; *c; ++c) {
    if (c != p.choices) list += c[1] ? ", " : " or ";
    list += *c;
  }
  return list;
}

std::string Shown(double d) { return std::to_string(d); }

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

FlagSession::FlagSession(BoxUnit unit, std::function<void(const std::string&)> report)
    : m_unit(unit), m_report(std::move(report)), m_values(std::make_unique<Values>()),
      m_taken(std::make_unique<Values>()), m_retry(std::make_unique<Retry>()), m_clock(SteadySeconds) {
  for (int i = 0; i < kHostParamCount; ++i) {
    const HostParam& p = *Row(i);
    double number = p.numberDefault;
    if (unit == BoxUnit::Pixels && p.gst.pixels) number = p.gst.pixelDefault;
    if (unit == BoxUnit::Source && p.obs.sourceSide) number = p.obs.sideDefault;
    m_values->numbers[i] = number;
    m_values->texts[i] = p.textDefault;
  }
}

FlagSession::~FlagSession() = default;

void FlagSession::Say(const std::string& line) {
  if (line.empty() || !m_report) return;
  bool fresh;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    fresh = m_said.IsNew(line);
  }
  // Outside the lock: a host's report may ask for the values.
  if (fresh) m_report(line);
}

bool FlagSession::SetNumber(int index, double value) {
  const HostParam* p = Row(index);
  if (!p || IsText(*p)) return false;
  std::unique_lock<std::mutex> hold(m_lock);
  double& now = m_values->numbers[index];
  if (p->type == HostParamType::Bool) value = value >= 0.5 ? 1.0 : 0.0;
  if (!p->box && !std::isfinite(value)) {
    const std::string line = std::string(p->name) + " that is not a number; keeping " + Shown(now);
    hold.unlock();
    Say(line);
    return false;
  }
  if (m_unit == BoxUnit::Source && p->obs.sourceSide && std::isfinite(value))
    value = std::fmin(std::fmax(std::floor(value), p->obs.min), p->obs.max);
  // Some hosts (melt) set every value again before each frame; only a real
  // change is a new generation, and may bring back a line already said.
  if (value == now || (std::isnan(value) && std::isnan(now))) return true;
  now = value;
  m_said.Reset();
  m_generation.fetch_add(1, std::memory_order_release);
  return true;
}

bool FlagSession::SetText(int index, const char* text) {
  const HostParam* p = Row(index);
  if (!p || !IsText(*p)) return false;
  const char* given = text ? text : "";
  std::string refused;
  try {
    std::unique_lock<std::mutex> hold(m_lock);
    std::string& now = m_values->texts[index];
    // An unknown name keeps the one in force; the host reads back what is
    // really used.
    if (HostParamAccepts(*p, given)) {
      if (now == given) return true;
      now = given;
      m_said.Reset();
      m_generation.fetch_add(1, std::memory_order_release);
      return true;
    }
    refused = std::string("unknown ") + p->name + " \"" + given + "\" (" + ChoiceList(*p) + "); keeping \"" + now +
              "\"";
  } catch (...) {
    refused = "parameter not set (out of memory)";
  }
  Say(refused);
  return false;
}

double FlagSession::Number(int index) const {
  if (!Row(index)) return 0;
  std::lock_guard<std::mutex> hold(m_lock);
  return m_values->numbers[index];
}

std::string FlagSession::Text(int index) const {
  if (!Row(index)) return std::string();
  std::lock_guard<std::mutex> hold(m_lock);
  return m_values->texts[index];
}

const char* FlagSession::TextPointer(int index) const {
  if (!Row(index)) return nullptr;
  std::lock_guard<std::mutex> hold(m_lock);
  return m_values->texts[index].c_str();
}

void FlagSession::Change(const std::function<void()>& changes) {
  // The painting thread takes the values holding this lock too, so it sees
  // the whole change or none of it.
  std::lock_guard<std::mutex> batch(m_batch);
  changes();
}

void FlagSession::Sync() {
  const uint64_t generation = Generation();
  if (generation == m_takenGeneration) return;
  {
    std::lock_guard<std::mutex> batch(m_batch);
    std::lock_guard<std::mutex> hold(m_lock);
    *m_taken = *m_values;
    m_takenGeneration = m_generation.load(std::memory_order_acquire);
  }
  const Values& v = *m_taken;
  FlagSettings s;
  for (int i = 0; i < kHostParamCount; ++i)
    if (const auto put = HostParams()[size_t(i)].toSettings) put(s, v.numbers[i], v.texts[i]);
  m_settings = std::move(s);
  // New values are worth an attempt at once.
  m_retry->failed = false;
}

const FlagSettings& FlagSession::Settings() const { return m_settings; }

LibraryUse FlagSession::LibraryInUse() const {
  try {
    return LibraryInUseFor(Text(kHostParamLibrary));
  } catch (...) {
    LibraryUse use;
    use.error = "the library in use could not be told (out of memory)";
    return use;
  }
}

bool FlagSession::BoxIn(const HostFrame& frame, PixelBox& box, PaintResult& why) const {
  const double* n = m_taken->numbers;
  switch (m_unit) {
    case BoxUnit::Source:
      box = PixelBox{0, 0, frame.width, frame.height};
      return true;
    case BoxUnit::Pixels:
      box = PixelBox{(long long)n[kHostParamLeft], (long long)n[kHostParamTop],
                     n[kHostParamWidth] > 0 ? (long long)n[kHostParamWidth] : frame.width,
                     n[kHostParamHeight] > 0 ? (long long)n[kHostParamHeight] : frame.height};
      return true;
    case BoxUnit::Fraction: {
      const auto fractions = BoxFromFractions(n[kHostParamLeft], n[kHostParamTop], n[kHostParamWidth],
                                              n[kHostParamHeight], frame.width, frame.height);
      if (fractions) {
        box = *fractions;
        return true;
      }
      why = PaintResult{};
      if (BoxTooLarge(n[kHostParamWidth], n[kHostParamHeight], frame.width, frame.height))
        why.reason = why.detail =
            "the flag is not painted: a side of more than " + std::to_string(kMaxFlagSide) + " pixels";
      return false;
    }
  }
  return false;
}

PaintResult FlagSession::Paint(double seconds, const uint8_t* input, HostFrame& frame) {
  const bool copyIn = input && input != frame.pixels && FrameUsable(frame);
  try {
    Sync();
    PixelBox box;
    PaintResult result;
    Retry& r = *m_retry;
    const double now = m_clock();
    // A box that shows nothing, or a flag that failed and is not worth
    // another attempt yet, is not asked of the painter; the frame then
    // holds the input, as the painter leaves it on any failure.
    if (!BoxIn(frame, box, result)) {
      Say(result.reason);
    } else if (r.failed && r.width == frame.width && r.height == frame.height && !r.picture.Changed() &&
               !r.index.Changed() && std::fabs(now - r.at) < kRetrySeconds) {
      result = r.result;
    } else {
      // A picture file's identity is taken before it is read, so that a
      // file that changes while it is read is read again; in one scope with
      // the painter's own check, so a frame costs one look at the file.
      CFileIdentityScope oneCheck;
      Retry::Watched picture;
      if (!m_settings.picture.empty()) picture.Take(CString::FromOsBytes(m_settings.picture));
      ++m_painterCalls;
      result = m_painter.Paint(m_settings, box, seconds, copyIn ? input : nullptr, frame);
      r.failed = !result.painted;
      if (r.failed) {
        r.result = result;
        r.at = now;
        r.width = frame.width;
        r.height = frame.height;
        if (picture.path != result.pictureFile) picture.Take(result.pictureFile);
        r.picture = picture;
        std::string error;
        const std::string folder =
            m_settings.picture.empty() ? LibraryFolderFor(m_settings.library, error) : std::string();
        r.index.Take(folder.empty() ? CString() : CString::FromOsBytes(folder) + u"/INDEX.FLG");
        Say(result.reason);
      }
      return result;
    }
    if (copyIn) CopyFrame(frame, input);
    return result;
  } catch (...) {
    // Nothing may be thrown back into a host, which may well be C.
    if (copyIn) CopyFrameHere(frame, input);
    PaintResult failed;
    failed.reason = failed.detail = "the flag could not be painted (out of memory)";
    return failed;
  }
}

PaintResult FlagSession::PaintFields(const FieldTimes& times, const uint8_t* input, HostFrame& frame) {
  HostFrame field = frame;
  field.rows = FieldRows::All;
  // Whether the flag moves is decided on the values in force; should taking
  // them fail, Paint meets the same failure and says it.
  bool moves = false;
  try {
    Sync();
    moves = m_settings.wave && m_settings.speed != 0;
  } catch (...) {
  }
  // A still flag looks the same in both fields: one paint of the whole
  // frame, as on a progressive one.
  if (!moves || times.firstRows == FieldRows::All || times.first == times.second)
    return Paint(times.first, input, field);
  field.rows = times.firstRows;
  PaintResult first = Paint(times.first, input, field);
  field.rows = times.firstRows == FieldRows::Even ? FieldRows::Odd : FieldRows::Even;
  PaintResult second = Paint(times.second, input, field);
  return first.painted ? second : first;
}

bool FlagSession::Unchanged(int frameWidth, int frameHeight) {
  const std::optional<PixelBox> box = Box(frameWidth, frameHeight);
  return box && m_painter.Unchanged(m_settings, *box);
}

std::optional<PixelBox> FlagSession::Box(int frameWidth, int frameHeight) {
  Sync();
  HostFrame frame;
  frame.width = frameWidth;
  frame.height = frameHeight;
  PixelBox box;
  PaintResult why;
  if (!BoxIn(frame, box, why)) return std::nullopt;
  return box;
}

void FlagSession::SetClockForTesting(std::function<double()> clock) { m_clock = std::move(clock); }

}  // namespace vokhostkit
