// One flag as one host instance shows it (an OBS source, a GStreamer
// element, a frei0r instance): the values of the host parameters
// (HostParams.h), set from any thread by the table's index or name and
// checked once as they arrive; the box they give in the host's unit; the
// painter; each reason said once; and the one retry policy of a flag that
// cannot be painted. Adapters only turn their program's calls into these.
//
// Values cross from the threads that set them to the painting thread as a
// generation number: the painting thread copies them only when it changed.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "hostkit/FlagHost.h"
#include "hostkit/HostParams.h"
#include "hostkit/LibraryUse.h"

namespace vokhostkit {

// When the fields of a host's frame are shown, for painting each at its own
// time: the first at `first` seconds on the host's clock, the other at
// `second`. `firstRows` is the first field's rows (Even: top field first);
// All is a progressive frame, shown whole at `first`.
struct FieldTimes {
  double first = 0, second = 0;
  FieldRows firstRows = FieldRows::All;
};

class FlagSession {
public:
  // `unit`: how this host gives the box. `report` is called with each line
  // worth saying (a refused value on the thread that set it, a reason the
  // flag is not painted on the painting thread), each distinct line once
  // until a value really changes. It may be empty.
  FlagSession(BoxUnit unit, std::function<void(const std::string&)> report);
  ~FlagSession();
  FlagSession(const FlagSession&) = delete;
  FlagSession& operator=(const FlagSession&) = delete;

  // --- Values, from any thread. ---
  // Sets a Bool (on from 0.5) or Number row. A number that is not finite is
  // refused for every row but the box's (a box that is not a number paints
  // nothing); a source's side (BoxUnit::Source) is held to OBS's range.
  // False, with the reason said, when refused or not such a row.
  bool SetNumber(int index, double value);
  // Sets a Text, File, Folder or Choice row (null counts as empty). A name
  // a Choice lacks is refused and said, and the value in force kept.
  bool SetText(int index, const char* text);
  // The same by the row's name.
  bool SetNumber(const char* name, double value) { return SetNumber(HostParamIndex(name), value); }
  bool SetText(const char* name, const char* text) { return SetText(HostParamIndex(name), text); }
  // The value in force; 0 or "" for an index outside the table.
  double Number(int index) const;
  std::string Text(int index) const;
  // The text in force as this session keeps it, for a host that reads a
  // pointer back (frei0r): valid until the row is set again. Null for an
  // index outside the table. Call on the thread that sets the values.
  const char* TextPointer(int index) const;
  // Runs `changes` (which sets values) so that the painting thread sees all
  // of them or none.
  void Change(const std::function<void()>& changes);
  // Counts the changes of any value; the painting thread compares it.
  uint64_t Generation() const { return m_generation.load(std::memory_order_acquire); }

  // --- Painting, on one thread at a time. ---
  // Paints the flag into the frame at `seconds` on the host's clock, with
  // the frame first getting the pixels of `input` (laid out as the frame;
  // null or the frame's own pixels copy nothing). On failure the frame holds
  // the input and the reason is said once. A flag that failed is not tried
  // on every frame: only when its picture file or the library's index
  // changed, and otherwise at most once a second; until then each frame
  // gives that failure again without asking the module. Never throws.
  PaintResult Paint(double seconds, const uint8_t* input, HostFrame& frame);
  // The same for a frame whose fields are shown at their own times: each
  // field's rows get what a whole frame painted at that field's time holds,
  // and of the input only the field's own rows. A flag that does not move
  // (no wave, or speed 0), two equal times or a progressive frame is
  // painted once, whole, at `times.first`: it costs what Paint costs. The
  // frame's own `rows` is not read. The retry policy and the reasons are
  // Paint's (a field that fails holds the input); the result is the first
  // field's when it failed, else the second's.
  PaintResult PaintFields(const FieldTimes& times, const uint8_t* input, HostFrame& frame);
  // True when painting a frame of this size would give what the last
  // painted frame holds: a still flag, the same values and frame size, its
  // picture file unchanged.
  bool Unchanged(int frameWidth, int frameHeight);
  // The box the values give in a frame of that size; nothing when it shows
  // nothing (an empty box, one that is not a number or is too large).
  std::optional<PixelBox> Box(int frameWidth, int frameHeight);
  // The values in force as the painting thread last took them (its own
  // copy: for its reports).
  const FlagSettings& Settings() const;
  // Which library paints this instance's library flags, for the library
  // value in force (LibraryInUseFor). From any thread but the painting one
  // while it holds the module gate; never throws.
  LibraryUse LibraryInUse() const;

  // For tests: the clock the retry policy reads, in seconds (a steady
  // clock by default).
  void SetClockForTesting(std::function<double()> clock);
  // For tests: how often the painter was asked to paint.
  uint64_t PainterCallsForTesting() const { return m_painterCalls; }

private:
  struct Values;
  struct Retry;
  void Say(const std::string& line);
  void Sync();
  bool BoxIn(const HostFrame& frame, PixelBox& box, PaintResult& why) const;

  const BoxUnit m_unit;
  std::function<void(const std::string&)> m_report;
  mutable std::mutex m_lock;  // the values and what was said
  std::mutex m_batch;         // a Change in progress, and the painting thread taking the values
  std::unique_ptr<Values> m_values;
  std::atomic<uint64_t> m_generation{0};
  ReasonOnce m_said;
  // The painting thread's own.
  std::unique_ptr<Values> m_taken;
  uint64_t m_takenGeneration = ~uint64_t(0);
  FlagSettings m_settings;
  FlagPainter m_painter;
  std::unique_ptr<Retry> m_retry;
  std::function<double()> m_clock;
  uint64_t m_painterCalls = 0;
};

}  // namespace vokhostkit
