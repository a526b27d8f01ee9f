// VokFlagOpen and VokFlagClose need the index file and the configuration,
// which are not built yet: until then they give 0 and say so.
#include <cstdio>

#include "module/VokFlagExports.h"

int VokFlagOpen() {
  std::fprintf(stderr, "vokflag: VokFlagOpen is not built yet\n");
  return 0;
}

int VokFlagClose() {
  std::fprintf(stderr, "vokflag: VokFlagClose is not built yet\n");
  return 0;
}
