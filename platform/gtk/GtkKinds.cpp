#include "platform/gtk/GtkKinds.h"

const CGtkKind& VokGtkKind(AFX_KIND kind) {
  switch (kind) {
    case AFX_KIND_PUSHBUTTON: return kGtkPushButton;
    case AFX_KIND_CHECKBOX: return kGtkCheckBox;
    case AFX_KIND_RADIOBUTTON: return kGtkRadioButton;
    case AFX_KIND_GROUPBOX: return kGtkGroupBox;
    case AFX_KIND_EDIT: return kGtkEdit;
    case AFX_KIND_STATIC: return kGtkStatic;
    case AFX_KIND_DIALOG:   // a dialog inside a window is shown as one of its own
    case AFX_KIND_WINDOW: break;
  }
  return kGtkOwnClass;
}
