// Windows of a class of their own (the host's cell list) on the GTK screen:
// a drawing area that shows what their painting recorded, on white as the
// cell list paints, and the scroll bar of WS_VSCROLL, whose moves go back to
// the window as the system's scroll requests.
#include "platform/ScreenInput.h"
#include "platform/gtk/GtkKinds.h"
#include "platform/gtk/GtkReplay.h"

namespace {
gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer) {
  HWND h = static_cast<HWND>(g_object_get_data(G_OBJECT(widget), "vok-hwnd"));
  if (!IsWindow(h)) return FALSE;
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  HWND top = AfxTopLevelOf(h);
  VokReplayDrawing(cr, h, top->fontFace, top->fontPoints);
  return TRUE;
}

void OnScrolled(GtkAdjustment* adjustment, gpointer data) {
  auto* m = static_cast<CGtkMirror*>(data);
  if (m->updating) return;
  // The bar's new place, as the system reports a thumb let go there (the
  // host's lists scroll on that, not on tracking).
  AfxScreenScroll(m->hWnd, SB_THUMBPOSITION, static_cast<int>(gtk_adjustment_get_value(adjustment)));
}

void Create(CGtkMirror& m) {
  m.widget = gtk_drawing_area_new();
  g_object_set_data(G_OBJECT(m.widget), "vok-hwnd", m.hWnd);
  g_signal_connect(m.widget, "draw", G_CALLBACK(OnDraw), nullptr);
  if (m.hWnd->style & WS_VSCROLL) {
    GtkAdjustment* adjustment = gtk_adjustment_new(0, 0, 1, 16, 1, 1);
    m.scrollbar = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, adjustment);
    g_signal_connect(adjustment, "value-changed", G_CALLBACK(OnScrolled), &m);
  }
}

void Mirror(CGtkMirror&, UINT) {}
}  // namespace

const CGtkKind kGtkOwnClass = {AFX_KIND_WINDOW, Create, Mirror, false};
