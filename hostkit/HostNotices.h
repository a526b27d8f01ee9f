// What the host kit tells the person running a host beside a paint's
// reasons: that the built-in sample library is used, that the library could
// not be opened. Said on stderr, as command-line hosts and video editors
// expect; a host with a log of its own (GStreamer's debug log) routes them
// there instead, so that its program's quiet mode stays quiet.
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

// Routes every later notice of the process to `sink`, and with it the
// module's own messages (as trouble, each given the safe answer) unless the
// host installed a person of its own; nullptr puts stderr back for both.
void SetNoticeSink(NoticeSink sink);

// Says `text` through the process's sink, or on stderr as "vokflag: text"
// when no host set one.
void Notice(NoticeKind kind, const std::string& text);

}  // namespace vokhostkit
