// Buttons on the GTK screen: push buttons, check boxes, radio buttons and
// group boxes, each with the label that shows the window's text.
#include "platform/gtk/GtkKinds.h"

namespace {
// Text and the pushed look: a button held down by Space looks pressed, as
// under the mouse. The widget never sees the press itself (its wrapper
// takes the input), so the look is set from the window's state.
void MirrorLabel(CGtkMirror& m, UINT changes) {
  if ((changes & AFX_CHANGE_TEXT) && m.label && GTK_IS_LABEL(m.label))
    gtk_label_set_text(GTK_LABEL(m.label), VokShownText(m.hWnd->text).c_str());
  if (changes & AFX_CHANGE_PUSHED) {
    if (m.hWnd->pushed) gtk_widget_set_state_flags(m.widget, GTK_STATE_FLAG_ACTIVE, FALSE);
    else gtk_widget_unset_state_flags(m.widget, GTK_STATE_FLAG_ACTIVE);
  }
}

void CreatePush(CGtkMirror& m) {
  m.widget = gtk_button_new_with_label(VokShownText(m.hWnd->text).c_str());
  m.label = gtk_bin_get_child(GTK_BIN(m.widget));
  VokFitLabel(m.label, 0.5f, 0.5f);
  if ((m.hWnd->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
    gtk_style_context_add_class(gtk_widget_get_style_context(m.widget), "suggested-action");
}

void CreateCheck(CGtkMirror& m) {
  m.widget = gtk_check_button_new_with_label(VokShownText(m.hWnd->text).c_str());
  m.label = gtk_bin_get_child(GTK_BIN(m.widget));
  VokFitLabel(m.label, 0, 0.5f);
}

void MirrorCheck(CGtkMirror& m, UINT changes) {
  MirrorLabel(m, changes);
  if (changes & AFX_CHANGE_CHECK) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(m.widget), m.hWnd->check != 0);
}

// A radio of its own group, with a partner that is never shown: the window
// system decides which radios are checked, and checking the partner is how
// a radio shows unchecked.
void CreateRadio(CGtkMirror& m) {
  m.partner = gtk_radio_button_new(nullptr);
  g_object_ref_sink(m.partner);
  m.widget = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(m.partner),
                                                          VokShownText(m.hWnd->text).c_str());
  m.label = gtk_bin_get_child(GTK_BIN(m.widget));
  VokFitLabel(m.label, 0, 0.5f);
}

void MirrorRadio(CGtkMirror& m, UINT changes) {
  MirrorLabel(m, changes);
  if (changes & AFX_CHANGE_CHECK)
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(m.hWnd->check ? m.widget : m.partner), TRUE);
}

void CreateGroup(CGtkMirror& m) {
  m.widget = gtk_frame_new(VokShownText(m.hWnd->text).c_str());
  m.label = gtk_frame_get_label_widget(GTK_FRAME(m.widget));
  VokFitLabel(m.label, 0, 0.5f);
}
}  // namespace

const CGtkKind kGtkPushButton = {AFX_KIND_PUSHBUTTON, CreatePush, MirrorLabel, false};
const CGtkKind kGtkCheckBox = {AFX_KIND_CHECKBOX, CreateCheck, MirrorCheck, false};
const CGtkKind kGtkRadioButton = {AFX_KIND_RADIOBUTTON, CreateRadio, MirrorRadio, false};
const CGtkKind kGtkGroupBox = {AFX_KIND_GROUPBOX, CreateGroup, MirrorLabel, false};
