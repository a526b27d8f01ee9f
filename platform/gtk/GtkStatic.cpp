// Statics on the GTK screen: a text as a label (in a sunken frame for
// SS_SUNKEN), a frame or picture as a drawing area that shows what was
// painted into it, with the frame its style draws.
#include "platform/gtk/GtkKinds.h"
#include "platform/gtk/GtkReplay.h"

namespace {
gboolean OnDrawFrame(GtkWidget* widget, cairo_t* cr, gpointer) {
  HWND h = static_cast<HWND>(g_object_get_data(G_OBJECT(widget), "vok-hwnd"));
  if (!IsWindow(h)) return FALSE;
  const int w = gtk_widget_get_allocated_width(widget), ht = gtk_widget_get_allocated_height(widget);
  HWND top = AfxTopLevelOf(h);
  VokReplayDrawing(cr, h, top->fontFace, top->fontPoints);
  if ((h->style & SS_TYPEMASK) == SS_BLACKFRAME) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, w - 1, ht - 1);
    cairo_stroke(cr);
  }
  if (h->style & SS_SUNKEN) gtk_render_frame(gtk_widget_get_style_context(widget), cr, 0, 0, w, ht);
  return TRUE;
}

void Create(CGtkMirror& m) {
  HWND h = m.hWnd;
  if (!AfxStaticShowsText(h->style)) {
    m.widget = gtk_drawing_area_new();
    g_object_set_data(G_OBJECT(m.widget), "vok-hwnd", h);
    g_signal_connect(m.widget, "draw", G_CALLBACK(OnDrawFrame), nullptr);
    return;
  }
  m.label = gtk_label_new(VokShownText(h->text).c_str());
  const DWORD align = AfxStaticAlignment(h->style);
  VokFitLabel(m.label, align == SS_CENTER ? 0.5f : align == SS_RIGHT ? 1.0f : 0.0f,
              (h->style & SS_CENTERIMAGE) ? 0.5f : 0.0f);
  if (h->style & SS_SUNKEN) {
    m.widget = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(m.widget), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(m.widget), m.label);
    gtk_widget_show(m.label);
  } else {
    m.widget = m.label;
  }
}

void Mirror(CGtkMirror& m, UINT changes) {
  if ((changes & AFX_CHANGE_TEXT) && m.label)
    gtk_label_set_text(GTK_LABEL(m.label), VokShownText(m.hWnd->text).c_str());
}
}  // namespace

const CGtkKind kGtkStatic = {AFX_KIND_STATIC, Create, Mirror, false};
