// The GTK 3 screen: each window of the window system mirrored as a GTK
// widget. The window system keeps the truth; this driver follows its
// notifications, paints owner-drawn windows by replaying their recorded
// drawing, and hands the person's mouse and keyboard back to the window
// system as input (ScreenInput.h), never acting on a widget by itself.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <string>
#include <vector>

#include "platform/ScreenDriver.h"

struct CGtkKind;

// One mirrored window. Every child control sits in a wrapper event box
// above it that takes its mouse input, so that the control itself never
// reacts; the window system decides what the press does.
struct CGtkMirror {
  HWND hWnd = nullptr;
  const CGtkKind* kind = nullptr; // child controls: how its kind is shown (GtkKinds.h)
  GtkWidget* outer = nullptr;     // what is placed: the wrapper, or the top-level GtkWindow
  GtkWidget* widget = nullptr;    // the control: button, label, entry, drawing area
  GtkWidget* label = nullptr;     // the label whose text shows the window's text, if any
  GtkWidget* partner = nullptr;   // radios: the hidden button that holds "none checked"
  GtkWidget* scrollbar = nullptr; // windows with WS_VSCROLL
  GtkWidget* fixed = nullptr;     // top level: the container of the controls
  GtkWidget* client = nullptr;    // top level: the client area's event box
  std::string cssClass;           // top level: the style class that carries its font
  std::string fontFace;           // top level: the template's face as shown
  int fontPoints = 9;
  bool updating = false;          // set while a change of the window system is mirrored
};

class CGtkScreen : public CScreenDriver {
public:
  CGtkScreen();

  void WindowCreated(HWND hWnd) override;
  void WindowChanged(HWND hWnd, UINT changes) override;
  void WindowDestroyed(HWND hWnd) override;
  void ModalStarted(HWND hDialog, HWND hOwner) override;
  void ModalEnded(HWND hDialog, HWND hOwner) override;
  void RunModalLoop(HWND hDialog, bool (*running)(void*), void* context) override;
  int ShowMessage(const AFX_MESSAGE_REQUEST& request) override;
  BOOL ChooseFile(AFX_FILE_REQUEST& request) override;
  CSize DialogBaseUnits(LPCWSTR face, int pointSize) override;

  // The mirror of a window, or null.
  CGtkMirror* Find(HWND hWnd);
  // The mirror of the top-level window that holds a widget, or null.
  CGtkMirror* TopOf(GtkWidget* widget);
  // The innermost running modal dialog's window, for the screen's own
  // dialogs to stay above.
  GtkWindow* ActiveWindow();
  // Paints what needs painting and brings the screen up to date, soon.
  void ScheduleUpdate();
  // Gives the keyboard back to the innermost running dialog.
  void TakeFocusBack();

private:
  void CreateTopLevel(CGtkMirror& m);
  void CreateControl(CGtkMirror& m, CGtkMirror& top);
  void Mirror(CGtkMirror& m, UINT changes);
  void MirrorTopLevel(CGtkMirror& m, UINT changes);
  void Update();
  void WriteTree();
  static gboolean UpdateSoon(gpointer self);

  std::map<HWND, CGtkMirror> m_mirrors;
  std::vector<HWND> m_modal;   // running modal dialogs, innermost last
  guint m_update = 0;
  int m_nextClass = 0;
};

// Input handlers (GtkInput.cpp): connect a widget's events to the window
// system.
void VokConnectTopLevelInput(CGtkScreen* screen, CGtkMirror& top);
void VokConnectControlInput(CGtkScreen* screen, CGtkMirror& control);
// A top-level window goes: the input method lets go of it.
void VokTopLevelGoing(CGtkMirror& top);

// A window takes the keyboard once it is on the screen, as the system
// activates a dialog it shows; without a window manager nobody else gives
// it the keyboard.
void VokTakeKeyboardWhenShown(GtkWidget* window);

// Text of a window as shown: without the skin's "@p"/"@r" ending.
std::string VokShownText(const CString& text);
