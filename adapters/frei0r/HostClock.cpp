#include "adapters/frei0r/HostClock.h"

#include <dlfcn.h>

#include <cstring>

namespace vokfrei0r {

double HostSeconds(double time, const void* caller) {
  Dl_info info{};
  if (!caller || !dladdr(caller, &info) || !info.dli_fname) return time;
  const char* name = std::strrchr(info.dli_fname, '/');
  name = name ? name + 1 : info.dli_fname;
  const bool ffmpeg = std::strncmp(name, "libavfilter.", 12) == 0 || std::strcmp(name, "ffmpeg") == 0;
  // A division, not a product with 0.001: 520 ms become exactly the double
  // nearest 0.52, as a host passing seconds would give.
  return ffmpeg ? time / 1000.0 : time;
}

}  // namespace vokfrei0r
