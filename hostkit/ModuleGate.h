// The one way into the module for every host in a process. The module takes
// no locks and expects one calling thread, while video hosts call from
// several threads (one instance per thread in some of them), so every call
// into it holds this lock. The lock, the few facts about the process-wide
// library and the count of lent threads live in the host kit's shared
// library, so that every host loaded into one process (the frei0r filter and
// source, an OBS source, GStreamer elements) shares them.
#pragma once

#include <mutex>
#include <shared_mutex>
#include <string>

#include "hostkit/LibraryUse.h"

namespace vokhostkit {

class ModuleGate {
public:
  // Held around every call into the module.
  static std::unique_lock<std::mutex> Enter();

  // Held by a paint whose bands may run outside the gate (a moving flag's
  // wave and mix), so that the threads are not lent anew meanwhile: many
  // paints share it; lending and taking back the threads hold it alone
  // (LentThreads.h). Take it before the gate.
  static std::shared_lock<std::shared_mutex> Bands();
  static std::unique_lock<std::shared_mutex> ChangeBands();

  // False when the module's start-up failed (the platform's load events say
  // "process attach failed"): such a module is mapped without a flag
  // library and must not be called.
  static bool ModuleUsable();

  // With the lock held: makes sure the process-wide library was opened, from
  // `folder` or, when it is empty, from the configured or built-in library
  // (OpenLibraryFolder). Only the first request of the process opens it;
  // ask LibraryFor first, since a request for another folder is to be read
  // apart and this gives only whether the process's library is open. A
  // library that cannot be opened is reported once (HostNotices.h). False
  // when the library is not open, or the lock is not this gate's.
  static bool EnsureLibrary(const std::unique_lock<std::mutex>& held, const std::string& folder);

  // With the lock held: which library paints library flags for the library
  // setting `folder` (LibraryUse.h): the process's own when none was opened
  // yet or it is the same folder (by file identity), otherwise that folder
  // read apart. A folder with nothing to choose has `error` set.
  static LibraryUse LibraryFor(const std::unique_lock<std::mutex>& held, const std::string& folder);

  // With the lock held: whether a library was opened through EnsureLibrary
  // or recorded by LibraryOpened.
  static bool LibraryOpen(const std::unique_lock<std::mutex>& held);

  // For a host that opens and closes the library itself (vokflag, one
  // command at a time): records that it is open or closed now, so that
  // EnsureLibrary and the reasons of a failed paint agree with it.
  static void LibraryOpened(const std::unique_lock<std::mutex>& held, bool open);
};

}  // namespace vokhostkit
