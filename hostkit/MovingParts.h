// The two halves of a moving wave's part (MovingFlag.h's WaveSeenPart), for
// the painting path that calls the module for the first half only and runs
// the second outside the module gate. Apart from MovingFlag.h since it
// shows the wave routines' types, which only the host kit itself sees.
#pragma once

#include "hostkit/MovingFlag.h"
#include "wave/VisiblePart.h"

// What of a moving wave the module gives: the seen part of the target and
// the flat picture's rows it needs, kept by the buffers until their next
// use.
struct MovingPart {
  VisiblePart seen;
  const tagCOLOR32* flat = nullptr;  // columns [seen.k0, seen.k1) of memory rows [first, last)
  int first = 0, last = 0;
};

// The module's half of a moving wave, for a flag that moves and a target
// whose sides fit 32 bits and that the clip area shows: the flat rows of
// the flag's picture at `picFile` (its GetPicFile) that the seen part needs
// at any phase, kept by the buffers while the file and the part stay the
// same. Call it with the module gate held. False when the flag cannot be
// painted or memory runs out.
bool FlatRows(CVokFlagObj& flag, const CString& picFile, CRect rect, const CRect& clipArea,
              CMovingFlagBuffers& buffers, MovingPart* pPart);
// The other half, which asks nothing of the module (so another instance
// may call the module meanwhile): the part waved at the phase into the
// buffers; null when memory runs out or the wave refuses the part.
const tagCOLOR32* WaveFlatPart(const MovingPart& part, double phase, CMovingFlagBuffers& buffers);

