/*
 * Lays flag pictures and their names out on one cairo image and writes it as a PNG to a file or
 * standard output. VokWriteSheet settles the sheet's size first, then paints the background, the
 * title and each cell in turn, and encodes only when all drawing is done. Pictures are placed at
 * the size they arrive in, so a caller scales them beforehand to what VokSheetFit gives. Cairo and
 * Pango objects are held in owning pointers, which lets every early return release them.
 */
#include "app/ContactSheet.h"

#include "app/LocaleOutput.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace voksheet;

namespace {
// Pango's own fallback finds a font for every script; the CJK family comes
// first so that Chinese names get Chinese (not Japanese) glyph forms.
constexpr const char* kFontFamilies = "Noto Sans CJK SC, Noto Sans, Sans";

template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using Surface = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using Context = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;

// g_object_unref takes an untyped pointer; this wrapper has the exact signature that Deleter's
// template argument requires.
void GObjectUnref(PangoLayout* layout) { g_object_unref(layout); }
using Layout = std::unique_ptr<PangoLayout, Deleter<PangoLayout, GObjectUnref>>;

// One line of text, centred in `width` from (x, y), cut with an ellipsis
// when it is too long.
// Pango takes UTF-8 only (and warns on the terminal of anything else): bytes
// that are not, as in a folder name from another code page, are drawn as
// \xHH, as the program prints them.
std::string ValidUtf8(const std::string& text) {
  std::string out;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* bad = nullptr;
    // Sets bad to the first byte that is not valid UTF-8, or to end when the rest is fine. The
    // valid run before it is copied whole and only that one byte is escaped, so "a", byte FF, "b"
    // becomes "a\xffb" and each round moves forward.
    g_utf8_validate(p, end - p, &bad);
    out.append(p, size_t(bad - p));
    if (bad == end) break;
    char escape[8];
    // Through unsigned char, because a negative char would widen to an int and print as ffffffXX.
    std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(*bad));
    out += escape;
    p = bad + 1;
  }
  return out;
}

void Text(cairo_t* cr, const std::string& text, double x, double y, int width, int points, bool bold,
          double r, double g, double b) {
  Layout layout(pango_cairo_create_layout(cr));
  PangoFontDescription* font = pango_font_description_from_string(kFontFamilies);
  pango_font_description_set_size(font, points * PANGO_SCALE);
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout.get(), font);
  pango_font_description_free(font);
  // Both the ellipsis and the centring work against this width; without it Pango would let the
  // line run on at its natural length. Pango counts in units of 1/PANGO_SCALE.
  pango_layout_set_width(layout.get(), width * PANGO_SCALE);
  pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
  // Keeps a line break inside a name from starting a second line over the text below.
  pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
  pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
  const std::string shown = ValidUtf8(text);
  pango_layout_set_text(layout.get(), shown.c_str(), int(shown.size()));
  cairo_set_source_rgb(cr, r, g, b);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout.get());
}

// The picture as a cairo surface: cairo wants premultiplied alpha.
Surface PictureSurface(const VokSheetCell& cell) {
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cell.width, cell.height));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards, or
  // it may go on using what it held before.
  cairo_surface_flush(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  for (int y = 0; y < cell.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < cell.width; ++x) {
      const uint32_t p = cell.pixels[size_t(y) * size_t(cell.width) + size_t(x)];
      const uint32_t a = p >> 24;
      // Adding 127 rounds to the nearest value: c = 200 with a = 128 gives 25727 / 255 = 100.
      // Alpha 255 leaves the colour unchanged and alpha 0 makes it 0, so a channel does not exceed
      // its alpha, as premultiplied pixels require.
      auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
      row[x] = (a << 24) | (pre((p >> 16) & 0xFF) << 16) | (pre((p >> 8) & 0xFF) << 8) | pre(p & 0xFF);
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

void DrawCell(cairo_t* cr, const VokSheetCell& cell, double left, double top) {
  // The cell's frame and the picture box.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, left + 2, top + 2, kCellWidth - 4, kCellHeight - 4);
  cairo_fill(cr);
  const double boxLeft = left + kInset, boxTop = top + kInset;
  // A surface that cannot be created also ends up null, so such a cell is drawn as an empty one
  // and the sheet goes on.
  Surface picture = cell.pixels.empty() ? nullptr : PictureSurface(cell);
  if (picture) {
    // The division is in whole numbers, so the picture starts on a pixel boundary and is copied
    // without blurring: a width of 91 in the 180 box starts 44 pixels in.
    const double x = boxLeft + (kPictureWidth - cell.width) / 2, y = boxTop + (kPictureHeight - cell.height) / 2;
    cairo_set_source_surface(cr, picture.get(), x, y);
    cairo_paint(cr);
  } else {
    // The marked empty cell: grey, crossed out in red.
    cairo_set_source_rgb(cr, 0.82, 0.82, 0.82);
    cairo_rectangle(cr, boxLeft, boxTop, kPictureWidth, kPictureHeight);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.8, 0, 0);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, boxLeft, boxTop);
    cairo_line_to(cr, boxLeft + kPictureWidth, boxTop + kPictureHeight);
    cairo_move_to(cr, boxLeft + kPictureWidth, boxTop);
    cairo_line_to(cr, boxLeft, boxTop + kPictureHeight);
    cairo_stroke(cr);
    Text(cr, cell.missing, boxLeft, boxTop + kPictureHeight - 18, kPictureWidth, 8, false, 0.6, 0, 0);
  }
  const double textTop = boxTop + kPictureHeight + 4;
  Text(cr, cell.id, boxLeft, textTop, kPictureWidth, 11, true, 0, 0, 0);
  Text(cr, cell.english, boxLeft, textTop + 20, kPictureWidth, 9, false, 0.2, 0.2, 0.2);
  Text(cr, cell.chinese, boxLeft, textTop + 38, kPictureWidth, 9, false, 0.2, 0.2, 0.2);
}

// The sheet's size for that many cells; false when a side would be larger
// than cairo draws.
bool SheetSize(size_t cells, int columns, int& width, int& height) {
  // An empty sheet is sized as if it had one cell, and unused columns take no width. Seven cells
  // in 3 columns need (7 + 2) / 3 = 3 rows, giving 620 x 660 pixels. columns must be at least 1,
  // as it divides.
  const size_t shown = std::max<size_t>(cells, 1), across = std::min<size_t>(shown, size_t(columns));
  const size_t rows = (shown + size_t(columns) - 1) / size_t(columns);
  const size_t w = 2 * kMargin + across * kCellWidth, h = kTitleHeight + kMargin + rows * kCellHeight;
  if (w > size_t(kMaxSide) || h > size_t(kMaxSide)) return false;
  width = int(w);
  height = int(h);
  return true;
}

// A short count is turned into a cairo error, which makes the PNG writer give up and report it to
// VokWriteSheet.
cairo_status_t WriteToStdout(void*, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, VokBinaryStdout()) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}
}  // namespace

// The cross products are taken in long long so that large sides do not overflow. A 400 x 200
// picture gives 48000 >= 36000, so the width is set to 180 and the height is (36000 + 200) / 400 =
// 90. The half divisor rounds to nearest, and the floor of 1 keeps a 1000 x 1 strip from
// vanishing.
void VokSheetFit(int width, int height, int& fitWidth, int& fitHeight) {
  // Compare kPictureWidth / kPictureHeight with width / height without
  // dividing, so the wider side decides exactly.
  if (static_cast<long long>(width) * kPictureHeight >= static_cast<long long>(height) * kPictureWidth) {
    fitWidth = kPictureWidth;
    fitHeight = int(std::max(1LL, (static_cast<long long>(height) * kPictureWidth + width / 2) / width));
  } else {
    fitHeight = kPictureHeight;
    fitWidth = int(std::max(1LL, (static_cast<long long>(width) * kPictureHeight + height / 2) / height));
  }
}

bool VokWriteSheet(const std::string& title, const std::vector<VokSheetCell>& cells, int columns,
                   const std::string& path, std::string& error) {
  int width = 0, height = 0;
  if (!SheetSize(cells.size(), columns, width, height)) {
    error = "a sheet of " + std::to_string(cells.size()) + " flags in " + std::to_string(columns) +
            " columns is larger than " + std::to_string(kMaxSide) + " pixels a side";
    return false;
  }
  Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  Context cr(cairo_create(sheet.get()));
  // One check serves both calls: cairo_create on a failed surface returns a context that carries
  // the surface's error.
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot draw the sheet: ") + cairo_status_to_string(cairo_status(cr.get()));
    return false;
  }
  cairo_set_source_rgb(cr.get(), 0.9, 0.9, 0.9);
  cairo_paint(cr.get());
  Text(cr.get(), title, kMargin, 14, width - 2 * kMargin, 12, true, 0, 0, 0);
  // Cells fill a row from the left before the next begins: with 3 columns, cell 4 is in column 1
  // of row 1, at (210, 250).
  for (size_t i = 0; i < cells.size(); ++i)
    DrawCell(cr.get(), cells[i], kMargin + double(i % size_t(columns)) * kCellWidth,
             kTitleHeight + double(i / size_t(columns)) * kCellHeight);
  cairo_surface_flush(sheet.get());
  const cairo_status_t written = path == "-" ? cairo_surface_write_to_png_stream(sheet.get(), WriteToStdout, nullptr)
                                             : cairo_surface_write_to_png(sheet.get(), path.c_str());
  // Bytes the stream has accepted may still sit in its buffer, so standard output counts as
  // written only once the flush succeeds.
  if (written != CAIRO_STATUS_SUCCESS || (path == "-" && std::fflush(VokBinaryStdout()) != 0)) {
    error = "cannot write " + (path == "-" ? std::string("the sheet to standard output") : path) + ": " +
            cairo_status_to_string(written);
    return false;
  }
  return true;
}
