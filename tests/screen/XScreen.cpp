/*
 * Runs a private X server for tests, sends it input and reads back what its screen shows. The
 * XScreen constructor starts Xvfb and opens an Xlib connection to it, and a failure there leaves
 * its reason in m_why. Pointer and key input goes out through xdotool processes that find the
 * server by m_name, while focus, geometry, pixels and window searches go through m_display and
 * need it open. ReadScreenTree stands apart: it parses a text dump of dialogs and their controls.
 */
#include "tests/screen/XScreen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/RunProgram.h"

namespace {
Display* D(void* d) { return static_cast<Display*>(d); }

// The space before the key keeps "id" from matching inside "xid=". In "control id=5 class=Edit"
// the match is at 7, the value starts at 7 + 2 + 2 = 11 and ends at the next space, giving "5".
// Text and caption may hold spaces, so they run to the end of the line and must come last on it.
std::string Field(const std::string& line, const std::string& key) {
  size_t at = line.find(" " + key + "=");
  if (at == std::string::npos) return std::string();
  size_t start = at + key.size() + 2;
  if (key == "text" || key == "caption") return line.substr(start);
  size_t end = line.find(' ', start);
  return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// "320x200" gives 320 by 200; a part that does not parse stays 0.
CSize Pair(const std::string& s) {
  int a = 0, b = 0;
  std::sscanf(s.c_str(), "%dx%d", &a, &b);
  return CSize(a, b);
}

// Windows come and go while the test looks; a vanished one is no error.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// A window's title as its program set it: the UTF-8 one that toolkits
// write (a Chinese title has no Latin-1 form), else the plain one.
bool WindowName(Display* d, Window w, std::string& name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so up to 4096 bytes of title are read. Format 8 makes count a
  // number of bytes.
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success &&
      data && format == 8) {
    name.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
    return true;
  }
  // A property in another format still returns a buffer, which has to be freed before the plain
  // title is tried.
  if (data) XFree(data);
  char* got = nullptr;
  if (!XFetchName(d, w, &got) || !got) return false;
  name = got;
  XFree(got);
  return true;
}

// Depth first, testing the window before its children, so the outermost match wins. The title must
// match exactly. A match that is not viewable is passed over, but its children are still searched;
// 0 means none was found.
Window NamedWindowBelow(Display* d, Window w, const std::string& name) {
  std::string got;
  if (WindowName(d, w, got) && got == name) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) found = NamedWindowBelow(d, children[i], name);
  if (children) XFree(children);
  return found;
}
}  // namespace

// The pointer leads into controls, so it holds only while that list is unchanged. The first
// control with the id wins.
const ShownControl* ShownDialog::Control(unsigned id) const {
  for (const ShownControl& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}

// A control line belongs to the last dialog line above it; one before any dialog is skipped. A
// file that cannot be opened gives an empty list. Each xid and id must be a number, because
// std::stoul throws otherwise.
std::vector<ShownDialog> ReadScreenTree(const std::string& path) {
  std::vector<ShownDialog> dialogs;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("dialog ", 0) == 0) {
      ShownDialog d;
      d.xid = std::stoul(Field(line, "xid"));
      d.client = Pair(Field(line, "client"));
      d.units = Pair(Field(line, "units"));
      d.font = Field(line, "font");
      d.caption = Field(line, "caption");
      dialogs.push_back(d);
    } else if (line.rfind("control ", 0) == 0 && !dialogs.empty()) {
      ShownControl c;
      c.id = static_cast<unsigned>(std::stoul(Field(line, "id")));
      c.className = Field(line, "class");
      int l = 0, t = 0, r = 0, b = 0;
      std::sscanf(Field(line, "rect").c_str(), "%d,%d,%d,%d", &l, &t, &r, &b);
      c.rect = CRect(l, t, r, b);
      c.visible = Field(line, "visible") == "1";
      c.enabled = Field(line, "enabled") == "1";
      c.focus = Field(line, "focus") == "1";
      c.check = std::atoi(Field(line, "check").c_str());
      c.pushed = Field(line, "pushed") == "1";
      // Position, maximum and page, as in "3/10/4"; parts that are absent leave their fields as
      // they were.
      std::sscanf(Field(line, "scroll").c_str(), "%d/%d/%d", &c.scrollPos, &c.scrollMax, &c.scrollPage);
      c.text = Field(line, "text");
      dialogs.back().controls.push_back(c);
    }
  }
  return dialogs;
}

XScreen::XScreen() {
  if (!ProgramOnPath("Xvfb") || !ProgramOnPath("xdotool")) {
    m_why = "Xvfb or xdotool is not installed";
    return;
  }
  // Xvfb picks a free display itself and writes its number to the pipe.
  int fds[2];
  if (pipe(fds) != 0) {
    m_why = "no pipe for Xvfb";
    return;
  }
  // If fork fails, the parent still goes on: with the write end closed the read ends at once, and
  // the empty number is reported below.
  m_server = fork();
  if (m_server == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::string fd = std::to_string(fds[1]);
    // The write end stays open across exec, so Xvfb can be told its descriptor number. With
    // -noreset the server keeps its state when its last client leaves.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    // Reached only if exec fails. _exit skips the exit handlers and buffered output copied from
    // the parent.
    _exit(127);
  }
  // While the parent held this end open, the read below would never see the end of the pipe if
  // Xvfb died.
  close(fds[1]);
  std::string number;
  char c;
  // Xvfb writes the number and a newline once it accepts connections.
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (m_server < 0 || number.empty()) {
    m_why = "Xvfb did not start";
    return;
  }
  m_name = ":" + number;
  // The handler serves the whole process. Xlib's default one would end the test on the first
  // request for a vanished window.
  XSetErrorHandler(IgnoreErrors);
  m_display = XOpenDisplay(m_name.c_str());
  if (!m_display) m_why = "Xvfb started but " + m_name + " cannot be opened";
}

// The connection closes while the server still lives, since Xlib exits the process when it loses
// its server. The m_server > 0 test matters: kill with 0 or -1 would signal a whole group of
// processes.
XScreen::~XScreen() {
  if (m_display) XCloseDisplay(D(m_display));
  if (m_server > 0) {
    kill(m_server, SIGTERM);
    waitpid(m_server, nullptr, 0);
  }
}

// A failure is only printed, so callers learn whether input arrived by looking at the screen.
void XScreen::Run(const std::vector<std::string>& args) {
  std::vector<std::string> command = {"xdotool"};
  command.insert(command.end(), args.begin(), args.end());
  ProgramOptions options;
  options.set = {{"DISPLAY", m_name}};
  options.timeoutSeconds = 30;
  ProgramRun run = RunProgram(command, options);
  if (run.code != 0) std::fprintf(stderr, "%s failed: %s\n", CommandLine(command).c_str(), run.err.c_str());
}

void XScreen::Click(CPoint p) {
  Run({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"});
}
void XScreen::Move(CPoint p) { Run({"mousemove", std::to_string(p.x), std::to_string(p.y)}); }
void XScreen::Type(const std::string& text) {
  // A character that no key of the keyboard makes (Chinese) is typed by
  // xdotool through a key it maps to it for that one stroke; the program
  // reads the key's meaning when it gets to the event, so a busy machine
  // needs the mapping to stay a while longer, or the program reads the next
  // character's mapping, or none.
  const bool beyondAscii = std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
  Run({"type", "--delay", beyondAscii ? "250" : "40", text});
}
void XScreen::Key(const std::string& name) { Run({"key", "--delay", "40", name}); }
// The key stays down until KeyUp is called with the same name.
void XScreen::KeyDown(const std::string& name) { Run({"keydown", name}); }
void XScreen::KeyUp(const std::string& name) { Run({"keyup", name}); }

void XScreen::TakeKeyboardAway() {
  // With the focus set to None, X discards key events until some window gets the focus again.
  XSetInputFocus(D(m_display), None, RevertToNone, CurrentTime);
  XFlush(D(m_display));
}
// X reports wheel notches as clicks of button 4 (up) or 5 (down), sent to the window under the
// pointer, hence the move first.
void XScreen::Wheel(CPoint p, bool down, int notches) {
  Run({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "--repeat", std::to_string(notches),
       "--delay", "60", down ? "5" : "4"});
}

// Asks the window's program to close it, as a window manager would. The program decides, so the
// window may stay or may go later.
void XScreen::Close(unsigned long xid) {
  Display* d = D(m_display);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = xid;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window.
  XSendEvent(d, xid, False, NoEventMask, &e);
  XFlush(d);
}

// Translates the window's own (0, 0) to root coordinates; a vanished window gives (0, 0).
CPoint XScreen::Origin(unsigned long xid) {
  Display* d = D(m_display);
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(d, xid, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  return CPoint(x, y);
}

CSize XScreen::Size(unsigned long xid) {
  XWindowAttributes a{};
  XGetWindowAttributes(D(m_display), xid, &a);
  return CSize(a.width, a.height);
}

unsigned XScreen::Pixel(CPoint p) {
  Display* d = D(m_display);
  // A point outside the screen yields no image and so 0, the same value as black.
  XImage* image = XGetImage(d, DefaultRootWindow(d), p.x, p.y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  unsigned long v = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return static_cast<unsigned>(v & 0xFFFFFF);
}

// Climbs from the focus window towards the root, so a focused child counts as focus for xid. None
// and PointerRoot are not real windows and end the climb at once.
bool XScreen::HasFocus(unsigned long xid) {
  Display* d = D(m_display);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  for (Window w = focus; w && w != PointerRoot && w != DefaultRootWindow(d);) {
    if (w == xid) return true;
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return false;
    if (children) XFree(children);
    w = parent;
  }
  return false;
}

bool XScreen::HasWindow(const std::string& name) {
  Display* d = D(m_display);
  return NamedWindowBelow(d, DefaultRootWindow(d), name) != 0;
}

// Counts viewable direct children of the root; windows nested deeper are not counted.
int XScreen::ShownWindowCount() {
  Display* d = D(m_display);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return 0;
  int shown = 0;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) ++shown;
  }
  if (children) XFree(children);
  return shown;
}

// False means the window never showed; a focus that does not come within 5 seconds is not an
// error. A window at (100, 50) sized 300 by 200 gets the pointer at (250, 150).
bool XScreen::PointInto(const std::string& name) {
  Display* d = D(m_display);
  Window w = 0;
  if (!WaitFor([&] { return (w = NamedWindowBelow(d, DefaultRootWindow(d), name)) != 0; })) return false;
  CPoint o = Origin(w);
  CSize s = Size(w);
  Move(CPoint(o.x + s.cx / 2, o.y + s.cy / 2));
  // Keys reach it once it has the focus (or, without a focus of its own,
  // through the pointer).
  WaitFor([&] { return HasFocus(w); }, 5);
  // The toolkit sets a new window up after it shows; input that comes
  // sooner may land before its fields exist.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return true;
}

bool XScreen::SavePng(const std::string& path) {
  ProgramOptions options;
  options.set = {{"DISPLAY", m_name}};
  return RunProgram({"import", "-window", "root", path}, options).code == 0;
}

// Polls about every 50 ms on a clock that time changes do not affect. The last check after the
// deadline means the condition is tried at least once, even with zero seconds.
bool WaitFor(const std::function<bool()>& condition, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}
