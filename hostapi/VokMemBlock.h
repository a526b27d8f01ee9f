// CVokMemBlock: the host's frame buffer (VokPublic).
//
// The frame contract, which every host that hands a block to the module keeps:
// - Pixels are tagCOLOR32 (VokTypes.h): the bytes blue, green, red, alpha in
//   that order, with straight alpha (colours not multiplied by alpha).
// - Rows run bottom-up: memory row 0 is the bottom row of the picture, and
//   memory row y is picture row cy - 1 - y counted from the top. Pixel (x, y)
//   of the block is the pixel at index y * cx + x from GetAddress(): x is a
//   column counted from the left, y a memory row counted from the bottom.
//   Rectangles given to the module in block coordinates (CVokFlagObj::Draw)
//   count the same way, so a rectangle's top is its lowest memory row.
// - The pitch is cx * 4 bytes: rows follow each other without padding.
// - Alignment: a pixel is four single bytes, so any address serves; a block
//   made by Create is 16-byte aligned.
// - Ownership: Create allocates a block that this object owns and frees;
//   Attach borrows the caller's pixels, which must stay valid (cx * cy pixels)
//   until the block is released, attached anew or destroyed, and are never
//   freed by it.
#pragma once

#include "hostapi/VokTypes.h"
#include "platform/Geometry.h"

class CVokMemBlock {
public:
  CVokMemBlock() = default;
  ~CVokMemBlock();
  CVokMemBlock(const CVokMemBlock&) = delete;
  CVokMemBlock& operator=(const CVokMemBlock&) = delete;

  // Allocates a zero-filled block of that size (replacing any earlier one);
  // FALSE, leaving the block empty, when the size is not positive or cannot
  // be allocated.
  BOOL Create(CSize size);
  // Uses the caller's pixels without copying or owning them (see above).
  void Attach(tagCOLOR32* pPixels, CSize size);
  // Frees an owned block, forgets an attached one; the block is then empty.
  void Release();

  // The block's pixel (0, 0), the bottom row's leftmost; null when empty.
  tagCOLOR32* GetAddress() const { return m_pData; }
  // cx pixels per row, cy rows; 0 x 0 when empty.
  CSize GetSize() const { return m_Size; }

private:
  tagCOLOR32* m_pData = nullptr;
  CSize m_Size;
  bool m_bOwned = false;
};
