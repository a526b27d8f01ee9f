// The flag at one instant of a moving wave. The module's Draw paints the
// cloth still (phase 0); hosts that play video give it a phase, in cycles,
// from the frame's time and the wave's speed.
#pragma once

#include "module/host/VokTypes.h"
#include "platform/Geometry.h"

class CVokFlagObj;
class CVokMemBlock;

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
