// The wave map: turns a picture already scaled to its target size into one
// of the same size that looks like cloth waving on a pole. Each column is
// moved down by its own sine-shaped offset, squeezed to about four fifths of
// its height, resampled with an area filter (soft, partly transparent edges)
// and lightened or darkened by a second sine for the folds.
//
// Pictures are W x H tagCOLOR32 pixels, W per row without gaps, rows stored
// bottom-up (memory row 0 is the bottom picture row). Positions given to
// SampleArea are picture rows counted from the top.
//
// Every result is bit-exact to the double-precision formulas written down in
// docs/formats.md ("Wave map"), constants included; the library is built with
// -ffp-contract=off and the fast paths below keep each operation in its
// written order. tests/support/WaveMapReference.h transcribes the formulas
// independently, and the tests hold these routines to it bit for bit.
#pragma once

#include "hostapi/VokTypes.h"
#include "wave/VisiblePart.h"

namespace wave {
// The constants exactly as the formulas use them. Several are single-
// precision values widened to double, or decimals close to a simple value.
constexpr double kAmplitude = 0.20000000298023224;  // 0.2f widened
constexpr double kBaseDrop = 0.15;
constexpr double kPi = 3.14159265;                  // eight decimals, on purpose
constexpr double kOffsetPeriod = 2.0;
constexpr double kShadePeriod = 3.0;
constexpr double kRowStep = 1.2500000046566129;     // also the box height
constexpr double kBoxWidth = 1.0;
constexpr double kShadePivot = 0.8;
constexpr double kShadeThreshold = 0.800000011920929;  // 0.8f widened
}  // namespace wave

// A new, zero-initialised global-memory picture of W x H (freed by the
// receiver with GlobalFree) holding the waved source; null for a null
// source, a size that is not positive or a failed allocation. The source is
// only read. This is the module's wave, the cloth at one instant.
tagCOLOR32* WaveMap(int W, int H, const tagCOLOR32* source);

// The same wave at a phase, in cycles: both sines run phase x 2 pi behind,
// so that as the phase grows the folds travel from the pole side (left) to
// the free end. Only the phase's fractional part counts, so whole cycles
// give the still wave again; phase 0 is WaveMap bit for bit. Null as
// WaveMap, and for a phase that is not a finite number.
tagCOLOR32* WaveMapAt(int W, int H, const tagCOLOR32* source, double phase);

// The area-weighted mean colour of the box (x, y) to (x + bw, y + bh) of the
// source, x in columns from the left edge and y in rows from the top; alpha
// is 255 times the share of the box weight that lies inside the picture.
// All channels 0 when the box's corner truncates to a position outside the
// picture, or the box is not a usable size (negative, or more than 4096
// pixels in either direction).
tagCOLOR32 SampleArea(const tagCOLOR32* source, int W, int H, double x, double y, double bw, double bh);

// Lightens (t above 0.8) or darkens (t below) the colour for a fold;
// t = 0.8 leaves it as it is. Alpha is kept.
tagCOLOR32 ShadeColor(tagCOLOR32 color, double t);

namespace wave {
// What both sines' arguments lose at a phase in cycles: the phase's
// fractional part (in [0, 1)) times 2.0 times kPi; exactly 0.0 for phase 0
// and whole phases. NaN for a phase that is not finite.
double PhaseShift(double phase);

// The column's start offset y0 and shading factor t with both sines'
// arguments less `shift` (from PhaseShift); shift 0.0 leaves the written
// formulas exactly.
double ColumnOffset(int i, int W, double A, double h, double shift);
double ColumnShade(int i, int W, double shift);

// The wave map at a phase with the vector path allowed or not, so that tests
// can hold both to the same results. WaveMap and WaveMapAt pick the vector
// path when the processor has it.
tagCOLOR32* WaveMapWith(int W, int H, const tagCOLOR32* source, double phase, bool allowVector);

// The column walks. The vector path takes the one named by UseWalk, else by
// the VOK_WAVE_WALK variable (scalar, avx2 or avx512) when the processor
// runs it, else the best one it runs. All give the same bytes.
enum class Walk { Scalar, Avx2, Avx512 };
// True when this processor (and this build) runs the walk.
bool WalkRuns(Walk walk);
// "scalar", "avx2" or "avx512".
const char* WalkName(Walk walk);
// The walk the vector path takes now.
Walk WalkInUse();
// For tests and benchmarks: the vector path takes `walk` from now on (false,
// changing nothing, when the processor does not run it); UseBestWalk goes
// back to the variable's choice or the best.
bool UseWalk(Walk walk);
void UseBestWalk();

// A part of the wave of a picture: the output columns [part.k0, part.k1)
// and output memory rows [part.r0, part.r1) of a part.w x part.h picture
// (rows bottom-up, as the picture's). Painting only what is seen prepares
// only that part, the same bytes as the whole wave's.
//
// The source memory rows [*first, *last) that the part's boxes read (a few
// more rows at most, never outside the picture); false for a part that is
// empty or does not lie inside the picture, a picture whose sides do not fit
// 32 bits, or a phase that is not finite.
bool SourceRowsFor(const VisiblePart& part, int* first, int* last, double phase = 0.0);
// Rows as SourceRowsFor gives them, holding those of every phase: a host
// that waves the same part at a new phase each frame asks the module for the
// same flat rows every time. False for a part as above.
bool SourceRowsForEveryPhase(const VisiblePart& part, int* first, int* last);
// Waves the part into out (Columns() x Rows() pixels, rows bottom-up) from
// view, which holds the source columns [k0, k1) of memory rows [s0, s1)
// (Columns() x (s1 - s0) pixels). The columns are split into bands for the
// threads that the host lends (hostapi/VokThreads.h). False, writing
// nothing, for a part or phase as above or a view that misses a row that
// SourceRowsFor names.
bool WavePart(const VisiblePart& part, const tagCOLOR32* view, int s0, int s1, tagCOLOR32* out, double phase,
              bool allowVector = true);
}  // namespace wave
