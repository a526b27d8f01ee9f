// Windows global memory: fixed blocks whose handle is their address.
//
// Sizes are 64-bit. A size that cannot be had (more than
// AFX_GLOBAL_ALLOC_LIMIT bytes, or more than the system gives) fails with a
// null handle, never with a short block. Tests can make allocations fail and
// count live blocks (MemoryFaults.h).
#pragma once

#include "platform/WinTypes.h"

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

// Blocks above this size are refused outright (16 GiB).
#define AFX_GLOBAL_ALLOC_LIMIT (SIZE_T(1) << 34)

// A new block of at least dwBytes bytes (zero-filled with GMEM_ZEROINIT), or
// null.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// Releases a block; gives null on success, the handle when it is not a
// block of ours. Null is accepted and ignored.
HGLOBAL GlobalFree(HGLOBAL hMem);
// The block's address (blocks are fixed, so the handle itself), or null.
LPVOID GlobalLock(HGLOBAL hMem);
BOOL GlobalUnlock(HGLOBAL hMem);
// The size asked for when the block was allocated, 0 for a null handle.
SIZE_T GlobalSize(HGLOBAL hMem);

// Byte size of a w x h picture of 4-byte pixels, or 0 when either side is
// not positive or the product does not fit in 64 bits.
SIZE_T AfxPictureBytes(LONGLONG width, LONGLONG height);
