/*
 * Turns a window's recorded drawing items into cairo calls in the order they were recorded, so a
 * later item covers an earlier one. The entry point moves the origin inside the window's border
 * and picks a helper by the item's kind: text is laid out by Pango, bitmaps become a scaled image
 * surface, frames and fills are plain rectangles. Nothing is kept between calls, and a helper that
 * clips or scales restores the cairo state before it returns.
 */
#include "platform/gtk/GtkReplay.h"

#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "platform/gtk/GtkFonts.h"

namespace {
// Red sits in the lowest byte of a COLORREF: 0x0080FF gives red 255, green 128 and blue 0.
void SetColour(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

// The byte offset in UTF-8 of a UTF-16 index of the text.
int Utf8Offset(const CString& text, int index) { return static_cast<int>(CString(text.Left(index)).ToUtf8().size()); }

void DrawTextItem(cairo_t* cr, const AFX_DRAWN& d, const CString& dialogFace, int dialogPoints) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  // The font's size is in tenths of a point, so 90 means 9 points; the dialog's size is in whole
  // points.
  PangoFontDescription* font = d.font ? VokFontDescription(d.font->m_strFace, d.font->m_nPointSize / 10.0)
                                      : VokFontDescription(dialogFace, dialogPoints);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  std::string utf8 = d.text.ToUtf8();
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  if (!(d.format & DT_SINGLELINE)) {
    pango_layout_set_width(layout, d.rect.Width() * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  // An index outside the text, such as -1, means no underline.
  if (d.underline >= 0 && d.underline < d.text.GetLength()) {
    PangoAttrList* attrs = pango_attr_list_new();
    PangoAttribute* u = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    // Pango counts bytes of UTF-8 while the record counts UTF-16 units: underlining index 1 of
    // "宋A" gives bytes 3 to 4.
    u->start_index = static_cast<guint>(Utf8Offset(d.text, d.underline));
    u->end_index = static_cast<guint>(Utf8Offset(d.text, d.underline + 1));
    pango_attr_list_insert(attrs, u);
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  int w = 0, h = 0;
  // Measured only after font, text and wrapping are set, since the placement below depends on the
  // final size.
  pango_layout_get_pixel_size(layout, &w, &h);
  double x = d.rect.left, y = d.rect.top;
  // The whole layout is shifted: a text 60 wide in a rectangle 100 wide moves right by 20.
  if (d.format & DT_CENTER) x += (d.rect.Width() - w) / 2.0;
  else if (d.format & DT_RIGHT) x += d.rect.Width() - w;
  if (d.format & DT_SINGLELINE) {
    if (d.format & DT_VCENTER) y += (d.rect.Height() - h) / 2.0;
    else if (d.format & DT_BOTTOM) y += d.rect.Height() - h;
  }
  cairo_save(cr);
  if (!(d.format & DT_NOCLIP)) {
    cairo_rectangle(cr, d.rect.left, d.rect.top, d.rect.Width(), d.rect.Height());
    cairo_clip(cr);
  }
  SetColour(cr, d.color);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

// Pictures and icons keep their bottom row first; bytesPerPixel 4 reads
// blue, green, red and a byte that is not alpha, 3 reads padded 24-bit rows.
void DrawBitsItem(cairo_t* cr, const AFX_DRAWN& d, int bytesPerPixel) {
  const int cx = d.size.cx, cy = d.size.cy;
  if (cx <= 0 || cy <= 0 || d.rect.IsRectEmpty()) return;
  // 24-bit rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored in
  // 16.
  const size_t stride = bytesPerPixel == 4 ? size_t(cx) * 4 : (size_t(cx) * 3 + 3) / 4 * 4;
  if (d.bits.size() < stride * size_t(cy)) return;   // a short record shows nothing
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cx, cy);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return;
  }
  cairo_surface_flush(s);
  unsigned char* out = cairo_image_surface_get_data(s);
  const int outStride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < cy; ++y) {
    // Cairo wants the top row first, so with cy 3 the output row 0 reads stored row 2.
    const BYTE* in = d.bits.data() + stride * size_t(cy - 1 - y);
    auto* row = reinterpret_cast<uint32_t*>(out + size_t(outStride) * size_t(y));
    for (int x = 0; x < cx; ++x) {
      const BYTE* p = in + size_t(x) * size_t(bytesPerPixel);
      row[x] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[0]);
    }
  }
  // Cairo must be told that the pixels were written directly, behind its back.
  cairo_surface_mark_dirty(s);
  cairo_save(cr);
  cairo_rectangle(cr, d.rect.left, d.rect.top, d.rect.Width(), d.rect.Height());
  cairo_clip(cr);
  // Moving before scaling keeps the rectangle's corner in unscaled coordinates.
  cairo_translate(cr, d.rect.left, d.rect.top);
  cairo_scale(cr, static_cast<double>(d.rect.Width()) / cx, static_cast<double>(d.rect.Height()) / cy);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(s);
}

void DrawFrameItem(cairo_t* cr, const AFX_DRAWN& d) {
  SetColour(cr, d.color);
  cairo_set_line_width(cr, 1);
  // A line one unit wide is centred on its path, so the half-unit offset fills whole pixels: a
  // width of 10 runs from 0.5 to 9.5 and covers pixels 0 to 9.
  cairo_rectangle(cr, d.rect.left + 0.5, d.rect.top + 0.5, d.rect.Width() - 1, d.rect.Height() - 1);
  cairo_stroke(cr);
}
}  // namespace

void VokReplayDrawing(cairo_t* cr, HWND h, const CString& dialogFace, int dialogPoints) {
  cairo_save(cr);
  // The drawing is in client coordinates, inside the window's border.
  cairo_translate(cr, h->clientInset.left, h->clientInset.top);
  for (const AFX_DRAWN& d : h->drawing) {
    switch (d.kind) {
      case AFX_DRAWN::kText: DrawTextItem(cr, d, dialogFace, dialogPoints); break;
      case AFX_DRAWN::kIcon: DrawBitsItem(cr, d, 3); break;
      case AFX_DRAWN::kPicture: DrawBitsItem(cr, d, 4); break;
      case AFX_DRAWN::kFrame: DrawFrameItem(cr, d); break;
      case AFX_DRAWN::kFill:
        SetColour(cr, d.color);
        cairo_rectangle(cr, d.rect.left, d.rect.top, d.rect.Width(), d.rect.Height());
        cairo_fill(cr);
        break;
    }
  }
  cairo_restore(cr);
}
