// The person's mouse and keyboard on the GTK screen, handed to the window
// system as the input of a real screen (ScreenInput.h). Widgets never act
// on their own: every press lands on a wrapper or on the client area, every
// key on the top-level window, and the window system decides.
#include <gdk/gdkkeysyms.h>

#include "platform/ScreenInput.h"
#include "platform/gtk/GtkKinds.h"

namespace {
CGtkScreen* g_screen = nullptr;

HWND TopFor(GtkWidget* widget) {
  CGtkMirror* top = g_screen ? g_screen->TopOf(widget) : nullptr;
  return top ? top->hWnd : nullptr;
}

// The event's place in the dialog's client coordinates: the client area's
// window lies at the client area's origin.
CPoint ClientPoint(GtkWidget* widget, double xRoot, double yRoot) {
  CGtkMirror* top = g_screen->TopOf(widget);
  int ox = 0, oy = 0;
  if (top && top->client && gtk_widget_get_window(top->client))
    gdk_window_get_origin(gtk_widget_get_window(top->client), &ox, &oy);
  return CPoint(static_cast<LONG>(xRoot) - ox, static_cast<LONG>(yRoot) - oy);
}

gboolean OnButton(GtkWidget* widget, GdkEventButton* e, gpointer) {
  HWND top = TopFor(widget);
  if (!top || e->button != 1) return TRUE;
  CPoint p = ClientPoint(widget, e->x_root, e->y_root);
  if (e->type == GDK_BUTTON_PRESS) AfxScreenMouseDown(top, p, false);
  else if (e->type == GDK_2BUTTON_PRESS) AfxScreenMouseDown(top, p, true);
  else if (e->type == GDK_BUTTON_RELEASE) AfxScreenMouseUp(top, p);
  g_screen->ScheduleUpdate();
  return TRUE;
}

gboolean OnScroll(GtkWidget* widget, GdkEventScroll* e, gpointer) {
  HWND top = TopFor(widget);
  if (!top) return TRUE;
  int delta = 0;
  if (e->direction == GDK_SCROLL_UP) delta = WHEEL_DELTA;
  else if (e->direction == GDK_SCROLL_DOWN) delta = -WHEEL_DELTA;
  else if (e->direction == GDK_SCROLL_SMOOTH) delta = static_cast<int>(-e->delta_y * WHEEL_DELTA);
  if (delta) AfxScreenMouseWheel(top, ClientPoint(widget, e->x_root, e->y_root), delta);
  g_screen->ScheduleUpdate();
  return TRUE;
}

UINT VirtualKey(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab: return VK_TAB;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: return VK_RETURN;
    case GDK_KEY_Escape: return VK_ESCAPE;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space: return VK_SPACE;
    case GDK_KEY_BackSpace: return VK_BACK;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete: return VK_DELETE;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home: return VK_HOME;
    case GDK_KEY_End:
    case GDK_KEY_KP_End: return VK_END;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left: return VK_LEFT;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right: return VK_RIGHT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up: return VK_UP;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down: return VK_DOWN;
    case GDK_KEY_a:
    case GDK_KEY_A: return 'A';
    default: return 0;
  }
}

// Text typed into an edit field goes through the input method first (the
// way Chinese names are typed); what it commits is typed, and keys it does
// not take are keys. Elsewhere keys go to the dialog manager directly.
GtkIMContext* g_im = nullptr;
HWND g_imTop = nullptr;

void OnCommit(GtkIMContext*, const gchar* text, gpointer) {
  CString typed = CString::FromUtf8(text ? text : "");
  for (int i = 0; i < typed.GetLength() && IsWindow(g_imTop); ++i) AfxScreenChar(g_imTop, typed[i]);
}

bool FocusIsEdit(HWND top) {
  HWND f = AfxGetFocusWindow();
  if (!f || AfxTopLevelOf(f) != top || !g_screen) return false;
  CGtkMirror* m = g_screen->Find(f);
  return m && m->kind && m->kind->typesText;
}

bool TypedThroughInputMethod(GtkWidget* window, HWND top, GdkEventKey* e) {
  if (!g_im || !FocusIsEdit(top)) return false;
  g_imTop = top;
  gtk_im_context_set_client_window(g_im, gtk_widget_get_window(window));
  gtk_im_context_focus_in(g_im);
  return gtk_im_context_filter_keypress(g_im, e) != FALSE;
}

UINT ModifiersOf(const GdkEventKey* e) {
  UINT modifiers = 0;
  if (e->state & GDK_SHIFT_MASK) modifiers |= MK_SHIFT;
  if (e->state & GDK_CONTROL_MASK) modifiers |= MK_CONTROL;
  if (e->keyval == GDK_KEY_ISO_Left_Tab) modifiers |= MK_SHIFT;
  return modifiers;
}

// A held key comes as repeated presses with one release at the end (GDK
// asks X for detectable autorepeat): each press is a key-down, as the
// system's autorepeat sends them, and the release the one key-up.
gboolean OnKey(GtkWidget* widget, GdkEventKey* e, gpointer) {
  HWND top = TopFor(widget);
  if (!top) return TRUE;
  if (TypedThroughInputMethod(widget, top, e)) {
    g_screen->ScheduleUpdate();
    return TRUE;
  }
  const UINT modifiers = ModifiersOf(e);
  if (UINT vk = VirtualKey(e->keyval)) AfxScreenKeyDown(top, vk, modifiers);
  // The key's character follows the key, as the system's message loop
  // translates it; with Control held a key types nothing.
  guint32 ch = gdk_keyval_to_unicode(e->keyval);
  if (ch >= 0x20 && ch < 0x10000 && !(modifiers & MK_CONTROL) && IsWindow(top))
    AfxScreenChar(top, static_cast<WCHAR>(ch));
  g_screen->ScheduleUpdate();
  return TRUE;
}

gboolean OnKeyRelease(GtkWidget* widget, GdkEventKey* e, gpointer) {
  HWND top = TopFor(widget);
  if (!top) return TRUE;
  if (g_im && FocusIsEdit(top) && gtk_im_context_filter_keypress(g_im, e)) {
    g_screen->ScheduleUpdate();
    return TRUE;
  }
  if (UINT vk = VirtualKey(e->keyval)) AfxScreenKeyUp(top, vk, ModifiersOf(e));
  g_screen->ScheduleUpdate();
  return TRUE;
}

// The keyboard went to another window: a key held here will be let go
// there.
gboolean OnFocusOut(GtkWidget* widget, GdkEventFocus*, gpointer) {
  if (HWND top = TopFor(widget)) AfxScreenKeyboardLost(top);
  g_screen->ScheduleUpdate();
  return FALSE;   // the window still shows that it lost the keyboard
}

gboolean OnDelete(GtkWidget* widget, GdkEvent*, gpointer) {
  if (HWND top = TopFor(widget)) AfxScreenClose(top);
  g_screen->ScheduleUpdate();
  return TRUE;   // the window system destroys the window when the dialog ends
}

void ConnectMouse(GtkWidget* w) {
  gtk_widget_add_events(w, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_SCROLL_MASK);
  g_signal_connect(w, "button-press-event", G_CALLBACK(OnButton), nullptr);
  g_signal_connect(w, "button-release-event", G_CALLBACK(OnButton), nullptr);
  g_signal_connect(w, "scroll-event", G_CALLBACK(OnScroll), nullptr);
}
}  // namespace

void VokConnectTopLevelInput(CGtkScreen* screen, CGtkMirror& top) {
  g_screen = screen;
  if (!g_im) {
    g_im = gtk_im_multicontext_new();   // lives until exit, as the screen does
    g_signal_connect(g_im, "commit", G_CALLBACK(OnCommit), nullptr);
  }
  gtk_widget_add_events(top.outer, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);
  g_signal_connect(top.outer, "key-press-event", G_CALLBACK(OnKey), nullptr);
  g_signal_connect(top.outer, "key-release-event", G_CALLBACK(OnKeyRelease), nullptr);
  g_signal_connect(top.outer, "focus-out-event", G_CALLBACK(OnFocusOut), nullptr);
  g_signal_connect(top.outer, "delete-event", G_CALLBACK(OnDelete), nullptr);
  ConnectMouse(top.client);
}

void VokTopLevelGoing(CGtkMirror& top) {
  if (!g_im || g_imTop != top.hWnd) return;
  gtk_im_context_focus_out(g_im);
  gtk_im_context_set_client_window(g_im, nullptr);
  g_imTop = nullptr;
}

void VokConnectControlInput(CGtkScreen* screen, CGtkMirror& control) {
  g_screen = screen;
  ConnectMouse(control.outer);
}
