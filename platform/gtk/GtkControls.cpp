// The widgets that mirror the window system's windows, and how each
// follows a change of its window.
#include <algorithm>
#include <string>

#include "platform/ScreenInput.h"

#include "platform/gtk/GtkFonts.h"
#include "platform/gtk/GtkReplay.h"
#include "platform/gtk/GtkScreen.h"

namespace {
bool IsTextStatic(HWND h) {
  DWORD type = h->style & SS_TYPEMASK;
  return AfxIsStatic(h) && type <= 2;   // left, centred or right text
}

// Owner-drawn windows (the cell list, a picture frame) show what their
// painting recorded.
gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  auto* screen = static_cast<CGtkScreen*>(data);
  HWND h = static_cast<HWND>(g_object_get_data(G_OBJECT(widget), "vok-hwnd"));
  CGtkMirror* m = screen->Find(h);
  if (!m || !IsWindow(h)) return FALSE;
  const int w = gtk_widget_get_allocated_width(widget), ht = gtk_widget_get_allocated_height(widget);
  if (!AfxIsStatic(h)) {
    // A window of its own class paints on white, as the cell list does.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  HWND top = AfxTopLevelOf(h);
  VokReplayDrawing(cr, h, top->fontFace, top->fontPoints);
  if (AfxIsStatic(h) && (h->style & SS_TYPEMASK) == SS_BLACKFRAME) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, w - 1, ht - 1);
    cairo_stroke(cr);
  }
  if (AfxIsStatic(h) && (h->style & SS_SUNKEN)) {
    gtk_render_frame(gtk_widget_get_style_context(widget), cr, 0, 0, w, ht);
  }
  return TRUE;
}

void OnScrolled(GtkAdjustment* adjustment, gpointer data) {
  auto* m = static_cast<CGtkMirror*>(data);
  if (m->updating) return;
  // The bar's new place, as the system reports a thumb let go there (the
  // host's lists scroll on that, not on tracking).
  AfxScreenScroll(m->hWnd, SB_THUMBPOSITION, static_cast<int>(gtk_adjustment_get_value(adjustment)));
}

// Labels give up their natural width so that a control keeps to its
// rectangle; a text too long for it ends in an ellipsis.
void FitLabel(GtkWidget* label, float xalign, float yalign) {
  if (!label || !GTK_IS_LABEL(label)) return;
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
  gtk_label_set_xalign(GTK_LABEL(label), xalign);
  gtk_label_set_yalign(GTK_LABEL(label), yalign);
}

int ScrollbarWidth(GtkWidget* scrollbar) {
  int minimum = 0, natural = 0;
  gtk_widget_get_preferred_width(scrollbar, &minimum, &natural);
  return natural > 0 ? natural : 12;
}

void Place(CGtkMirror& m, CGtkMirror& top) {
  const CRect r = m.hWnd->rect;
  GtkFixed* fixed = GTK_FIXED(top.fixed);
  if (gtk_widget_get_parent(m.outer) == top.fixed) gtk_fixed_move(fixed, m.outer, r.left, r.top);
  else gtk_fixed_put(fixed, m.outer, r.left, r.top);
  gtk_widget_set_size_request(m.outer, std::max(0, r.Width()), std::max(0, r.Height()));
  if (m.scrollbar) {
    int w = ScrollbarWidth(m.scrollbar);
    if (gtk_widget_get_parent(m.scrollbar) == top.fixed) gtk_fixed_move(fixed, m.scrollbar, r.right - w, r.top);
    else gtk_fixed_put(fixed, m.scrollbar, r.right - w, r.top);
    gtk_widget_set_size_request(m.scrollbar, w, r.Height());
  }
}

// A top-level window's client area at its size; a window still without
// one (it is sized after it is made) asks for none.
void SizeClientArea(CGtkMirror& m) {
  CRect c = AfxClientRectOnScreen(m.hWnd);
  gtk_widget_set_size_request(m.fixed, std::max(0, c.Width()), std::max(0, c.Height()));
}

void ShowScrollbar(CGtkMirror& m) {
  if (!m.scrollbar) return;
  const AFX_SCROLLINFO& s = m.hWnd->vscroll;
  bool needed = (m.hWnd->style & WS_VISIBLE) && s.nMax - s.nMin > s.nPage;
  gtk_widget_set_visible(m.scrollbar, needed);
}
}  // namespace

namespace {
gboolean OnMapped(GtkWidget* window, GdkEvent*, gpointer) {
  gtk_window_present(GTK_WINDOW(window));
  return FALSE;
}
}  // namespace

void VokTakeKeyboardWhenShown(GtkWidget* window) {
  g_signal_connect(window, "map-event", G_CALLBACK(OnMapped), nullptr);
}

void CGtkScreen::CreateTopLevel(CGtkMirror& m) {
  HWND h = m.hWnd;
  m.outer = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(m.outer);
  gtk_window_set_title(window, VokShownText(h->text).c_str());
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
  VokTakeKeyboardWhenShown(m.outer);
  m.cssClass = "vokdlg" + std::to_string(++m_nextClass);
  gtk_style_context_add_class(gtk_widget_get_style_context(m.outer), m.cssClass.c_str());
  // The client area: its own window, so that presses between the controls
  // reach the dialog with client coordinates.
  m.client = gtk_event_box_new();
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(m.client), TRUE);
  m.fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(m.outer), m.client);
  gtk_container_add(GTK_CONTAINER(m.client), m.fixed);
  SizeClientArea(m);
  VokConnectTopLevelInput(this, m);
}

void CGtkScreen::CreateControl(CGtkMirror& m, CGtkMirror& top) {
  HWND h = m.hWnd;
  const std::string text = VokShownText(h->text);
  if (AfxIsButton(h)) {
    DWORD type = h->style & BS_TYPEMASK;
    if (AfxIsRadio(h)) {
      // A radio of its own group, with a partner that is never shown: the
      // window system decides which radios are checked, and checking the
      // partner is how a radio shows unchecked.
      m.partner = gtk_radio_button_new(nullptr);
      g_object_ref_sink(m.partner);
      m.widget = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(m.partner), text.c_str());
      m.label = gtk_bin_get_child(GTK_BIN(m.widget));
      FitLabel(m.label, 0, 0.5f);
    } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) {
      m.widget = gtk_check_button_new_with_label(text.c_str());
      m.label = gtk_bin_get_child(GTK_BIN(m.widget));
      FitLabel(m.label, 0, 0.5f);
    } else if (type == BS_GROUPBOX) {
      m.widget = gtk_frame_new(text.c_str());
      m.label = gtk_frame_get_label_widget(GTK_FRAME(m.widget));
      FitLabel(m.label, 0, 0.5f);
    } else {
      m.widget = gtk_button_new_with_label(text.c_str());
      m.label = gtk_bin_get_child(GTK_BIN(m.widget));
      FitLabel(m.label, 0.5f, 0.5f);
      if (type == BS_DEFPUSHBUTTON) gtk_style_context_add_class(gtk_widget_get_style_context(m.widget), "suggested-action");
    }
  } else if (AfxIsEdit(h)) {
    m.widget = gtk_entry_new();
    gtk_entry_set_has_frame(GTK_ENTRY(m.widget), (h->style & WS_BORDER) != 0);
    gtk_entry_set_width_chars(GTK_ENTRY(m.widget), 1);
    gtk_entry_set_text(GTK_ENTRY(m.widget), text.c_str());
  } else if (IsTextStatic(h)) {
    m.label = gtk_label_new(text.c_str());
    DWORD type = h->style & SS_TYPEMASK;
    FitLabel(m.label, type == 1 ? 0.5f : type == 2 ? 1.0f : 0.0f, (h->style & SS_CENTERIMAGE) ? 0.5f : 0.0f);
    if (h->style & SS_SUNKEN) {
      m.widget = gtk_frame_new(nullptr);
      gtk_frame_set_shadow_type(GTK_FRAME(m.widget), GTK_SHADOW_IN);
      gtk_container_add(GTK_CONTAINER(m.widget), m.label);
      gtk_widget_show(m.label);
    } else {
      m.widget = m.label;
    }
  } else {
    m.widget = gtk_drawing_area_new();
    g_object_set_data(G_OBJECT(m.widget), "vok-hwnd", h);
    g_signal_connect(m.widget, "draw", G_CALLBACK(OnDraw), this);
    if (h->style & WS_VSCROLL) {
      GtkAdjustment* adjustment = gtk_adjustment_new(0, 0, 1, 16, 1, 1);
      m.scrollbar = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, adjustment);
      g_signal_connect(adjustment, "value-changed", G_CALLBACK(OnScrolled), &m);
    }
  }
  gtk_widget_set_sensitive(m.widget, !(h->style & WS_DISABLED));
  // The wrapper above the control takes its mouse input for the window
  // system.
  m.outer = gtk_event_box_new();
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(m.outer), FALSE);
  gtk_event_box_set_above_child(GTK_EVENT_BOX(m.outer), TRUE);
  gtk_container_add(GTK_CONTAINER(m.outer), m.widget);
  gtk_widget_show(m.widget);
  Place(m, top);
  gtk_widget_set_visible(m.outer, (h->style & WS_VISIBLE) != 0);
  ShowScrollbar(m);
  VokConnectControlInput(this, m);
  if (m.partner) Mirror(m, AFX_CHANGE_CHECK);
}

void CGtkScreen::Mirror(CGtkMirror& m, UINT changes) {
  HWND h = m.hWnd;
  m.updating = true;
  if (!h->parent) {
    if (changes & AFX_CHANGE_TEXT) gtk_window_set_title(GTK_WINDOW(m.outer), VokShownText(h->text).c_str());
    if (changes & AFX_CHANGE_FONT) VokStyleDialogFont(m.cssClass, h->fontFace, h->fontPoints);
    if (changes & AFX_CHANGE_RECT) SizeClientArea(m);
    m.updating = false;
    return;
  }
  if (changes & AFX_CHANGE_TEXT) {
    if (GTK_IS_ENTRY(m.widget)) gtk_entry_set_text(GTK_ENTRY(m.widget), h->text.ToUtf8().c_str());
    else if (m.label && GTK_IS_LABEL(m.label)) gtk_label_set_text(GTK_LABEL(m.label), VokShownText(h->text).c_str());
  }
  if (changes & AFX_CHANGE_CHECK) {
    if (m.partner) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(h->check ? m.widget : m.partner), TRUE);
    else if (GTK_IS_TOGGLE_BUTTON(m.widget)) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(m.widget), h->check != 0);
  }
  if (changes & AFX_CHANGE_ENABLED) gtk_widget_set_sensitive(m.widget, !(h->style & WS_DISABLED));
  if (changes & AFX_CHANGE_SHOWN) {
    gtk_widget_set_visible(m.outer, (h->style & WS_VISIBLE) != 0);
    ShowScrollbar(m);
  }
  if (changes & AFX_CHANGE_RECT) {
    if (CGtkMirror* top = Find(AfxTopLevelOf(h))) Place(m, *top);
  }
  if (changes & (AFX_CHANGE_DRAWN | AFX_CHANGE_REPAINT)) {
    if (GTK_IS_DRAWING_AREA(m.widget)) gtk_widget_queue_draw(m.widget);
  }
  if ((changes & AFX_CHANGE_FOCUS) && AfxGetFocusWindow() == h) {
    gtk_widget_grab_focus(m.widget);
    changes |= AFX_CHANGE_SELECTION;   // grabbing the focus selects a field's text
  }
  if ((changes & (AFX_CHANGE_SELECTION | AFX_CHANGE_TEXT)) && GTK_IS_ENTRY(m.widget) && AfxGetFocusWindow() == h)
    gtk_editable_select_region(GTK_EDITABLE(m.widget), h->selStart, h->selEnd);
  if ((changes & AFX_CHANGE_SCROLL) && m.scrollbar) {
    const AFX_SCROLLINFO& s = h->vscroll;
    GtkAdjustment* a = gtk_range_get_adjustment(GTK_RANGE(m.scrollbar));
    gtk_adjustment_configure(a, s.nPos, s.nMin, s.nMax, 16, s.nPage > 0 ? s.nPage : 1, s.nPage > 0 ? s.nPage : 1);
    ShowScrollbar(m);
  }
  m.updating = false;
}
