// How the GTK screen shows each kind of window (platform/controls): a row
// of a table per kind, its widgets made and kept up to date in a file of
// its own beside this one. What every control shares (its place, whether
// it shows and takes input, its focus and scroll bar) is GtkControls.cpp's.
#pragma once

#include "platform/controls/ControlKind.h"
#include "platform/gtk/GtkScreen.h"

struct CGtkKind {
  AFX_KIND kind;
  // Makes the control's widget (m.widget, and m.label, m.partner or
  // m.scrollbar when the kind has them) for the window m.hWnd.
  void (*Create)(CGtkMirror& m);
  // Follows the changes that are the kind's own: its text, check and
  // selection (AFX_CHANGE_*), after the shared ones.
  void (*Mirror)(CGtkMirror& m, UINT changes);
  // Keys typed while it has the focus go through the input method.
  bool typesText;
};

// The row of a kind.
const CGtkKind& VokGtkKind(AFX_KIND kind);

// The kinds' rows, one per file.
extern const CGtkKind kGtkPushButton, kGtkCheckBox, kGtkRadioButton, kGtkGroupBox, kGtkEdit, kGtkStatic, kGtkOwnClass;

// Labels give up their natural width so that a control keeps to its
// rectangle; a text too long for it ends in an ellipsis.
void VokFitLabel(GtkWidget* label, float xalign, float yalign);
