/*
 * Keeps one mirror of GTK widgets per window, in a map keyed by window handle, and changes it as
 * the window system reports windows made, changed and destroyed. Running modal dialogs stand in a
 * stack beside the map, innermost last, which decides who gets the keyboard back. Changes that
 * need painting request one idle update, which paints the pending windows, queues the drawing
 * areas for redraw and writes the tree file if one is asked for.
 */
#include "platform/gtk/GtkScreen.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <gdk/gdkx.h>

#include "platform/gtk/GtkFonts.h"

// Only the last two characters count: "Save@p" gives "Save", "a@pb" stays whole, and "@r" alone
// gives an empty text.
std::string VokShownText(const CString& text) {
  int n = text.GetLength();
  if (n >= 2 && text[n - 2] == u'@' && (text[n - 1] == u'p' || text[n - 1] == u'r'))
    return CString(text.Left(n - 2)).ToUtf8();
  return text.ToUtf8();
}

CGtkScreen::CGtkScreen() = default;

CGtkMirror* CGtkScreen::Find(HWND h) {
  auto it = m_mirrors.find(h);
  return it == m_mirrors.end() ? nullptr : &it->second;
}

CGtkMirror* CGtkScreen::TopOf(GtkWidget* widget) {
  GtkWidget* window = gtk_widget_get_toplevel(widget);
  // A child's outer is its wrapper, so only windows without a parent are compared.
  for (auto& [h, m] : m_mirrors)
    if (!h->parent && m.outer == window) return &m;
  return nullptr;
}

GtkWindow* CGtkScreen::ActiveWindow() {
  for (auto it = m_modal.rbegin(); it != m_modal.rend(); ++it)
    if (CGtkMirror* m = Find(*it)) return GTK_WINDOW(m->outer);
  return nullptr;
}

void CGtkScreen::WindowCreated(HWND h) {
  // The entry is made in place. Map entries do not move when others come or go, so signal handlers
  // may hold a pointer to it until WindowDestroyed erases it.
  CGtkMirror& m = m_mirrors[h];
  m.hWnd = h;
  if (!h->parent) {
    CreateTopLevel(m);
    return;
  }
  CGtkMirror* top = Find(AfxTopLevelOf(h));
  // Only children of mirrored top-level windows show; others (a window
  // made outside a dialog) have nowhere to go.
  if (!top || !top->fixed) {
    // With the entry gone, later notifications for this window find no mirror and do nothing.
    m_mirrors.erase(h);
    return;
  }
  CreateControl(m, *top);
}

void CGtkScreen::WindowChanged(HWND h, UINT changes) {
  CGtkMirror* m = Find(h);
  if (!m) return;
  Mirror(*m, changes);
  if (changes & (AFX_CHANGE_REPAINT | AFX_CHANGE_TEXT | AFX_CHANGE_CHECK | AFX_CHANGE_PUSHED | AFX_CHANGE_SHOWN |
                 AFX_CHANGE_ENABLED))
    ScheduleUpdate();
}

void CGtkScreen::WindowDestroyed(HWND h) {
  CGtkMirror* m = Find(h);
  if (!m) return;
  // The input method must let go while the window's widgets still exist. The entry is erased last,
  // since m points into it.
  if (!h->parent) VokTopLevelGoing(*m);
  if (m->scrollbar) gtk_widget_destroy(m->scrollbar);
  if (m->outer) gtk_widget_destroy(m->outer);
  if (m->partner) g_object_unref(m->partner);
  m_mirrors.erase(h);
  ScheduleUpdate();
}

void CGtkScreen::ModalStarted(HWND d, HWND owner) {
  CGtkMirror* m = Find(d);
  if (!m) return;
  // Pushed before the Update below, so that the tree written there already lists this dialog.
  m_modal.push_back(d);
  GtkWindow* window = GTK_WINDOW(m->outer);
  gtk_window_set_modal(window, TRUE);
  CGtkMirror* o = owner ? Find(owner) : nullptr;
  if (o) {
    gtk_window_set_transient_for(window, GTK_WINDOW(o->outer));
    gtk_window_set_position(window, GTK_WIN_POS_CENTER_ON_PARENT);
  } else {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  }
  gtk_widget_show(m->client);
  gtk_widget_show(m->fixed);
  gtk_window_present(window);
  Update();
}

void CGtkScreen::ModalEnded(HWND d, HWND) {
  if (CGtkMirror* m = Find(d)) gtk_widget_hide(m->outer);
  // Searched by handle, so a dialog that is not the innermost can end without disturbing the
  // others. It must be off the stack before TakeFocusBack picks the next one.
  for (auto it = m_modal.begin(); it != m_modal.end(); ++it)
    if (*it == d) {
      m_modal.erase(it);
      break;
    }
  TakeFocusBack();
  ScheduleUpdate();
}

void CGtkScreen::TakeFocusBack() {
  // Without a window manager nobody gives the keyboard back to the dialog
  // below one that went away.
  if (GtkWindow* w = ActiveWindow()) gtk_window_present(w);
}

void CGtkScreen::RunModalLoop(HWND d, bool (*running)(void*), void* context) {
  while (running(context) && IsWindow(d)) gtk_main_iteration_do(TRUE);
}

CSize CGtkScreen::DialogBaseUnits(LPCWSTR face, int pointSize) { return VokMeasureBaseUnits(face, pointSize); }

void CGtkScreen::ScheduleUpdate() {
  // A nonzero m_update means an update is already queued, so a burst of changes leads to one
  // painting.
  if (!m_update) m_update = g_idle_add(&CGtkScreen::UpdateSoon, this);
}

gboolean CGtkScreen::UpdateSoon(gpointer self) {
  auto* screen = static_cast<CGtkScreen*>(self);
  // Cleared before painting, so that a change made by the painting code queues a further update
  // instead of being dropped.
  screen->m_update = 0;
  screen->Update();
  return G_SOURCE_REMOVE;
}

void CGtkScreen::Update() {
  // Painting runs the windows' own code, which may create or destroy
  // windows: walk a copy and check each.
  std::vector<HWND> tops;
  for (auto& [h, m] : m_mirrors)
    if (!h->parent) tops.push_back(h);
  for (HWND h : tops)
    if (IsWindow(h)) AfxPaintPending(h);
  // Queuing a redraw runs no window code, so the map itself can be walked here. A null widget
  // fails the type check and is passed over.
  for (auto& [h, m] : m_mirrors)
    if (GTK_IS_DRAWING_AREA(m.widget)) gtk_widget_queue_draw(m.widget);
  WriteTree();
}

// For tests and tools that look at the screen from outside: when
// VOK_SCREEN_TREE names a file, the windows shown are written there after
// every change, the X window of each dialog with them.
void CGtkScreen::WriteTree() {
  const char* path = std::getenv("VOK_SCREEN_TREE");
  if (!path || !*path) return;
  std::string text;
  char line[512];
  for (HWND d : m_modal) {
    CGtkMirror* m = Find(d);
    if (!m) continue;
    // The X window, on an X display; 0 on another (Wayland).
    unsigned long xid = 0;
    GdkWindow* w = gtk_widget_get_window(m->outer);
    if (w && GDK_IS_X11_WINDOW(w)) xid = gdk_x11_window_get_xid(w);
    CRect c = AfxClientRectOnScreen(d);
    std::snprintf(line, sizeof line, "dialog xid=%lu client=%dx%d units=%dx%d font=%s caption=", xid, c.Width(),
                  c.Height(), d->baseUnits.cx, d->baseUnits.cy, VokFontFamily(d->fontFace).c_str());
    // Captions and texts are appended outside the fixed buffer, so a long one is not cut at its
    // 512 bytes.
    text += line + VokShownText(d->text) + "\n";
    for (HWND k : d->children) {
      std::snprintf(line, sizeof line,
                    "control id=%u class=%s rect=%d,%d,%d,%d visible=%d enabled=%d check=%d pushed=%d focus=%d", k->nID,
                    k->className.ToUtf8().c_str(), k->rect.left, k->rect.top, k->rect.right, k->rect.bottom,
                    (k->style & WS_VISIBLE) ? 1 : 0, (k->style & WS_DISABLED) ? 0 : 1, k->check, k->pushed ? 1 : 0,
                    AfxGetFocusWindow() == k ? 1 : 0);
      text += line;
      if (k->style & WS_VSCROLL) {
        std::snprintf(line, sizeof line, " scroll=%d/%d/%d", k->vscroll.nPos, k->vscroll.nMax, k->vscroll.nPage);
        text += line;
      }
      text += " text=" + VokShownText(k->text) + "\n";
    }
  }
  // Written beside the target and renamed over it once the stream has closed, so that a reader
  // does not meet a half-written file.
  std::string temporary = std::string(path) + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::rename(temporary.c_str(), path);
}

// C linkage keeps the name unmangled, so it can be looked up by name. On failure the caller gets
// null and the reason in its buffer.
extern "C" __attribute__((visibility("default"))) CScreenDriver* VokScreenDriverCreate(char* error, size_t size) {
  if (!gtk_init_check(nullptr, nullptr)) {
    std::snprintf(error, size, "the display cannot be opened");
    return nullptr;
  }
  return new CGtkScreen;  // lives until exit, as the toolkit does
}
