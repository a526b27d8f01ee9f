// What a device context records instead of putting pixels on a screen:
// texts with their rectangle, format, colour and font, icons, pictures,
// frames and filled rectangles, in drawing order. Tests and the person at the screen read it.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/Object.h"

typedef DWORD COLORREF;
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))

// Text formats of DrawText.
#define DT_TOP 0x0000u
#define DT_LEFT 0x0000u
#define DT_CENTER 0x0001u
#define DT_RIGHT 0x0002u
#define DT_VCENTER 0x0004u
#define DT_BOTTOM 0x0008u
#define DT_SINGLELINE 0x0020u
#define DT_NOCLIP 0x0100u
#define DT_NOPREFIX 0x0800u
#define DT_HIDEPREFIX 0x00100000u

// A font: face and size, as the framework's CreatePointFont takes them.
class CFont : public CObject {
public:
  CFont() = default;
  // The size in tenths of a point ("90" for 9 points), as the framework does.
  BOOL CreatePointFont(int nPointSize, LPCWSTR face);
  int m_nPointSize = 0;   // tenths of a point
  CString m_strFace;
};

struct AFX_DRAWN {
  enum Kind { kText, kIcon, kPicture, kFrame, kFill };
  Kind kind = kText;
  CRect rect;
  // Texts: what shows after the prefix rule, the underlined character's
  // index in it (-1 for none), the format, colour and font in use.
  CString text;
  int underline = -1;
  UINT format = 0;
  COLORREF color = 0;
  const CFont* font = nullptr;
  // Icons and pictures: the picture's own size and its pixels (pictures as
  // 32-bit pixels, icons as their 24-bit rows).
  CSize size;
  std::vector<BYTE> bits;
};

// Applies the prefix rule of DrawText: unless DT_NOPREFIX, "&&" shows one
// '&' and a single '&' is not drawn and underlines the next character
// (DT_HIDEPREFIX hides the underline). Gives the shown text.
CString AfxApplyPrefix(const CString& text, UINT format, int* underline);
