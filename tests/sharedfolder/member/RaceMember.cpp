// Another member of a shared library folder, racing whoever saves there:
// it watches the folder with inotify and, each time a save's temporary file
// (a name ending in ".TMP") shows a given sign of life, puts a link to a
// file outside in its place. It runs until it is killed.
//
//   race_member MOVE FOLDER OUTSIDE
//
// MOVE: "create"  the temporary file is removed as soon as it is made and a
//                 link made under its name;
//       "attrib"  when its mode or owner is set, a link is renamed onto its
//                 name (one step: the name is never missing);
//       "close"   the same when it is closed after writing;
//       "journal" a link is kept under the journal's name INDEX.JNL: made
//                 at the start and renamed onto it again whenever anything
//                 else in the folder changes.
// It writes "watching" on stdout once it watches; exit status 1 when it
// cannot watch the folder.
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>

namespace {
bool IsTemp(const char* name) {
  const size_t n = std::strlen(name);
  return n > 4 && name[0] != '.' && std::strcmp(name + n - 4, ".TMP") == 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string move = argv[1], folder = argv[2], outside = argv[3];
  const bool journal = move == "journal";
  const uint32_t sign = journal ? IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB
                        : move == "create" ? IN_CREATE
                        : move == "attrib" ? IN_ATTRIB
                                           : IN_CLOSE_WRITE;
  const int watch = ::inotify_init1(IN_CLOEXEC);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (watch < 0 || dir < 0 || ::inotify_add_watch(watch, folder.c_str(), sign) < 0) {
    std::perror("race_member");
    return 1;
  }
  // The test starts its rounds once this is read.
  if (::write(1, "watching\n", 9) != 9) return 1;
  const std::string spare = ".member-" + std::to_string(::getpid());
  // A link renamed onto the name in one step, so that the name is never
  // free for a moment the member could lose.
  auto putLink = [&](const char* name) {
    ::unlinkat(dir, spare.c_str(), 0);
    if (::symlinkat(outside.c_str(), dir, spare.c_str()) == 0) ::renameat(dir, spare.c_str(), dir, name);
  };
  if (journal) putLink("INDEX.JNL");
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(watch, buffer, sizeof buffer);
    if (got <= 0) continue;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (journal) {
        // Not its own moves: the spare link, and the link arriving.
        if (!event->len || std::strncmp(event->name, ".member-", 8) == 0 ||
            (std::strcmp(event->name, "INDEX.JNL") == 0 && (event->mask & IN_MOVED_TO)))
          continue;
        putLink("INDEX.JNL");
        continue;
      }
      if (!event->len || !IsTemp(event->name)) continue;
      if (move == "create") {
        ::unlinkat(dir, event->name, 0);
        ::symlinkat(outside.c_str(), dir, event->name);
      } else {
        putLink(event->name);
      }
    }
  }
}
