#include "hostkit/HostNotices.h"

#include <atomic>
#include <cstdio>

namespace vokhostkit {

namespace {
// A plain function pointer: a plug-in sets it once when its program loads
// it, and the notices may arise on any of the program's threads.
std::atomic<NoticeSink> g_sink{nullptr};
}  // namespace

void SetNoticeSink(NoticeSink sink) { g_sink = sink; }

void Notice(NoticeKind kind, const std::string& text) {
  if (NoticeSink sink = g_sink.load()) {
    sink(kind, text.c_str());
    return;
  }
  std::fprintf(stderr, "vokflag: %s\n", text.c_str());
}

}  // namespace vokhostkit
