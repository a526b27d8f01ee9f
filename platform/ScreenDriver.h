// A screen that shows the window system's windows for real: a display
// driver, as a separate library (the GTK one lives in platform/gtk). The
// window system keeps every window's state and tells the attached driver of
// each change through this short table; the driver mirrors the windows and
// feeds the person's mouse and keyboard back through ScreenInput.h. Dialog
// code never sees the driver.
#pragma once

#include <cstddef>

#include "platform/Person.h"
#include "platform/WindowSystem.h"

// What changed in a window (WindowChanged's mask).
enum : UINT {
  AFX_CHANGE_TEXT = 0x001,
  AFX_CHANGE_CHECK = 0x002,
  AFX_CHANGE_ENABLED = 0x004,
  AFX_CHANGE_SHOWN = 0x008,
  AFX_CHANGE_STYLE = 0x010,   // any other style bit
  AFX_CHANGE_RECT = 0x020,
  AFX_CHANGE_REPAINT = 0x040, // the window needs painting
  AFX_CHANGE_DRAWN = 0x080,   // its recorded drawing changed
  AFX_CHANGE_FOCUS = 0x100,   // it gained or lost the focus
  AFX_CHANGE_SCROLL = 0x200,  // its scroll bar
  AFX_CHANGE_SELECTION = 0x400, // an edit field's selection or caret
  AFX_CHANGE_FONT = 0x800,    // a dialog's font
  AFX_CHANGE_PUSHED = 0x1000, // a button held down by a key, or let go
};

class CScreenDriver {
public:
  virtual ~CScreenDriver() = default;

  // The window system's notifications.
  virtual void WindowCreated(HWND hWnd) = 0;
  virtual void WindowChanged(HWND hWnd, UINT changes) = 0;
  // Comes before the window's record goes; its children have gone already.
  virtual void WindowDestroyed(HWND hWnd) = 0;
  // A modal run of the dialog starts or ends; the owner (may be null) is
  // disabled while it runs.
  virtual void ModalStarted(HWND hDialog, HWND hOwner) = 0;
  virtual void ModalEnded(HWND hDialog, HWND hOwner) = 0;

  // What the person at this screen is asked to do (ScreenPerson.h).
  // Runs the screen's input until running(context) gives false.
  virtual void RunModalLoop(HWND hDialog, bool (*running)(void* context), void* context) = 0;
  virtual int ShowMessage(const AFX_MESSAGE_REQUEST& request) = 0;
  virtual BOOL ChooseFile(AFX_FILE_REQUEST& request) = 0;

  // The dialog base units of a font (average character width and height
  // in pixels), from the font's real metrics; (0, 0) when unknown.
  virtual CSize DialogBaseUnits(LPCWSTR face, int pointSize) = 0;
};

// The driver the window system tells, or null (the default: no screen).
CScreenDriver* AfxGetScreenDriver();
// Attaches a driver (null detaches); gives the previous one. Attach it
// before any window is created and detach it after the last is gone.
CScreenDriver* AfxSetScreenDriver(CScreenDriver* driver);

// Loads the screen driver library and makes its driver when the process
// runs on a display. Null, with `error` saying why in one line, when there
// is no display or the driver cannot start. The driver lives until exit.
CScreenDriver* AfxLoadScreenDriver(CString& error);

// The entry point a driver library exports under this name.
#define AFX_SCREEN_DRIVER_ENTRY "VokScreenDriverCreate"
typedef CScreenDriver* (*AFX_SCREEN_DRIVER_CREATE)(char* error, size_t errorSize);
