// A dialog's own window on the GTK screen: a top-level GtkWindow with the
// dialog's caption and font, whose client area is a window of its own that
// holds the controls at their places.
#include <algorithm>
#include <string>

#include "platform/ScreenInput.h"
#include "platform/gtk/GtkFonts.h"
#include "platform/gtk/GtkScreen.h"

namespace {
gboolean OnMapped(GtkWidget* window, GdkEvent*, gpointer) {
  gtk_window_present(GTK_WINDOW(window));
  return FALSE;
}

// A top-level window's client area at its size; a window still without
// one (it is sized after it is made) asks for none.
void SizeClientArea(CGtkMirror& m) {
  CRect c = AfxClientRectOnScreen(m.hWnd);
  gtk_widget_set_size_request(m.fixed, std::max(0, c.Width()), std::max(0, c.Height()));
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

void CGtkScreen::MirrorTopLevel(CGtkMirror& m, UINT changes) {
  HWND h = m.hWnd;
  if (changes & AFX_CHANGE_TEXT) gtk_window_set_title(GTK_WINDOW(m.outer), VokShownText(h->text).c_str());
  if (changes & AFX_CHANGE_FONT) VokStyleDialogFont(m.cssClass, h->fontFace, h->fontPoints);
  if (changes & AFX_CHANGE_RECT) SizeClientArea(m);
}
