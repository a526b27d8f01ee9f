// What every mirrored control shares, whatever its kind (GtkKinds.h): the
// wrapper that takes its mouse input, its place in the dialog's client
// area, whether it shows and takes input, its focus and its scroll bar.
#include <algorithm>

#include "platform/gtk/GtkKinds.h"

namespace {
int ScrollbarWidth(GtkWidget* scrollbar) {
  int minimum = 0, natural = 0;
  gtk_widget_get_preferred_width(scrollbar, &minimum, &natural);
  return natural > 0 ? natural : 12;
}

// Works for the first placement and for later moves: gtk_fixed_put needs a widget without a
// parent, so one already in top.fixed is moved instead. The scroll bar lies inside the right edge;
// with r.right 200 and a width of 14 it starts at x = 186.
void Place(CGtkMirror& m, CGtkMirror& top) {
  const CRect r = m.hWnd->rect;
  GtkFixed* fixed = GTK_FIXED(top.fixed);
  if (gtk_widget_get_parent(m.outer) == top.fixed) gtk_fixed_move(fixed, m.outer, r.left, r.top);
  else gtk_fixed_put(fixed, m.outer, r.left, r.top);
  // An inverted rectangle gives a negative size, which GTK does not take as a size (-1 means
  // unset), hence the floor of 0.
  gtk_widget_set_size_request(m.outer, std::max(0, r.Width()), std::max(0, r.Height()));
  if (m.scrollbar) {
    int w = ScrollbarWidth(m.scrollbar);
    if (gtk_widget_get_parent(m.scrollbar) == top.fixed) gtk_fixed_move(fixed, m.scrollbar, r.right - w, r.top);
    else gtk_fixed_put(fixed, m.scrollbar, r.right - w, r.top);
    gtk_widget_set_size_request(m.scrollbar, w, r.Height());
  }
}

void ShowScrollbar(CGtkMirror& m) {
  if (!m.scrollbar) return;
  const AFX_SCROLLINFO& s = m.hWnd->vscroll;
  // Shown only when the range exceeds one page: with nMin 0 and nPage 10, nMax 10 hides the bar
  // and nMax 11 shows it.
  bool needed = (m.hWnd->style & WS_VISIBLE) && s.nMax - s.nMin > s.nPage;
  gtk_widget_set_visible(m.scrollbar, needed);
}
}  // namespace

void VokFitLabel(GtkWidget* label, float xalign, float yalign) {
  if (!label || !GTK_IS_LABEL(label)) return;
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
  gtk_label_set_xalign(GTK_LABEL(label), xalign);
  gtk_label_set_yalign(GTK_LABEL(label), yalign);
}

void CGtkScreen::CreateControl(CGtkMirror& m, CGtkMirror& top) {
  HWND h = m.hWnd;
  m.kind = &VokGtkKind(AfxKindOf(h));
  // Create has to run first, since it sets m.widget, which the steps below use.
  m.kind->Create(m);
  gtk_widget_set_sensitive(m.widget, !(h->style & WS_DISABLED));
  // The wrapper above the control takes its mouse input for the window
  // system.
  m.outer = gtk_event_box_new();
  // With no visible window and placed above its child, the event box draws nothing yet gets mouse
  // events before the widget does.
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(m.outer), FALSE);
  gtk_event_box_set_above_child(GTK_EVENT_BOX(m.outer), TRUE);
  gtk_container_add(GTK_CONTAINER(m.outer), m.widget);
  gtk_widget_show(m.widget);
  Place(m, top);
  gtk_widget_set_visible(m.outer, (h->style & WS_VISIBLE) != 0);
  ShowScrollbar(m);
  VokConnectControlInput(this, m);
  // A check the window had before it was shown.
  m.kind->Mirror(m, AFX_CHANGE_CHECK);
}

void CGtkScreen::Mirror(CGtkMirror& m, UINT changes) {
  HWND h = m.hWnd;
  // GTK setters emit their signals synchronously, so handlers run by this pass find updating set.
  // Each way out has to clear it again.
  m.updating = true;
  if (!h->parent) {
    MirrorTopLevel(m, changes);
    m.updating = false;
    return;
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
  // The change alone is not enough: a window that does not hold the focus now must not grab it.
  if ((changes & AFX_CHANGE_FOCUS) && AfxGetFocusWindow() == h) gtk_widget_grab_focus(m.widget);
  if ((changes & AFX_CHANGE_SCROLL) && m.scrollbar) {
    const AFX_SCROLLINFO& s = h->vscroll;
    GtkAdjustment* a = gtk_range_get_adjustment(GTK_RANGE(m.scrollbar));
    // One call sets range and position together, so GTK clamps nPos against the new range: for 0
    // to 100 with a page of 20, at most 80. A page of zero or less becomes 1.
    gtk_adjustment_configure(a, s.nPos, s.nMin, s.nMax, 16, s.nPage > 0 ? s.nPage : 1, s.nPage > 0 ? s.nPage : 1);
    ShowScrollbar(m);
  }
  m.kind->Mirror(m, changes);
  m.updating = false;
}
