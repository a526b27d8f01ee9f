// A host that opens the flag library and then simply ends, the way hosts
// end in practice: with or without VokFlagClose, with or without unloading
// the module first. Built twice: linked against the module (it is mapped
// before main and torn down by exit), and opening it at run time.
//
//   exit_host_linked close|noclose
//   exit_host_opened MODULE close|noclose dlclose|keep
//
// The library folder comes from VokClient.ini in $WINDIR, as for any host.
// Exit status 0 when every call went as expected; what happens after main
// returns is what the tests look at.
#include <cstdio>
#include <cstring>

#ifdef VOK_EXIT_HOST_LINKED
#include "module/VokFlagExports.h"
#else
#include <dlfcn.h>
#endif

int main(int argc, char** argv) {
#ifdef VOK_EXIT_HOST_LINKED
  if (argc != 2) return 2;
  const bool close = std::strcmp(argv[1], "close") == 0;
  if (VokFlagOpen() != 1) {
    std::fprintf(stderr, "exit_host: VokFlagOpen failed\n");
    return 1;
  }
  if (close && VokFlagClose() != 1) {
    std::fprintf(stderr, "exit_host: VokFlagClose failed\n");
    return 1;
  }
  return 0;
#else
  if (argc != 4) return 2;
  const bool close = std::strcmp(argv[2], "close") == 0, unload = std::strcmp(argv[3], "dlclose") == 0;
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::fprintf(stderr, "exit_host: %s\n", dlerror());
    return 1;
  }
  auto open = reinterpret_cast<int (*)()>(dlsym(module, "VokFlagOpen"));
  auto closeLibrary = reinterpret_cast<int (*)()>(dlsym(module, "VokFlagClose"));
  if (!open || !closeLibrary || open() != 1) {
    std::fprintf(stderr, "exit_host: VokFlagOpen failed\n");
    return 1;
  }
  if (close && closeLibrary() != 1) {
    std::fprintf(stderr, "exit_host: VokFlagClose failed\n");
    return 1;
  }
  if (unload && dlclose(module) != 0) {
    std::fprintf(stderr, "exit_host: %s\n", dlerror());
    return 1;
  }
  return 0;
#endif
}
