// The flag at one instant of a moving wave. The module's Draw paints the
// cloth still (phase 0); hosts that play video give it a phase, in cycles,
// from the frame's time and the wave's speed.
#pragma once

#include <cstddef>
#include <memory>

#include "hostapi/VokTypes.h"
#include "platform/CString.h"
#include "platform/FileSystem.h"
#include "platform/Geometry.h"

class CVokFlagObj;
class CVokMemBlock;
struct VisiblePart;

// The wave's phase in cycles at `seconds` for `cyclesPerSecond`; 0 when
// either is 0 or the product is not a finite number, so that such a frame
// gets the still wave.
double WavePhaseAt(double seconds, double cyclesPerSecond);

// Paints the flag as its Draw does, with a waving flag's cloth at `phase`.
// A phase of whole cycles, or a flag that does not wave, is Draw itself.
// Otherwise, for the part of the target that the block and the clip
// rectangle show, the module prepares the flat picture's rows that the part
// needs (Draw into a block of just those), the wave routines wave the part at
// the phase, and it is mixed into the block through the host's mixing
// service, exactly as Draw mixes: the bytes of waving the whole target and
// clipping it. Gives what Draw gives: 0 when a
// picture is needed and none could be prepared, or for a phase that is not
// a finite number; the block is then untouched.
int DrawFlagAt(CVokFlagObj& flag, CRect rect, MIXMODE mixMode, CVokMemBlock* pBlock, const RECT* pClip,
               double phase);

// What a moving wave keeps from one frame to the next: room for the flat
// rows that the module prepares and for the waved part, and what the flat
// rows hold. Each block grows to the largest part asked for (and gives
// memory back when a part needs less than a quarter of it) and is never
// cleared, since every pixel is written before it is read; frames of the
// same size then allocate and zero nothing. The flat rows are drawn again
// only when the picture file's identity (device, inode, size, modification
// and change times), the target's size or the rows and columns asked for changed; the
// module keeps its prepared picture on the same terms, so its Draw would
// copy the same bytes. One per host instance, used by one thread at a time.
class CMovingFlagBuffers {
public:
  // Which flat rows and columns of which picture at which target size.
  struct FlatKey {
    CString path;
    AFX_FILE_IDENTITY identity;
    LONGLONG w = 0, h = 0, k0 = 0, k1 = 0;
    int first = 0, last = 0;
    bool operator==(const FlatKey&) const = default;
  };
  // The flat rows when they hold what key names, else null.
  const tagCOLOR32* KeptFlat(const FlatKey& key) const;
  // Room for n pixels of flat rows, holding whatever was there; what they
  // held is forgotten until Remember. Null when memory runs out.
  tagCOLOR32* Flat(size_t n);
  // The flat rows now hold what key names.
  void Remember(const FlatKey& key) { m_flatKey = key; m_flatKnown = true; }
  // Room for the n pixels of the waved part; null when memory runs out.
  tagCOLOR32* Waved(size_t n) { return m_waved.Reserve(n); }

private:
  struct Buffer {
    tagCOLOR32* Reserve(size_t n);
    std::unique_ptr<tagCOLOR32[]> pixels;
    size_t size = 0;
  };
  Buffer m_flat, m_waved;
  FlatKey m_flatKey;
  bool m_flatKnown = false;
};

// DrawFlagAt through the buffers kept in *pBuffers (the same bytes); null
// uses buffers for this call only.
int DrawFlagAt(CVokFlagObj& flag, CRect rect, MIXMODE mixMode, CVokMemBlock* pBlock, const RECT* pClip,
               double phase, CMovingFlagBuffers* pBuffers);

// DrawFlagAt without its last step, for a host that mixes into its own
// frame: the part of rect that clipArea shows, waved at the phase into the
// buffers. 1 with *pWaved (seen.Columns() x seen.Rows() pixels, rows
// bottom-up, kept by the buffers until their next use) and *pSeen set (not
// empty); 0 when the flag cannot be painted or the phase is not finite; -1
// when the flag is not a moving wave or nothing is seen, which DrawFlagAt
// leaves to the module's Draw.
int WaveSeenPart(CVokFlagObj& flag, CRect rect, const CRect& clipArea, double phase, CMovingFlagBuffers& buffers,
                 const tagCOLOR32** pWaved, VisiblePart* pSeen);
