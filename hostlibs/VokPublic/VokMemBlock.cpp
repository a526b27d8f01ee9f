/*
 * Holds a block of pixels, either allocated by Create or lent through Attach; m_bOwned tells
 * which, so that Release frees only the former.
 */
#include "hostapi/VokMemBlock.h"

#include "platform/GlobalMemory.h"

CVokMemBlock::~CVokMemBlock() { Release(); }

BOOL CVokMemBlock::Create(CSize size) {
  Release();
  SIZE_T bytes = AfxPictureBytes(size.cx, size.cy);
  // The previous block is already released, so failure leaves this one empty.
  if (!bytes) return FALSE;
  auto* p = static_cast<tagCOLOR32*>(GlobalAlloc(GPTR, bytes));
  if (!p) return FALSE;
  m_pData = p;
  m_Size = size;
  m_bOwned = true;
  return TRUE;
}

void CVokMemBlock::Attach(tagCOLOR32* pPixels, CSize size) {
  Release();
  m_pData = pPixels;
  m_Size = size;
  m_bOwned = false;
}

void CVokMemBlock::Release() {
  if (m_bOwned) GlobalFree(m_pData);
  m_pData = nullptr;
  m_Size = CSize();
  m_bOwned = false;
}
