// A real X server for the tests of real windows: Xvfb started and stopped
// by the test, the person's mouse and keyboard sent with xdotool (XTest
// events, as a person's devices make them), the screen read back with Xlib,
// and the window tree the screen driver writes (VOK_SCREEN_TREE).
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"

struct ShownControl {
  unsigned id = 0;
  std::string className, text;
  CRect rect;   // the dialog's client coordinates
  bool visible = false, enabled = false, focus = false;
  int check = 0;
  bool pushed = false;   // a button held down by Space
  int scrollPos = 0, scrollMax = 0, scrollPage = 0;
};

struct ShownDialog {
  unsigned long xid = 0;
  CSize client, units;
  std::string caption, font;
  std::vector<ShownControl> controls;
  const ShownControl* Control(unsigned id) const;
};

// The dialogs the driver shows, innermost last; empty when the file is not
// there yet.
std::vector<ShownDialog> ReadScreenTree(const std::string& path);

class XScreen {
public:
  // Starts Xvfb on a free display; Started() says whether it runs, Why()
  // why not.
  XScreen();
  ~XScreen();
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;

  bool Started() const { return m_display != nullptr; }
  const std::string& Why() const { return m_why; }
  const std::string& DisplayName() const { return m_name; }

  // The person: a click at a point of the screen, typed text, a key by its
  // X name ("Return", "Tab", "shift+Tab"), a turn of the wheel.
  void Click(CPoint screenPoint);
  // The pointer moved there, nothing pressed: keys then reach the window
  // under it.
  void Move(CPoint screenPoint);
  void Type(const std::string& text);
  void Key(const std::string& name);
  // A key held down and, later, let go; a key-down while it is held is the
  // X server's repeat of it, as autorepeat sends.
  void KeyDown(const std::string& name);
  void KeyUp(const std::string& name);
  // The keyboard taken from every window (the focus set to none), as when
  // a person switches to another program.
  void TakeKeyboardAway();
  void Wheel(CPoint screenPoint, bool down, int notches);
  // The window manager's close button: WM_DELETE_WINDOW to the window.
  void Close(unsigned long xid);

  // The top-left corner of the window's inside on the screen, and its size.
  CPoint Origin(unsigned long xid);
  CSize Size(unsigned long xid);
  // The colour of a pixel of the screen as 0xRRGGBB.
  unsigned Pixel(CPoint screenPoint);
  // TRUE when the keyboard's focus is in the window (it or one of its
  // own windows), so that keys typed now reach it.
  bool HasFocus(unsigned long xid);
  // TRUE when a top-level window of that name is shown.
  bool HasWindow(const std::string& name);
  // How many top-level windows are shown now, named or not (a popup of the
  // toolkit is one of its own).
  int ShownWindowCount();
  // Waits for the window of that name and puts the pointer in its middle,
  // so that keys reach it; FALSE when it does not come.
  bool PointInto(const std::string& name);
  // Writes the whole screen as a PNG (for a person looking at a failure).
  bool SavePng(const std::string& path);

private:
  void Run(const std::vector<std::string>& xdotoolArgs);

  pid_t m_server = -1;
  void* m_display = nullptr;   // Display*
  std::string m_name, m_why;
};

// Waits up to `seconds` for the condition, looking every 50 ms.
bool WaitFor(const std::function<bool()>& condition, double seconds = 15);
