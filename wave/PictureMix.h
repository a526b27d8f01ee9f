// How a prepared picture meets the frame: the last step of the module's Draw,
// shared with the hosts, which paint a moving wave's picture the same way.
#pragma once

#include <cstddef>

#include "hostapi/VokTypes.h"
#include "platform/Geometry.h"

class CVokMemBlock;

// Mixes the w x h picture (rows in the block's order) into the block: buffer
// row r onto block row rect.top + r, column k onto block column
// rect.left + k, only where that lies inside the block and the optional
// clip rectangle. Mix mode 0 gives VokPublicMixColor(picture, block, 1),
// mode 1 VokPublicMixColor(block, picture, 1) (through VokPublicMixRow, a
// row at a time), any other mode copies the picture's pixel. A null block, or a clip rectangle that misses it, paints
// nothing.
void MixPictureIntoBlock(const tagCOLOR32* picture, LONGLONG w, LONGLONG h, const CRect& rect, MIXMODE mixMode,
                         CVokMemBlock* pBlock, const RECT* pClip);

// One row of that mix: n pixels of the picture's row s into the frame's row
// d, in the mix mode's order (as MixPictureIntoBlock mixes each row).
void MixPictureRow(tagCOLOR32* d, const tagCOLOR32* s, size_t n, MIXMODE mixMode);
