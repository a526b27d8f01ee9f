// Types shared by the host and its modules: pixels and mix modes.
#pragma once

#include "platform/WinTypes.h"

// One 32-bit pixel: in memory the bytes blue, green, red, alpha; as a 32-bit
// value blue in bits 0 to 7, green 8 to 15, red 16 to 23, alpha 24 to 31.
typedef struct tagCOLOR32 {
  BYTE b;
  BYTE g;
  BYTE r;
  BYTE a;
} COLOR32;
static_assert(sizeof(tagCOLOR32) == 4, "a pixel is four bytes");

inline DWORD VokColorToDword(tagCOLOR32 c) {
  return DWORD(c.b) | (DWORD(c.g) << 8) | (DWORD(c.r) << 16) | (DWORD(c.a) << 24);
}
inline tagCOLOR32 VokColorFromDword(DWORD v) {
  return tagCOLOR32{BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
}
inline bool operator==(tagCOLOR32 a, tagCOLOR32 b) { return VokColorToDword(a) == VokColorToDword(b); }
inline bool operator!=(tagCOLOR32 a, tagCOLOR32 b) { return !(a == b); }

// The host's mix modes. Values outside the list are legal and are passed on
// as they are.
enum MIXMODE : int {
  MIXMODE_OVER = 0,      // the first pixel over the second
  MIXMODE_UNDER = 1,     // the same mixing with the pixels swapped
  MIXMODE_REPLACE = 2,   // the source replaces the destination
};
