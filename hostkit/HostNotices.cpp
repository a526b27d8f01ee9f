#include "hostkit/HostNotices.h"

#include <atomic>
#include <cstdio>

#include "platform/Person.h"

namespace vokhostkit {

namespace {
// A plain function pointer: a plug-in sets it once when its program loads
// it, and the notices may arise on any of the program's threads.
std::atomic<NoticeSink> g_sink{nullptr};

// The module's own message boxes (message 4 when a library cannot be
// opened) go the same way in a host that routes its notices: nobody
// answers them there either, so each gets the safe answer, as from the
// platform's default person, which would print them on stderr.
class NoticePerson : public CPerson {
public:
  int ShowMessage(const AFX_MESSAGE_REQUEST& request) override {
    Notice(NoticeKind::Trouble, AfxTerminalMessage(request.text));
    return AfxSafeAnswer(request.style);
  }
};

NoticePerson& RoutedPerson() {
  static NoticePerson* person = new NoticePerson;  // lives until exit, as the default does
  return *person;
}
}  // namespace

void SetNoticeSink(NoticeSink sink) {
  g_sink = sink;
  if (sink) {
    // A person the host installed itself stays.
    CPerson* previous = AfxSetPerson(&RoutedPerson());
    if (previous && previous != &RoutedPerson()) AfxSetPerson(previous);
  } else if (AfxGetPerson() == &RoutedPerson()) {
    AfxSetPerson(nullptr);
  }
}

void Notice(NoticeKind kind, const std::string& text) {
  if (NoticeSink sink = g_sink.load()) {
    sink(kind, text.c_str());
    return;
  }
  std::fprintf(stderr, "vokflag: %s\n", text.c_str());
}

}  // namespace vokhostkit
