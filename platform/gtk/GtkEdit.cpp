// Edit fields on the GTK screen: an entry that shows the field's text and,
// while it has the focus, its selection. The person's typing never reaches
// the entry itself; it goes to the window system (GtkInput.cpp).
#include "platform/gtk/GtkKinds.h"

namespace {
void Create(CGtkMirror& m) {
  m.widget = gtk_entry_new();
  gtk_entry_set_has_frame(GTK_ENTRY(m.widget), (m.hWnd->style & WS_BORDER) != 0);
  gtk_entry_set_width_chars(GTK_ENTRY(m.widget), 1);
  gtk_entry_set_text(GTK_ENTRY(m.widget), VokShownText(m.hWnd->text).c_str());
}

void Mirror(CGtkMirror& m, UINT changes) {
  HWND h = m.hWnd;
  if (changes & AFX_CHANGE_TEXT) gtk_entry_set_text(GTK_ENTRY(m.widget), h->text.ToUtf8().c_str());
  // Taking the focus selects an entry's text: the field's own selection
  // is put back after it.
  if ((changes & (AFX_CHANGE_SELECTION | AFX_CHANGE_TEXT | AFX_CHANGE_FOCUS)) && AfxGetFocusWindow() == h)
    gtk_editable_select_region(GTK_EDITABLE(m.widget), h->selStart, h->selEnd);
}
}  // namespace

const CGtkKind kGtkEdit = {AFX_KIND_EDIT, Create, Mirror, true};
