/*
 * Finds the driver's shared library, loads it and calls its exported entry point to make a driver,
 * turning each failure into an error text and a null result. Loading does not attach anything: the
 * driver becomes current only through AfxSetScreenDriver, which swaps the atomic pointer that
 * AfxGetScreenDriver reads.
 */
#include "platform/ScreenDriver.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace {
std::atomic<CScreenDriver*> g_driver{nullptr};

// The driver library lies beside this library, wherever the host found it.
std::string DriverLibraryPath() {
  const char* name = "libvokscreen_gtk.so";
  Dl_info info{};
  // dladdr maps the address of a function in this library to the file that holds it, so
  // /opt/a/libx.so gives /opt/a/ plus the driver's name. With no slash, the bare name is left to
  // dlopen's own search.
  if (dladdr(reinterpret_cast<void*>(&AfxLoadScreenDriver), &info) && info.dli_fname) {
    std::string self = info.dli_fname;
    size_t slash = self.rfind('/');
    if (slash != std::string::npos) return self.substr(0, slash + 1) + name;
  }
  return name;
}

// A variable that is set but empty counts as not set.
bool Set(const char* variable) {
  const char* v = std::getenv(variable);
  return v && *v;
}
}  // namespace

CScreenDriver* AfxGetScreenDriver() { return g_driver.load(); }
CScreenDriver* AfxSetScreenDriver(CScreenDriver* driver) { return g_driver.exchange(driver); }

CScreenDriver* AfxLoadScreenDriver(CString& error) {
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
    error = u"no display to show windows on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  std::string path = DriverLibraryPath();
  // The library stays loaded until exit: its windows and toolkit do.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    error = CString::FromUtf8("the screen driver cannot be loaded: " + std::string(why ? why : path));
    return nullptr;
  }
  auto create = reinterpret_cast<AFX_SCREEN_DRIVER_CREATE>(dlsym(library, AFX_SCREEN_DRIVER_ENTRY));
  if (!create) {
    error = CString::FromUtf8(path + " is not a screen driver");
    return nullptr;
  }
  // Starts empty, so that a failure without a written reason gets the general message below.
  char why[256] = "";
  CScreenDriver* driver = create(why, sizeof why);
  if (!driver) error = CString::FromUtf8(why[0] ? why : "the screen driver could not start");
  return driver;
}
