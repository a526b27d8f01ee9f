// Device contexts. A context on a window records into that window's drawing
// (HWND__::drawing); a context made without one records into itself.
#pragma once

#include "platform/Drawing.h"
#include "platform/Window.h"

class CDC : public CObject {
public:
  CDC();                       // records into itself
  explicit CDC(HWND target);   // records into the window's drawing
  ~CDC() override;             // tells the screen that the window's drawing changed

  COLORREF SetTextColor(COLORREF color);   // gives the colour it replaces
  COLORREF GetTextColor() const { return m_textColor; }
  CFont* SelectObject(CFont* font);        // gives the font it replaces
  CFont* GetCurrentFont() const { return m_font; }

  // Records the text (after the prefix rule) in the rectangle with the
  // format, colour and font in use; gives the text height in pixels (0 for
  // an empty text).
  int DrawText(const CString& text, LPRECT rect, UINT format);
  // Records a picture of 32-bit pixels, size.cx x size.cy, drawn into rect.
  void DrawPicture(const RECT& rect, const DWORD* pixels, CSize size);
  // Records icon rows (24-bit, padded to 4 bytes) drawn into rect.
  void DrawIconBits(const RECT& rect, const BYTE* bits, SIZE_T nBytes, CSize size);
  // Records a one-pixel frame around the rectangle.
  void FrameRect(const RECT& rect, COLORREF color);
  // Records the rectangle filled with the colour.
  void FillSolidRect(const RECT& rect, COLORREF color);

  const std::vector<AFX_DRAWN>& Drawn() const { return *m_pRecord; }

protected:
  HWND m_hTarget = nullptr;

private:
  std::vector<AFX_DRAWN> m_own;
  std::vector<AFX_DRAWN>* m_pRecord;
  COLORREF m_textColor = 0;
  CFont* m_font = nullptr;
};

// Painting in answer to WM_PAINT: what the window showed is replaced by
// what is drawn now, and the window no longer needs painting.
class CPaintDC : public CDC {
public:
  explicit CPaintDC(CWnd* pWnd);
};

// Drawing into a window outside WM_PAINT; adds to what it shows.
class CClientDC : public CDC {
public:
  explicit CClientDC(CWnd* pWnd);
};
