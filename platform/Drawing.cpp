/*
 * Implements device contexts that append records to a list instead of setting pixels. The
 * constructor picks the list, either the window's drawing or the context's own, and each drawing
 * call adds an entry at its end, so the order of calls is the drawing order. Text colour and font
 * are kept in the context and copied into each text record. The destructor reports the window as
 * drawn, so a context should go out of scope once its drawing is complete.
 */
#include "platform/DC.h"

#include <cstring>

BOOL CFont::CreatePointFont(int nPointSize, LPCWSTR face) {
  // A refused size leaves the font as it was.
  if (nPointSize <= 0) return FALSE;
  m_nPointSize = nPointSize;
  m_strFace = face;
  return TRUE;
}

// For example, "&File && E&xit" shows "File & Exit". The underline is first 0 and then 8, since a
// later mark replaces an earlier one.
CString AfxApplyPrefix(const CString& text, UINT format, int* underline) {
  if (underline) *underline = -1;
  if (format & DT_NOPREFIX) return text;
  CString shown;
  for (int i = 0; i < text.GetLength(); ++i) {
    WCHAR c = text[i];
    if (c != u'&') {
      shown += c;
      continue;
    }
    if (i + 1 >= text.GetLength()) break;   // a trailing '&' shows nothing
    WCHAR next = text[++i];
    // Taken before the character is appended, so the length is the index that it is about to get.
    if (next != u'&' && underline && !(format & DT_HIDEPREFIX)) *underline = shown.GetLength();
    shown += next;
  }
  return shown;
}

CDC::CDC() : m_pRecord(&m_own) {}
// A null target is allowed and makes the context record into itself.
CDC::CDC(HWND target) : m_hTarget(target), m_pRecord(target ? &target->drawing : &m_own) {}
CDC::~CDC() {
  // The window may have been destroyed while the context was alive.
  if (m_hTarget && IsWindow(m_hTarget)) AfxWindowDrawn(m_hTarget);
}

COLORREF CDC::SetTextColor(COLORREF color) {
  COLORREF old = m_textColor;
  m_textColor = color;
  return old;
}

CFont* CDC::SelectObject(CFont* font) {
  CFont* old = m_font;
  m_font = font;
  return old;
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format) {
  AFX_DRAWN d;
  d.kind = AFX_DRAWN::kText;
  d.rect = *rect;
  d.text = AfxApplyPrefix(text, format, &d.underline);
  d.format = format;
  d.color = m_textColor;
  // Only the pointer is recorded, so the font must live as long as the record is read.
  d.font = m_font;
  // An empty text leaves no record at all.
  if (d.text.IsEmpty()) return 0;
  m_pRecord->push_back(d);
  return 15;
}

void CDC::DrawPicture(const RECT& rect, const DWORD* pixels, CSize size) {
  AFX_DRAWN d;
  d.kind = AFX_DRAWN::kPicture;
  d.rect = rect;
  d.size = size;
  // Without usable pixels the record is still added, with its rectangle and size but empty bits.
  if (pixels && size.cx > 0 && size.cy > 0) {
    // Widened before multiplying, so a large picture does not overflow int; 2 x 3 pixels take 24
    // bytes.
    size_t n = size_t(size.cx) * size_t(size.cy) * 4;
    d.bits.resize(n);
    std::memcpy(d.bits.data(), pixels, n);
  }
  m_pRecord->push_back(std::move(d));
}

void CDC::DrawIconBits(const RECT& rect, const BYTE* bits, SIZE_T nBytes, CSize size) {
  AFX_DRAWN d;
  d.kind = AFX_DRAWN::kIcon;
  d.rect = rect;
  d.size = size;
  // The rows are copied, so the caller may free its buffer after the call.
  if (bits) d.bits.assign(bits, bits + nBytes);
  m_pRecord->push_back(std::move(d));
}

void CDC::FrameRect(const RECT& rect, COLORREF color) {
  AFX_DRAWN d;
  d.kind = AFX_DRAWN::kFrame;
  d.rect = rect;
  d.color = color;
  m_pRecord->push_back(d);
}

void CDC::FillSolidRect(const RECT& rect, COLORREF color) {
  AFX_DRAWN d;
  d.kind = AFX_DRAWN::kFill;
  d.rect = rect;
  d.color = color;
  m_pRecord->push_back(d);
}

CPaintDC::CPaintDC(CWnd* pWnd) : CDC(pWnd ? pWnd->m_hWnd : nullptr) {
  if (m_hTarget) {
    // Cleared on construction, before anything is drawn, so the handler must draw the whole
    // content again.
    m_hTarget->drawing.clear();
    m_hTarget->invalid = false;
  }
}

CClientDC::CClientDC(CWnd* pWnd) : CDC(pWnd ? pWnd->m_hWnd : nullptr) {}
