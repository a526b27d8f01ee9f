#include "hostkit/HostNotices.h"

#include <atomic>
#include <cstdio>

#include "platform/Person.h"

namespace vokhostkit {

namespace {
// A plain function pointer: a plug-in sets it once when its program loads
// it, and the notices may arise on any of the program's threads.
std::atomic<NoticeSink> g_sink{nullptr};

// Nobody answers the module's own message boxes in a host with a log of its
// own: they are said as notices, with the safe answer, instead of on stderr.
class NoticePerson : public CPerson {
public:
  int ShowMessage(const AFX_MESSAGE_REQUEST& request) override {
    Notice(NoticeKind::Trouble, AfxTerminalMessage(request.text));
    return AfxSafeAnswer(request.style);
  }
};

CPerson* Person() {
  static CPerson* person = new NoticePerson;  // lives until exit
  return person;
}
}  // namespace

void SetNoticeSink(NoticeSink sink) {
  g_sink = sink;
  // Only in place of the default person: a host's own person stays.
  if (sink) {
    if (CPerson* previous = AfxSetPerson(Person()); previous && previous != Person()) AfxSetPerson(previous);
  } else if (AfxGetPerson() == Person()) {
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
