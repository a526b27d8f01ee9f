// What the host kit tells the person running a host beside a paint's
// reasons: that the built-in sample library is used, that the library could
// not be opened, that another one is open already. Said on stderr, as
// command-line hosts and video editors expect; a host with a log of its own
// (GStreamer's debug log) routes them there instead, so that its program's
// quiet mode stays quiet.
#pragma once

#include <string>

namespace vokhostkit {

enum class NoticeKind {
  Note,     // for information: the sample library is used
  Trouble,  // something the person may want to put right
};

// Receives each notice of the process, without the "vokflag: " prefix that
// stderr gets. Called from whichever thread the notice arises on, with the
// module gate held.
using NoticeSink = void (*)(NoticeKind kind, const char* text);

// Routes every later notice of the process to `sink`; nullptr puts stderr
// back. While a sink is set, the module's own message boxes are notices
// too (Trouble, answered with the safe button), unless the host installed
// a person of its own to answer them (platform/Person.h).
void SetNoticeSink(NoticeSink sink);

// Says `text` through the process's sink, or on stderr as "vokflag: text"
// when no host set one.
void Notice(NoticeKind kind, const std::string& text);

}  // namespace vokhostkit
