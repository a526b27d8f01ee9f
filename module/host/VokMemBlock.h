// CVokMemBlock: the host's frame buffer (VokPublic): cx x cy pixels, rows
// one after another without gaps.
#pragma once

#include "module/host/VokTypes.h"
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
  // Uses the caller's pixels without copying or owning them.
  void Attach(tagCOLOR32* pPixels, CSize size);
  void Release();

  tagCOLOR32* GetAddress() const { return m_pData; }
  CSize GetSize() const { return m_Size; }

private:
  tagCOLOR32* m_pData = nullptr;
  CSize m_Size;
  bool m_bOwned = false;
};
